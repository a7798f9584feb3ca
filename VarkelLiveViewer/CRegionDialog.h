// The base of the viewer's region dialogs (motion detection, privacy mask):
// a camera's region list over a live preview of channel 0, the current
// region's coordinate edits, and what the preview draws, published to it
// whenever one of its inputs changes. Regions are written, added and
// deleted on the camera at once.
#pragma once

#include "CCameraDialog.h"
#include "CPreviewStatic.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "NumberText.h"
#include "ResultTexts.h"
#include "VarkelCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varkel::programkit {
class DataExchange;
}

namespace viewer {

class CRegionDialog : public CCameraDialog {
    Q_OBJECT
public:
    ~CRegionDialog() override;

    CPreviewStatic* Preview() const { return preview_; }

    // Coordinate edits in the order Left, Top, Right, Bottom.
    enum Edge { kLeft, kTop, kRight, kBottom };

    // Pair 0 (left, top) and pair 3 (right, bottom) of a region record.
    template <typename Record>
    static PreviewOverlay::Rect CornersOf(const Record& region)
    {
        return {region.coordinates[0].positionX, region.coordinates[0].positionY, region.coordinates[3].positionX,
                region.coordinates[3].positionY};
    }
    // A rectangle's corners as pairs 0 to 3: (left, top), (right, top),
    // (left, bottom), (right, bottom); further pairs and the count stay.
    template <typename Record>
    static void SetCorners(Record& region, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        region.coordinates[0] = {left, top};
        region.coordinates[1] = {right, top};
        region.coordinates[2] = {left, bottom};
        region.coordinates[3] = {right, bottom};
    }

    // A region record held by a list entry: its rectangle, and its id's number.
    template <typename Record>
    static PreviewOverlay::Rect RectOf(const QVariant& entry)
    {
        return CornersOf(entry.value<Record>());
    }
    template <typename Record>
    static int32_t IdOf(const QVariant& entry)
    {
        const auto region = entry.value<Record>();
        return varkel::programkit::LeadingInteger(varkel::programkit::FieldText(region.id));
    }

protected:
    CRegionDialog(CCameraItem* camera, int32_t method, int32_t decodeFormat, int previewId, QWidget* parent);

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The entry's region: its rectangle for the preview, and its id's number.
    virtual PreviewOverlay::Rect StoredRect(const QVariant& region) const = 0;
    virtual int32_t StoredId(const QVariant& region) const = 0;
    // Region type, rows and columns as the dialog has them now.
    virtual void OverlayMode(PreviewOverlay& overlay) const = 0;
    virtual VARKEL_RESULT DeleteOnCamera(int32_t id) = 0;
    virtual void OnSelchangeRegion() = 0;

    // "Coordinate": the Left, Top, Right and Bottom edits.
    QGroupBox* NewCoordinateGroup();
    // The "Region Info" column: the resolution, the preview, the region
    // list with `regionControls` below it and the two region buttons.
    QGroupBox* NewRegionGroup(QWidget* regionControls);

    // The largest stream resolution into control 1084; it stays 0 x 0 and
    // the template text stays when the camera has none.
    void ReadMaxResolution();
    // Channel 0's URL: the preview gets its setup and starts; without one it
    // stays blank.
    void StartPreview();
    // Lists each region the camera has (read by its place, 0 to count - 1);
    // one that cannot be read is left out. Entry 0 is then shown.
    template <typename Record, typename Count, typename Read>
    void LoadRegions(Count&& count, Read&& read)
    {
        const int32_t n = CameraCall(camera_, count, 0);
        for (int32_t i = 0; i < n; ++i) {
            Record region{};
            if (CameraCall(camera_, [&](void* handle) { return read(handle, i, &region); }) == VARKEL_SUCCESS)
                regions_->addItem(FieldString(region.id), QVariant::fromValue(region));
        }
        regions_->setCurrentIndex(regions_->count() > 0 ? 0 : -1);
        OnSelchangeRegion();
        PublishOverlay();
    }
    // The current entry's record; none without one.
    template <typename Record>
    std::optional<Record> CurrentRecord() const
    {
        if (regions_->currentIndex() < 0)
            return std::nullopt;
        return regions_->currentData().value<Record>();
    }
    // A region's enabled into the region Enable check, its rectangle into the
    // coordinate values (the edits are disabled without coordinates).
    template <typename Record>
    void ShowRegion(const Record& region)
    {
        regionEnable_->setEnabled(!IsNotReported(region.enabled));
        if (!IsNotReported(region.enabled))
            regionEnable_->setChecked(region.enabled != 0);
        if (IsNotReported(region.coordinateCount)) {
            EnableCoordinates(false);
            return;
        }
        const PreviewOverlay::Rect corners = CornersOf(region);
        coordinates_ = {corners.left, corners.top, corners.right, corners.bottom};
    }
    // Writes the current entry's region with the check, the coordinates
    // (each only when reported) and `fill` applied; the entry keeps the
    // region the camera took.
    template <typename Record, typename Fill, typename Write>
    void ModifyCurrentRegion(Fill&& fill, Write&& write)
    {
        const int entry = regions_->currentIndex();
        if (entry < 0)
            return;
        auto region = regions_->itemData(entry).template value<Record>();
        if (!IsNotReported(region.enabled))
            region.enabled = regionEnable_->isChecked() ? 1 : 0;
        if (!IsNotReported(region.coordinateCount))
            SetCorners(region, coordinates_[kLeft], coordinates_[kTop], coordinates_[kRight], coordinates_[kBottom]);
        fill(region);
        if (CameraCall(camera_, [&](void* handle) { return write(handle, region); }) != VARKEL_SUCCESS) {
            varkel::programkit::ShowMessage(this, QStringLiteral("Could not modify region info"));
            return;
        }
        regions_->setItemData(entry, QVariant::fromValue(region));
        PublishOverlay();
    }
    // A new enabled region of four corners from the preview's message.
    template <typename Record>
    static Record NewRegion(int id, quint32 wParam, quint32 lParam)
    {
        Record region{};
        varkel::programkit::CopyStringToBuffer(varkel::programkit::DecimalText(id), region.id);
        region.enabled = 1;
        region.coordinateCount = 4;
        SetCorners(region, static_cast<int32_t>(wParam & 0xFFFF), static_cast<int32_t>(wParam >> 16),
                   static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>(lParam >> 16));
        return region;
    }
    // Adds a region on the camera, then to the list as the current entry.
    template <typename Record, typename Add>
    void InsertRegion(int id, const Record& region, Add&& add)
    {
        if (CameraCall(camera_, [&](void* handle) { return add(handle, region); }) != VARKEL_SUCCESS) {
            varkel::programkit::ShowMessage(this, QStringLiteral("Could not insert region info"));
            return;
        }
        AppendRegion(QString::number(id), QVariant::fromValue(region));
    }
    // Appends a region to the list, makes it current and shows it.
    void AppendRegion(const QString& id, const QVariant& region);
    // The smallest id from 0 to 9 no listed region has; none, after the
    // "full" message, when all are.
    std::optional<int> NextRegionId();
    // "Insert region?", answered with OK.
    bool AskInsertRegion();
    // The coordinate edits' texts into the values, with the integer prompt.
    void ExchangeCoordinates(varkel::programkit::DataExchange& dx);
    void PutCoordinates();
    void EnableCoordinates(bool enable);
    void OnDeleteRegion();
    void PublishOverlay();

    // The region selection message: left, top in wParam's low and high
    // words, right, bottom in lParam's.
    virtual void OnPreviewSelection(quint32 wParam, quint32 lParam) = 0;

    // The camera's largest stream resolution; 0 x 0 when it gave none.
    int32_t maxWidth_ = 0;
    int32_t maxHeight_ = 0;
    std::array<int32_t, 4> coordinates_{};
    QLabel* resolutionLabel_;
    CPreviewStatic* preview_;
    QComboBox* regions_;   // entries hold their region's record
    QCheckBox* regionEnable_;
    std::array<QLineEdit*, 4> coordinateEdits_{};
    QPushButton* modifyRegion_;
    QPushButton* deleteRegion_;

private:
    void OnCoordinateEdited(int edge);

    const int32_t method_;
    const int32_t decodeFormat_;
    // The coordinate space the preview was given at its start.
    uint32_t spaceWidth_ = 0;
    uint32_t spaceHeight_ = 0;
    bool listDropped_ = false;
};

} // namespace viewer
