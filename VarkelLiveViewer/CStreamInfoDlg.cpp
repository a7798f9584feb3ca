/*
 * Edits one stream channel of a camera. OnInitDialog reads the channels and resolutions into
 * combos, ShowSelectedStream shows the selected channel and reads its frame rates, and OnOK writes
 * the choices into the channel's record and sends it. Each channel entry carries its whole record
 * as item data, so a selection can be shown and sent without reading that record again. Camera
 * reads collect into plain vectors first, and the combos are filled after them.
 */
#include "CStreamInfoDlg.h"

#include "CCameraItem.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "NumberText.h"
#include "ResultTexts.h"
#include "WaitCursor.h"

#include <QComboBox>
#include <QPushButton>

namespace viewer {

using varkel::programkit::FieldText;
using varkel::programkit::FixedText;

CStreamInfoDlg::CStreamInfoDlg(CCameraItem* camera, uint32_t presetChannelId, QWidget* parent)
    : QDialog(parent), camera_(camera), presetChannelId_(presetChannelId)
{
    setWindowTitle(QStringLiteral("Stream Info."));
    DialogLayout form(this);
    DialogLayout group = form.Group(nullptr, 1009);
    streams_ = NewValueCombo(this, 1011);
    codecs_ = NewValueCombo(this, 1012);
    resolutions_ = NewValueCombo(this, 1013);
    frameRates_ = NewValueCombo(this, 1014);
    group.Row(1011, "Stream Channel ID", streams_);
    group.Row(1012, "Codec Type", codecs_);
    group.Row(1013, "Resolution", resolutions_);
    group.Row(1014, "Max Frame rate", frameRates_);

    QPushButton* modify = form.ModifyCancel();
    connect(modify, &QPushButton::clicked, this, &CStreamInfoDlg::OnOK);

    // Filled before the connect below, so that adding entries and choosing the preset channel do
    // not each start a read of frame rates; OnInitDialog calls ShowSelectedStream once itself at
    // its end.
    OnInitDialog();
    connect(streams_, &QComboBox::currentIndexChanged, this, &CStreamInfoDlg::ShowSelectedStream);
}

void CStreamInfoDlg::OnInitDialog()
{
    // Read off the UI thread; the combos are filled after.
    CCameraConnection& connection = camera_->Connection();
    std::vector<ST_VARKEL_STREAM_INFO> streams;
    std::vector<ST_VARKEL_RESOLUTION_INFO> sizes;
    varkel::programs::UnderWaitCursor([&] {
        const bool open = connection.Open() != 0;
        void* handle = connection.CameraHandle();
        // A connection that does not open gives a count of 0, which skips the loop; the
        // resolutions below ask for the connection again on their own.
        const int32_t count = open ? VARKEL_GetStreamCount(handle) : 0;
        for (int32_t id = 0; id < count; ++id) {
            ST_VARKEL_STREAM_INFO stream{};
            // A channel that cannot be read is left out, so a row in the combo need not equal the
            // channel id. Later code takes the id from the record for that reason.
            if (connection.Open() != 0 && VARKEL_GetStreamInfo(handle, id, &stream) == VARKEL_SUCCESS)
                streams.push_back(stream);
        }
        const int32_t resolutionCount = connection.Open() != 0 ? VARKEL_GetStreamCapaResolutionCount(handle) : 0;
        for (int32_t i = 0; i < resolutionCount; ++i) {
            ST_VARKEL_RESOLUTION_INFO size{};
            if (connection.Open() != 0 && VARKEL_GetStreamCapaResolutionInfo(handle, i, &size) == VARKEL_SUCCESS)
                sizes.push_back(size);
        }
    });
    for (const ST_VARKEL_STREAM_INFO& stream : streams)
        streams_->addItem(FieldString(stream.channelName), QVariant::fromValue(stream));
    // The first entry added becomes selected by itself; clearing it leaves no channel selected
    // when none matches the preset id below.
    streams_->setCurrentIndex(-1);

    // The values are not the row numbers: H.264 is in row 2 but has the value 3, so codecs are
    // looked up by value.
    AddEntries(codecs_, {{"MPEG4", 0}, {"MJPEG", 1}, {"H.264", 3}});

    for (const ST_VARKEL_RESOLUTION_INFO& size : sizes)
        resolutions_->addItem(QStringLiteral("%1 x %2").arg(size.width).arg(size.height), QVariant::fromValue(size));
    resolutions_->setCurrentIndex(-1);

    for (int i = 0; i < streams_->count(); ++i) {
        const auto stream = streams_->itemData(i).value<ST_VARKEL_STREAM_INFO>();
        // The record holds its id as text, so it is turned into a number before the comparison
        // with the preset id.
        if (static_cast<uint32_t>(LeadingInteger(FieldText(stream.id))) == presetChannelId_) {
            streams_->setCurrentIndex(i);
            break;
        }
    }
    ShowSelectedStream();
}

void CStreamInfoDlg::ShowSelectedStream()
{
    const int selected = streams_->currentIndex();
    ST_VARKEL_STREAM_INFO stream{};
    if (selected >= 0) {
        stream = streams_->itemData(selected).value<ST_VARKEL_STREAM_INFO>();
        if (const int codec = FindValue(codecs_, stream.videoCodecType); codec >= 0)
            codecs_->setCurrentIndex(codec);
        for (int i = 0; i < resolutions_->count(); ++i) {
            const auto size = resolutions_->itemData(i).value<ST_VARKEL_RESOLUTION_INFO>();
            if (size.width == stream.videoResolutionWidth && size.height == stream.videoResolutionHeight) {
                resolutions_->setCurrentIndex(i);
                break;
            }
        }
    }

    // The rates belong to one channel, so the list is emptied and read anew at each selection;
    // without a channel it stays empty.
    frameRates_->clear();
    if (selected < 0)
        return;
    CCameraConnection& connection = camera_->Connection();
    const int32_t id = LeadingInteger(FieldText(stream.id));
    // The work under the wait cursor builds only a vector and touches no widget. A rate that
    // cannot be read is skipped.
    const std::vector<int32_t> rates = varkel::programs::UnderWaitCursor([&connection, id] {
        std::vector<int32_t> read;
        const int32_t count =
            connection.Open() != 0 ? VARKEL_GetStreamCapaMaxFrameRateCount(connection.CameraHandle(), id) : 0;
        for (int32_t i = 0; i < count; ++i) {
            int32_t value = 0;
            if (connection.Open() != 0 &&
                VARKEL_GetStreamCapaMaxFrameRateInfo(connection.CameraHandle(), id, i, &value) == VARKEL_SUCCESS)
                read.push_back(value);
        }
        return read;
    });
    int remembered = -1;
    for (const int32_t value : rates) {
        // Rates are in hundredths: 2997 is shown as 29.97, while the entry's data keeps 2997 for
        // the comparison here and for OnOK.
        frameRates_->addItem(QString::fromStdString(FixedText(value * 0.01, 2)), value);
        if (value == stream.maxFrameRate)
            remembered = frameRates_->count() - 1;
    }
    // Still -1 when the channel's own rate is not among those read, which leaves the combo without
    // a selection.
    frameRates_->setCurrentIndex(remembered);
}

void CStreamInfoDlg::OnOK()
{
    const int selected = streams_->currentIndex();
    // With no channel selected there is no record to send, so the failure is reported without a
    // call to the camera.
    if (selected < 0) {
        EndOrReport(this, VARKEL_FAILED_UPDATE_CAMERA, QStringLiteral("Could not modify stream info"));
        return;
    }
    auto stream = streams_->itemData(selected).value<ST_VARKEL_STREAM_INFO>();
    stream.videoCodecType = static_cast<uint16_t>(SelectedValue(codecs_, stream.videoCodecType));
    // Without a selected resolution the record keeps its own width and height; the two are always
    // replaced together.
    if (resolutions_->currentIndex() >= 0) {
        const auto size = resolutions_->currentData().value<ST_VARKEL_RESOLUTION_INFO>();
        stream.videoResolutionWidth = size.width;
        stream.videoResolutionHeight = size.height;
    }
    stream.maxFrameRate = static_cast<uint16_t>(SelectedValue(frameRates_, stream.maxFrameRate));
    // The entry keeps the values chosen, whether or not the camera takes them.
    streams_->setItemData(selected, QVariant::fromValue(stream));
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetStreamInfo(handle, stream); }),
                QStringLiteral("Could not modify stream info"));
}

} // namespace viewer
