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

    OnInitDialog();
    connect(streams_, &QComboBox::currentIndexChanged, this, &CStreamInfoDlg::ShowSelectedStream);
}

void CStreamInfoDlg::OnInitDialog()
{
    varkel::programs::WaitCursor wait;
    CCameraConnection& connection = camera_->Connection();
    const bool open = connection.Open() != 0;
    void* handle = connection.CameraHandle();

    const int32_t count = open ? VARKEL_GetStreamCount(handle) : 0;
    for (int32_t id = 0; id < count; ++id) {
        ST_VARKEL_STREAM_INFO stream{};
        if (connection.Open() == 0 || VARKEL_GetStreamInfo(handle, id, &stream) != VARKEL_SUCCESS)
            continue;
        streams_->addItem(FieldString(stream.channelName), QVariant::fromValue(stream));
    }
    streams_->setCurrentIndex(-1);

    AddEntries(codecs_, {{"MPEG4", 0}, {"MJPEG", 1}, {"H.264", 3}});

    const int32_t resolutionCount = connection.Open() != 0 ? VARKEL_GetStreamCapaResolutionCount(handle) : 0;
    for (int32_t i = 0; i < resolutionCount; ++i) {
        ST_VARKEL_RESOLUTION_INFO size{};
        if (connection.Open() == 0 || VARKEL_GetStreamCapaResolutionInfo(handle, i, &size) != VARKEL_SUCCESS)
            continue;
        resolutions_->addItem(QStringLiteral("%1 x %2").arg(size.width).arg(size.height), QVariant::fromValue(size));
    }
    resolutions_->setCurrentIndex(-1);

    for (int i = 0; i < streams_->count(); ++i) {
        const auto stream = streams_->itemData(i).value<ST_VARKEL_STREAM_INFO>();
        if (static_cast<uint32_t>(LeadingInteger(FieldText(stream.id))) == presetChannelId_) {
            streams_->setCurrentIndex(i);
            break;
        }
    }
    ShowSelectedStream();
}

void CStreamInfoDlg::ShowSelectedStream()
{
    varkel::programs::WaitCursor wait;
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

    frameRates_->clear();
    if (selected < 0)
        return;
    CCameraConnection& connection = camera_->Connection();
    const int32_t id = LeadingInteger(FieldText(stream.id));
    const int32_t count = connection.Open() != 0 ? VARKEL_GetStreamCapaMaxFrameRateCount(connection.CameraHandle(), id) : 0;
    int remembered = -1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (connection.Open() == 0 ||
            VARKEL_GetStreamCapaMaxFrameRateInfo(connection.CameraHandle(), id, i, &value) != VARKEL_SUCCESS)
            continue;
        frameRates_->addItem(QString::fromStdString(FixedText(value * 0.01, 2)), value);
        if (value == stream.maxFrameRate)
            remembered = frameRates_->count() - 1;
    }
    frameRates_->setCurrentIndex(remembered);
}

void CStreamInfoDlg::OnOK()
{
    const int selected = streams_->currentIndex();
    if (selected < 0) {
        EndOrReport(this, VARKEL_FAILED_UPDATE_CAMERA, QStringLiteral("Could not modify stream info"));
        return;
    }
    auto stream = streams_->itemData(selected).value<ST_VARKEL_STREAM_INFO>();
    stream.videoCodecType = static_cast<uint16_t>(SelectedValue(codecs_, stream.videoCodecType));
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
