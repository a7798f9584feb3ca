/*
 * Keeps four things in step: the region list, the coordinate values, their edits and the overlay
 * copy held by the preview. List entries own the region records; coordinates_ holds the working
 * values of the current one, and these reach the camera only through a modify. Nearly every change
 * ends in PublishOverlay, which rebuilds the whole overlay and hands it over. A derived dialog
 * builds its layout from these controls, then calls ReadMaxResolution, LoadRegions and
 * StartPreview in that order, since each later step uses the earlier results.
 */
#include "CRegionDialog.h"

#include "DataExchange.h"
#include "DialogHelpers.h"
#include "NumberText.h"
#include "ScreenFitArea.h"
#include "StreamApi.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace viewer {

using varkel::programkit::DataExchange;
using varkel::programkit::DecimalText;
using varkel::programkit::LeadingInteger;
using varkel::programkit::ShowMessage;

namespace {

// Region ids run from 0 to 9.
constexpr int kRegionIds = 10;

} // namespace

CRegionDialog::CRegionDialog(CCameraItem* camera, int32_t method, int32_t decodeFormat, int previewId,
                             QWidget* parent)
    : CCameraDialog(camera, parent), method_(method), decodeFormat_(decodeFormat)
{
    resolutionLabel_ = Named(new QLabel(QStringLiteral("2560 x 1920"), this), 1084);
    preview_ = Named(new CPreviewStatic(this), previewId);
    preview_->setMinimumSize(320, 240);
    // Smaller where the screen is too small for the dialog.
    varkel::programkit::ScreenFitArea::GiveWay(preview_);
    regions_ = Named(new QComboBox(this), 1074);
    regionEnable_ = Named(new QCheckBox(QStringLiteral("Enable"), this), 1075);
    static const char* const kEdgeLabels[] = {"Left", "Top", "Right", "Bottom"};
    // The edits take control ids 1088 to 1091 in Edge order, so the enum's order also fixes the
    // ids, the labels and the slots of coordinates_.
    for (int edge = kLeft; edge <= kBottom; ++edge) {
        coordinateEdits_[edge] = Named(new QLineEdit(this), 1088 + edge);
        coordinateEdits_[edge]->setAccessibleName(QString::fromLatin1(kEdgeLabels[edge]));
        // textChanged also fires for setText, so values put in by code pass through the same limit
        // and publish as typed ones.
        connect(coordinateEdits_[edge], &QLineEdit::textChanged, this, [this, edge] { OnCoordinateEdited(edge); });
    }
    modifyRegion_ = Named(new QPushButton(QStringLiteral("Modify"), this), 1073);
    deleteRegion_ = Named(new QPushButton(QStringLiteral("Del"), this), 1083);

    // activated comes only from a choice by the user. Code that moves the index must call
    // OnSelchangeRegion itself, as AppendRegion and OnDeleteRegion do; currentIndexChanged covers
    // both cases, but only refreshes the overlay.
    connect(regions_, &QComboBox::activated, this, [this] { OnSelchangeRegion(); });
    connect(regions_, &QComboBox::currentIndexChanged, this, &CRegionDialog::PublishOverlay);
    connect(deleteRegion_, &QPushButton::clicked, this, &CRegionDialog::OnDeleteRegion);
    // Posted, as the preview's message is: the drag has ended before the
    // question is asked.
    connect(preview_, &CPreviewStatic::previewSelection, this,
            [this](quint32 wParam, quint32 lParam) { OnPreviewSelection(wParam, lParam); }, Qt::QueuedConnection);
    // No region is drawn as current while the list is dropped down.
    regions_->view()->window()->installEventFilter(this);
}

CRegionDialog::~CRegionDialog()
{
    // Stopping again after done() is harmless. It is needed here for a dialog destroyed without
    // being closed.
    preview_->StopStreaming();
    // The controls go after this: what they signal then reaches no handler.
    regions_->view()->window()->removeEventFilter(this);
    // The child widgets are destroyed by the QObject base, when the derived overrides are already
    // gone. A late signal into PublishOverlay would then call a virtual that no longer has an
    // implementation.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}

void CRegionDialog::done(int result)
{
    // Stops the stream on closing, not on destruction, so a finished dialog that is still
    // allocated does not keep streaming.
    preview_->StopStreaming();
    CCameraDialog::done(result);
}

bool CRegionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only notes the popup's state; the event itself goes on to the base, so the list opens and
    // closes as usual.
    if (watched == regions_->view()->window() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        listDropped_ = event->type() == QEvent::Show;
        PublishOverlay();
    }
    return CCameraDialog::eventFilter(watched, event);
}

QGroupBox* CRegionDialog::NewCoordinateGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Coordinate"), this);
    auto* grid = new QGridLayout(group);
    for (int edge = kLeft; edge <= kBottom; ++edge) {
        // Two label and edit pairs per row: Left and Top in row 0, Right and Bottom in row 1.
        // Bottom is 3, so its label goes to row 1, column 2 and its edit to column 3.
        grid->addWidget(new QLabel(coordinateEdits_[edge]->accessibleName(), group), edge / 2, (edge % 2) * 2);
        grid->addWidget(coordinateEdits_[edge], edge / 2, (edge % 2) * 2 + 1);
    }
    return group;
}

// Moves the controls made by the constructor into the group, which becomes their parent. They stay
// descendants of the dialog, so the destructor's recursive findChildren still reaches them.
QGroupBox* CRegionDialog::NewRegionGroup(QWidget* regionControls)
{
    auto* group = new QGroupBox(QStringLiteral("Region Info"), this);
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(new QLabel(QStringLiteral("resolution : "), group));
    resolution->addWidget(resolutionLabel_);
    resolution->addStretch(1);
    auto* list = new QHBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Region ID"), group));
    list->addWidget(regions_, 1);
    list->addWidget(regionEnable_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(modifyRegion_);
    buttons->addWidget(deleteRegion_);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(resolution);
    layout->addWidget(preview_, 1);
    layout->addWidget(new QLabel(QStringLiteral("* Add region : Click and drag on preview"), group));
    layout->addLayout(list);
    if (regionControls != nullptr)
        layout->addWidget(regionControls);
    layout->addWidget(NewCoordinateGroup());
    layout->addLayout(buttons);
    return group;
}

void CRegionDialog::ReadMaxResolution()
{
    ST_VARKEL_RESOLUTION_INFO largest{};
    // The fallback 0 makes a failed count call look like an empty list, and both leave the limits
    // at zero.
    if (CameraCall(camera_, [](void* handle) { return VARKEL_GetStreamCapaResolutionCount(handle); }, 0) <= 0)
        return;
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetStreamCapaMaxResolution(handle, &largest); }) !=
        VARKEL_SUCCESS)
        return;
    maxWidth_ = largest.width;
    maxHeight_ = largest.height;
    resolutionLabel_->setText(QString::fromStdString(DecimalText(maxWidth_) + " x " + DecimalText(maxHeight_)));
}

void CRegionDialog::StartPreview()
{
    char url[varkel::programs::kStreamingUrlBufferSize] = {};
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetStreamingURL(handle, 0, url); }) != VARKEL_SUCCESS)
        return;
    // Negative sizes become 0 before the cast; -1 would otherwise turn into 4294967295.
    spaceWidth_ = static_cast<uint32_t>(std::max(maxWidth_, 0));
    spaceHeight_ = static_cast<uint32_t>(std::max(maxHeight_, 0));
    preview_->url = std::string(varkel::programkit::FieldText(url));
    preview_->user = camera_->user;
    preview_->password = camera_->password;
    preview_->method = method_;
    preview_->decodeFormat = decodeFormat_;
    // Published before the start, so the first frame already has the regions and the coordinate
    // space. The setup fields above must also be set by now, as the control reads them when it
    // starts.
    PublishOverlay();
    preview_->StartStreaming();
}

void CRegionDialog::AppendRegion(const QString& id, const QVariant& region)
{
    regions_->addItem(id, region);
    // Adding to an empty list already makes entry 0 current, so this may change nothing and emit
    // nothing. The two calls below therefore do not rely on a signal.
    regions_->setCurrentIndex(regions_->count() - 1);
    OnSelchangeRegion();
    PublishOverlay();
}

std::optional<int> CRegionDialog::NextRegionId()
{
    // Ids are compared as numbers, and gaps are filled first: with 0, 1 and 3 listed the result is
    // 2. Listed ids outside 0 to 9 block nothing.
    std::set<int32_t> used;
    for (int i = 0; i < regions_->count(); ++i)
        used.insert(StoredId(regions_->itemData(i)));
    for (int id = 0; id < kRegionIds; ++id)
        if (used.count(id) == 0)
            return id;
    ShowMessage(this, QStringLiteral("Could not insert region (full)"));
    return std::nullopt;
}

bool CRegionDialog::AskInsertRegion()
{
    QMessageBox box(QMessageBox::Question, varkel::programkit::ProgramCaption(), QStringLiteral("Insert region?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Cancel, Escape and closing the box all count as a refusal.
    return box.exec() == QMessageBox::Ok;
}

void CRegionDialog::ExchangeCoordinates(DataExchange& dx)
{
    for (int edge = kLeft; edge <= kBottom; ++edge)
        dx.Integer(coordinateEdits_[edge], coordinates_[edge]);
}

void CRegionDialog::PutCoordinates()
{
    // Each setText may re-enter OnCoordinateEdited, which writes back only its own edge, so the
    // values still to be shown are not disturbed. A value above the limit comes back cut.
    for (int edge = kLeft; edge <= kBottom; ++edge)
        coordinateEdits_[edge]->setText(QString::number(coordinates_[edge]));
}

void CRegionDialog::EnableCoordinates(bool enable)
{
    for (QLineEdit* edit : coordinateEdits_)
        edit->setEnabled(enable);
}

void CRegionDialog::OnCoordinateEdited(int edge)
{
    QLineEdit* edit = coordinateEdits_[edge];
    const QString text = edit->text();
    if (text.isEmpty()) {
        coordinates_[edge] = 0;
        // This setText calls the handler again before it returns. The inner call finds "0", which
        // is neither empty nor above a limit, so the recursion ends there.
        edit->setText(QStringLiteral("0"));
    } else {
        coordinates_[edge] = LeadingInteger(text.toStdString());
        // Bounded by the largest picture, when the camera told it.
        const int32_t limit = edge == kLeft || edge == kRight ? maxWidth_ : maxHeight_;
        // With a largest width of 1920, typing 2500 for Right stores 1920 and rewrites the edit. A
        // limit of 0 means none is known, and the value stays as read.
        if (limit > 0 && coordinates_[edge] > limit) {
            coordinates_[edge] = limit;
            edit->setText(QString::number(limit));
        }
    }
    PublishOverlay();
}

void CRegionDialog::OnDeleteRegion()
{
    const int entry = regions_->currentIndex();
    if (entry < 0)
        return;
    // The camera goes first: if it refuses, the entry stays and the list still matches what the
    // camera holds.
    if (DeleteOnCamera(StoredId(regions_->itemData(entry))) != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not delete region info"));
        return;
    }
    regions_->removeItem(entry);
    // Selects the first remaining entry, or -1 when the list is empty, which CurrentRecord reports
    // as no record.
    regions_->setCurrentIndex(regions_->count() > 0 ? 0 : -1);
    OnSelchangeRegion();
    PublishOverlay();
}

void CRegionDialog::PublishOverlay()
{
    PreviewOverlay overlay;
    overlay.edited = {coordinates_[kLeft], coordinates_[kTop], coordinates_[kRight], coordinates_[kBottom]};
    OverlayMode(overlay);
    overlay.spaceWidth = spaceWidth_;
    overlay.spaceHeight = spaceHeight_;
    overlay.listShown = !regions_->isHidden();
    overlay.regions.reserve(static_cast<size_t>(regions_->count()));
    // Rectangles are pushed in list order, so the index in current points at the same region in
    // overlay.regions.
    for (int i = 0; i < regions_->count(); ++i)
        overlay.regions.push_back(StoredRect(regions_->itemData(i)));
    overlay.current = listDropped_ ? -1 : regions_->currentIndex();
    preview_->Publish(overlay);
}

} // namespace viewer
