/*
 * Shows a camera's stream channels in a list and the selected one in a large form, and writes the
 * edited form back as one record. The constructor builds the controls, then reads the image size,
 * the I-frame intervals, the resolutions and the channels, in that order, because showing the
 * first channel uses what the earlier reads stored. ShowSelectedRow loads the channel's capability
 * lists, refills the combos from them and then selects the camera's values. OnModify lays the form
 * over a copy of the stored record; fields the camera did not report, and edits that are disabled,
 * keep their stored values.
 */
#include "CStreamInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogLayout.h"
#include "DialogHelpers.h"
#include "EditWidth.h"
#include "NumberText.h"
#include "RecordControls.h"
#include "ResultTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

using namespace varkel::programkit;

namespace {

// Indexed by the camera's codec number, so the order is fixed: 3 is "H.264". FillCapabilityCombos
// looks names up here by value and leaves out numbers beyond the end.
const char* const kCodecNames[] = {"MPEG4", "MJPEG", "3GP", "H.264", "MPNG"};
const char* const kScanNames[] = {"progressive", "interlaced"};
const char* const kQualityNames[] = {"cbr", "vbr"};
const char* const kSnapshotNames[] = {"JPEG", "GIF", "PNG"};
// The audio combos are not refilled from the capabilities, so an entry's position is itself the
// number written back: "AAC" is 9.
const char* const kAudioNames[] = {"G.711alaw", "G.711ulaw", "G.726", "G.729", "G.729a", "G.729b",
                                   "PCM",       "MP3",       "AC3",   "AAC",   "ADPCM"};

// The list's words for an enable field: "NA" for anything but 0 and 1.
QString EnableWord(uint16_t value)
{
    return value == 1 ? QStringLiteral("Enable") : value == 0 ? QStringLiteral("Disable") : QStringLiteral("NA");
}

// An enable combo: 1 and 0 select their entry, anything else entry 0 greyed.
void ShowEnable(QComboBox* combo, uint16_t value)
{
    // The enable combos list Disable first, so position and value agree and OnModify can write the
    // position back directly.
    combo->setCurrentIndex(value == 1 ? 1 : 0);
    combo->setEnabled(value == 0 || value == 1);
}

// The camera counts frame rates in hundredths: 2997 becomes 29.97. The combo entries and the text
// searched for in ShowSelectedRow both come from here, so they match exactly.
QString FrameRateText(uint32_t hundredths)
{
    return QString::fromStdString(FixedText(hundredths * 0.01, 2));
}

// The resolution entries and the later search for the camera's size share this format, as in "1920
// x 1080". The channel list uses its own form without spaces, which is not searched.
QString SizeText(int32_t width, int32_t height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// Adds names without item data, so for a combo filled this way the position is the only number it
// carries. FillCapabilityCombos later replaces some of these entries with ones that hold data.
template <size_t N>
void AddEntries(QComboBox* combo, const char* const (&names)[N])
{
    for (const char* name : names)
        combo->addItem(QString::fromLatin1(name));
}

constexpr int kRateDigits = 5;
// The channel's numbers shown whole, no wider, so the dialog fits a small
// screen: a 16-bit value (and a sign), a 32-bit one or a short id.
constexpr int kShortNumberDigits = 6;
// Room for the longest signed 32-bit number, -2147483648, which takes eleven characters with its
// sign.
constexpr int kLongNumberDigits = 11;
// Channels the list shows without scrolling.
constexpr int kListedChannels = 4;
// A list row's height beyond its text.
constexpr int kListRowPadding = 6;
// The longest channel name cameras take.
constexpr int kChannelNameCharacters = 32;

} // namespace

// BuildControls comes first because the reads fill its widgets. ReadChannels comes last because it
// shows the first channel, which needs the resolution entries and the I-frame intervals already in
// place.
CStreamInfoDlg::CStreamInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("131"));
    setWindowTitle(QStringLiteral("Stream Info"));
    BuildControls();

    ReadImageSize();
    ReadIFrameIntervals();
    ReadResolutions();
    ReadChannels();
}

void CStreamInfoDlg::BuildControls()
{
    DialogLayout form(this);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("ID"), QStringLiteral("Channel Name"),
                            QStringLiteral("Enable"), QStringLiteral("Video Enable"),
                            QStringLiteral("Video Channel ID"),
                            QStringLiteral("Codec"), QStringLiteral("Resolution")});
    // Each column as wide as its title and widest value, and the list as
    // wide as its columns with room for the scroll bar: every cell is read
    // whole.
    for (int c = 0; c < 8; ++c)
        list_->setColumnWidth(c, 0);
    // The values stand in the order of the eight header labels above, one for a column. A new
    // column needs a label, a value here, a higher loop bound and a new cell in ReadChannels.
    varkel::programs::WidenColumnsToValues(
        list_, {QStringLiteral("00"), QStringLiteral("00"), varkel::programs::WidestText(kChannelNameCharacters),
                QStringLiteral("Disable"), QStringLiteral("Disable"), QStringLiteral("00"), QStringLiteral("MPEG4"),
                QStringLiteral("0000 x 0000")});
    // A few channels in view: the fields below keep the height.
    list_->setMaximumHeight(list_->header()->sizeHint().height() +
                            kListedChannels * (list_->fontMetrics().height() + kListRowPadding) + 2 * list_->frameWidth());
    // Only a click shows another channel; keyboard moves change nothing.
    connect(list_, &QTreeWidget::itemClicked, this, [this] { ShowSelectedRow(); });
    // The list, the channel's name and the two camera settings side by
    // side above three columns of fields: the dialog fits a 1366x768 screen.
    DialogLayout top = form.Columns();
    top.Row(1009, nullptr, list_);
    DialogLayout channel = top.Beside().Group(nullptr);
    streamId_ = channel.ReadOnlyEdit(1163, "Steam ID");
    channelName_ = channel.Edit(1011, "Stream Channel Name");
    enabled_ = channel.Combo(1058, "Enable");
    DialogLayout cameraSettings = top.Beside();

    DialogLayout fields = form.Columns();
    DialogLayout transport = fields.Group("Transport Info");
    DialogLayout control = transport.Group("Control Protocol");
    rtsp_ = control.Check(1078, "RTSP/RTP");
    rtspPort_ = control.Edit(1068, "Port :");
    http_ = control.Check(1079, "HTTP");
    httpPort_ = control.ReadOnlyEdit(1069, "Port :");
    maxPacketSize_ = transport.UnitEdit(1075, "Max Packet Size : ", "bytes");
    videoSourcePort_ = transport.Edit(1077, "Video Source Port : ");
    DialogLayout audio = transport.Group("Audio");
    audioSourcePort_ = audio.Edit(1067, "Audio Source Port : ");
    audioPacketLength_ = audio.UnitEdit(1076, "Packet Length : ", "bytes");
    audioInboundPacketLength_ = audio.UnitEdit(1089, "Inbound Packet Length : ", "bytes");
    audioInboundPort_ = audio.Edit(1071, "Inbound Port : ");
    DialogLayout delivery = transport.Beside();
    security_ = delivery.Check(1088, "SRTP (Security RTP)");
    unicast_ = delivery.Check(1080, "Unicast ");
    interfaceId_ = delivery.Edit(1173, "Interface ID");
    DialogLayout rtpType = delivery.Group("RTP Transport Type");
    // Radio buttons with the same parent exclude each other without a button group.
    // ShowSelectedRow has to lift that for a moment to clear both.
    udp_ = new QRadioButton(QStringLiteral("UDP"), this);
    udp_->setObjectName(QStringLiteral("1081"));
    tcp_ = new QRadioButton(QStringLiteral("TCP"), this);
    tcp_->setObjectName(QStringLiteral("1082"));
    rtpType.Line(nullptr, {udp_, tcp_});
    multicast_ = delivery.Check(1083, "Multicast");
    userTriggerThreshold_ = delivery.Edit(1070, "User Trigger Threshold : ");
    videoDestPort_ = delivery.Edit(1084, "Video Dest Port : ");
    audioDestPort_ = delivery.Edit(1085, "Audio Dest Port : ");
    destIpAddress_ = delivery.Edit(1086, "Dest IP Address : ");
    ttl_ = delivery.Edit(1087, "ttl : ");

    DialogLayout pictures = fields.Beside();
    DialogLayout video = pictures.Group("Video Info");
    videoEnabled_ = video.Combo(1005, "Video Enable");
    videoChannelId_ = video.Edit(1164, "Video Channel ID");
    codec_ = video.Combo(261, "Codec Type");
    scan_ = video.Combo(262, "Scan Type");
    resolution_ = video.Combo(1230, "Resolution ");
    // The labels and edits for width and height are built by hand and kept as members, so that
    // ReadResolutions can hide all four when the camera lists its resolutions.
    widthLabel_ = new QLabel(QStringLiteral("W"), this);
    widthLabel_->setObjectName(QStringLiteral("1231"));
    width_ = new QLineEdit(this);
    width_->setObjectName(QStringLiteral("1061"));
    heightLabel_ = new QLabel(QStringLiteral("H"), this);
    heightLabel_->setObjectName(QStringLiteral("1232"));
    height_ = new QLineEdit(this);
    height_->setObjectName(QStringLiteral("1063"));
    video.Line(nullptr, {widthLabel_, width_, heightLabel_, height_});
    auto* xLabel = new QLabel(QStringLiteral("X"), this);
    positionX_ = new QLineEdit(this);
    positionX_->setObjectName(QStringLiteral("1052"));
    auto* yLabel = new QLabel(QStringLiteral("Y"), this);
    positionY_ = new QLineEdit(this);
    positionY_->setObjectName(QStringLiteral("1053"));
    video.Line("Position", {xLabel, positionX_, yLabel, positionY_});
    // Two controls for the same value share this line: FillCapabilityCombos shows the list when
    // the camera names its rates and the edit when it does not.
    frameRates_ = new QComboBox(this);
    frameRates_->setObjectName(QStringLiteral("1254"));
    frameRate_ = new QLineEdit(this);
    frameRate_->setObjectName(QStringLiteral("1150"));
    video.Line("Max Frame rate ", {frameRates_, frameRate_});
    keyFrameInterval_ = video.UnitEdit(1073, "Key frame Interval ", "millisec");

    DialogLayout more = pictures.Beside();
    DialogLayout quality = more.Group("Video Quality Control");
    quality_ = quality.Combo(263, "Quality Control Protocol");
    DialogLayout cbr = quality.Group("cbr");
    constantBitRate_ = cbr.UnitEdit(1054, "Constant Bit Rate", "kbps");
    DialogLayout vbr = quality.Group("vbr");
    fixedQuality_ = vbr.UnitEdit(1055, "Fixed Quality ( 0 .. 100 )", "%");
    vbrUpperCap_ = vbr.UnitEdit(1056, "vbr Upper Cap", "kbps");
    vbrLowerCap_ = vbr.UnitEdit(1057, "vbr Lower Cap", "kbps");
    // Rates are 16-bit kbps: five digits shown whole in the narrow groups.
    for (QLineEdit* bitRate : {constantBitRate_, vbrUpperCap_, vbrLowerCap_})
        varkel::programs::WidenToCharacters(bitRate, kRateDigits);

    DialogLayout extension = pictures.Group("Video Extension Info");
    rotation_ = new QComboBox(this);
    // Editable, so an angle such as 45 that is not among the four entries can be shown and typed.
    // OnModify reads the edit's text rather than the entry.
    rotation_->setEditable(true);
    extension.Row(1316, "Rotation", rotation_, "degree");
    mirror_ = extension.Combo(1059, "Mirror");
    snapshotType_ = extension.Combo(1060, "SnapShot Type");

    DialogLayout audioInfo = more.Group("Audio Info");
    audioEnabled_ = audioInfo.Combo(1062, "Audio Enable");
    audioChannelId_ = audioInfo.Edit(1511, "Audio Channel ID");
    audioCompression_ = audioInfo.Combo(1512, "Audio Compression Type", true);
    inboundCompression_ = audioInfo.Combo(253, "Inbound Compression Type", true);
    audioBitRate_ = audioInfo.UnitEdit(1064, "Audio Bit Rate", "kbps");
    samplingRate_ = audioInfo.UnitEdit(1065, "Sampling Rate", "kHz");
    audioResolution_ = audioInfo.UnitEdit(1066, "Audio Resolution", "bits");

    DialogLayout settings = cameraSettings.Group(nullptr);
    imageSizeCombo_ = new QComboBox(this);
    imageSizeCombo_->setObjectName(QStringLiteral("1072"));
    imageSizeChange_ = new QPushButton(QStringLiteral("Change"), this);
    imageSizeChange_->setObjectName(QStringLiteral("1119"));
    settings.Line("Resolution Size", {imageSizeCombo_, imageSizeChange_});
    iFrameInterval_ = new QLineEdit(this);
    iFrameInterval_->setObjectName(QStringLiteral("1118"));
    DialogLayout::DigitsOnly(iFrameInterval_);
    iFrameChange_ = new QPushButton(QStringLiteral("Change"), this);
    iFrameChange_->setObjectName(QStringLiteral("1120"));
    settings.Line("I-Frame Interval\n(1~300)", {iFrameInterval_, iFrameChange_});
    // A push button in a dialog is auto-default unless told otherwise, so Enter in an edit could
    // press Change and send a camera setting by accident.
    imageSizeChange_->setAutoDefault(false);
    iFrameChange_->setAutoDefault(false);

    // Number edits no wider than their widest value.
    for (QLineEdit* number : {rtspPort_, httpPort_, videoSourcePort_, audioSourcePort_, audioInboundPort_,
                              userTriggerThreshold_, videoDestPort_, audioDestPort_, ttl_, positionX_, positionY_,
                              frameRate_, keyFrameInterval_, constantBitRate_, fixedQuality_, vbrUpperCap_,
                              vbrLowerCap_, audioBitRate_, samplingRate_, audioResolution_, iFrameInterval_})
        varkel::programs::FitToCharacters(number, kShortNumberDigits);
    for (QLineEdit* number : {maxPacketSize_, audioPacketLength_, audioInboundPacketLength_, interfaceId_,
                              videoChannelId_, audioChannelId_, width_, height_})
        varkel::programs::FitToCharacters(number, kLongNumberDigits);
    varkel::programs::WidenToValue(destIpAddress_, varkel::programs::kWidestIPv4);

    modify_ = form.BottomButton(1021, "Modify");

    // Disable goes in first and Enable second, so the entry positions are the record's 0 and 1.
    for (QComboBox* combo : {enabled_, audioEnabled_, videoEnabled_, mirror_}) {
        combo->addItem(QStringLiteral("Disable"));
        combo->addItem(QStringLiteral("Enable"));
    }
    AddEntries(audioCompression_, kAudioNames);
    AddEntries(inboundCompression_, kAudioNames);
    // These four lists, from the codec to the snapshot type, are starting contents: showing a
    // channel replaces them with the types that channel supports.
    AddEntries(codec_, kCodecNames);
    AddEntries(scan_, kScanNames);
    AddEntries(quality_, kQualityNames);
    AddEntries(snapshotType_, kSnapshotNames);
    for (const char* angle : {"0", "90", "180", "270"})
        rotation_->addItem(QString::fromLatin1(angle));
    // Gives the combos filled so far a first entry. It must run before the reads, since it would
    // otherwise overwrite the image size the camera reported.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setCurrentIndex(0);

    connect(modify_, &QPushButton::clicked, this, &CStreamInfoDlg::OnModify);
    connect(imageSizeChange_, &QPushButton::clicked, this, &CStreamInfoDlg::OnImageSizeChange);
    connect(iFrameChange_, &QPushButton::clicked, this, &CStreamInfoDlg::OnIFrameIntervalChange);
}

// Gives the row of the list's current item, or -1 when there is none. ReadChannels adds one row
// for one stored record in the same order, so the row is also the index into streams_ and the
// channel number passed to the camera.
int CStreamInfoDlg::SelectionMark() const
{
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CStreamInfoDlg::ReadImageSize()
{
    // An entry's position is the camera's number for the size: "2M" is 0, "3M" is 1 and "5M" is 2.
    // OnImageSizeChange sends the position.
    for (const char* size : {"2M", "3M", "5M"})
        imageSizeCombo_->addItem(QString::fromLatin1(size));
    if (varkel::programs::UnderWaitCursor([this] {
            return VARKEL_GetResolutionChange(CurrentCameraHandle(), &imageSize_);
        }) != VARKEL_SUCCESS) {
        // A failed read shows no message; it greys the size list and its button.
        imageSizeCombo_->setEnabled(false);
        imageSizeChange_->setEnabled(false);
        return;
    }
    // A reported 1 selects "3M". A number outside 0 to 2, such as 7, selects no entry rather than
    // a wrong one.
    imageSizeCombo_->setCurrentIndex(imageSize_ >= 0 && imageSize_ <= 2 ? imageSize_ : -1);
}

void CStreamInfoDlg::ReadIFrameIntervals()
{
    auto& i = iFrameIntervals_;
    // The library fills four separate numbers, one for each of the first four streams, so the
    // slots of the array are passed one by one.
    if (varkel::programs::UnderWaitCursor([&i] {
            return VARKEL_GetIFrameItv(CurrentCameraHandle(), &i[0], &i[1], &i[2], &i[3]);
        }) != VARKEL_SUCCESS) {
        iFrameInterval_->setEnabled(false);
        iFrameChange_->setEnabled(false);
        return;
    }
    // While this is false, ShowSelectedRow leaves the interval edit and its button greyed for
    // every channel.
    iFrameIntervalsRead_ = true;
}

void CStreamInfoDlg::ReadResolutions()
{
    // The first failing entry stops the loop and is reported; the resolutions read before it are
    // kept and offered.
    ReportRead(this, varkel::programs::UnderWaitCursor([this] {
        const int32_t count = VARKEL_GetStreamCapaResolutionCount(CurrentCameraHandle());
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_RESOLUTION_INFO resolution{};
            if (const VARKEL_RESULT code = VARKEL_GetStreamCapaResolutionInfo(CurrentCameraHandle(), i, &resolution);
                code != VARKEL_SUCCESS)
                return code;
            resolutions_.push_back(resolution);
        }
        // The braces give this return the same type as the one inside the loop, which a lambda
        // with a deduced return type needs.
        return VARKEL_RESULT{VARKEL_SUCCESS};
    }));
    const bool none = resolutions_.empty();
    // Either the list or the width and height edits are visible, not both: an empty list of
    // resolutions hides the combo and shows the edits with their labels.
    resolution_->setHidden(none);
    for (QWidget* w : {static_cast<QWidget*>(width_), static_cast<QWidget*>(height_),
                       static_cast<QWidget*>(widthLabel_), static_cast<QWidget*>(heightLabel_)})
        w->setHidden(!none);
    // Entries are added in the order of resolutions_, because OnModify uses the chosen position as
    // an index into it.
    for (const auto& r : resolutions_)
        resolution_->addItem(SizeText(r.width, r.height));
}

// Reads the records first and builds the rows afterwards. It runs once, from the constructor: the
// list widget is cleared here, but streams_ is appended to.
void CStreamInfoDlg::ReadChannels()
{
    list_->clear();
    const VARKEL_RESULT failure = varkel::programs::UnderWaitCursor([this] {
        const int32_t count = VARKEL_GetStreamCount(CurrentCameraHandle());
        for (int32_t id = 0; id < count; ++id) {
            ST_VARKEL_STREAM_INFO info{};
            // A failure ends the reading and is reported, while the channels already stored still
            // get their rows.
            if (const VARKEL_RESULT code = VARKEL_GetStreamInfo(CurrentCameraHandle(), id, &info); code != VARKEL_SUCCESS)
                return code;
            streams_.push_back(info);
        }
        return VARKEL_RESULT{VARKEL_SUCCESS};
    });
    ReportRead(this, failure);
    for (size_t id = 0; id < streams_.size(); ++id) {
        const ST_VARKEL_STREAM_INFO& info = streams_[id];
        // The list writes H.264 without its point.
        const char* const codecs[] = {"MPEG4", "MJPEG", "3GP", "H264", "MPNG"};
        // The bound test comes before the lookup, so a codec number of 5 or more gives "undefined"
        // instead of reading past the array.
        const QString codec = info.videoCodecType < std::size(codecs) ? QString::fromLatin1(codecs[info.videoCodecType])
                                                                      : QStringLiteral("undefined");
        // The first column counts from 1 for the user, so the record at index 0 is shown as
        // channel 1.
        list_->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(id + 1), FieldString(info.id), FieldString(info.channelName), EnableWord(info.enabled),
             EnableWord(info.videoEnabled), FieldString(info.videoInputChannelID), codec,
             QStringLiteral("%1x%2").arg(info.videoResolutionWidth).arg(info.videoResolutionHeight)}));
    }
    if (list_->topLevelItemCount() > 0) {
        // Setting the current item does not send itemClicked, so the fields are filled by the
        // direct call that follows.
        list_->setCurrentItem(list_->topLevelItem(0));
        ShowSelectedRow();
    }
}

// Reads what the channel can do: the ranges, then one list of choices for each entry of the table
// below. A failed range read is reported and ends the load before the lists are touched.
void CStreamInfoDlg::LoadCapabilities(int32_t channel)
{
    // Fetched once, so that the reads below all go to the same camera handle.
    void* camera = CurrentCameraHandle();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetStreamCapabilityRangeInfo(camera, channel, &ranges_); })))
        return;
    using Count = int32_t (*)(void*, int32_t);
    using Number = VARKEL_RESULT (*)(void*, int32_t, int32_t, int32_t*);
    using Id = VARKEL_RESULT (*)(void*, int32_t, int32_t, char*);
    // Describes how one list is read: a count, then either numbers or texts by index. In the table
    // exactly one of number and text is set, and the other is null.
    struct Source {
        Count count;
        Number number;
        Id text;
    };
    // Indexed by the List values, so the rows must stay in that order. The two rows with a text
    // reader must also be the ones for VideoInputChannelIds and AudioInputChannelIds: the loop
    // picks the reader by the list's number, and a misplaced row would make it call a null
    // pointer.
    const Source sources[ListCount] = {
        {VARKEL_GetStreamCapaProtocolCount, VARKEL_GetStreamCapaProtocolInfo, nullptr},
        {VARKEL_GetStreamCapaRTPTransportTypeCount, VARKEL_GetStreamCapaRTPTransportTypeInfo, nullptr},
        {VARKEL_GetStreamCapaVideoInputChIDCount, nullptr, VARKEL_GetStreamCapaVideoInputChIDInfo},
        {VARKEL_GetStreamCapaVideoCodecTypeCount, VARKEL_GetStreamCapaVideoCodecTypeInfo, nullptr},
        {VARKEL_GetStreamCapaVideoScanTypeCount, VARKEL_GetStreamCapaVideoScanTypeInfo, nullptr},
        {VARKEL_GetStreamCapaVideoQualityTypeCount, VARKEL_GetStreamCapaVideoQualityTypeInfo, nullptr},
        {VARKEL_GetStreamCapaMaxFrameRateCount, VARKEL_GetStreamCapaMaxFrameRateInfo, nullptr},
        {VARKEL_GetStreamCapaRotationCount, VARKEL_GetStreamCapaRotationInfo, nullptr},
        {VARKEL_GetStreamCapaSnapImageTypeCount, VARKEL_GetStreamCapaSnapImageTypeInfo, nullptr},
        {VARKEL_GetStreamCapaAudioInputChIDCount, nullptr, VARKEL_GetStreamCapaAudioInputChIDInfo},
        {VARKEL_GetStreamCapaAudioCompressTypeCount, VARKEL_GetStreamCapaAudioCompressTypeInfo, nullptr},
        {VARKEL_GetStreamCapaAudioBitRateCount, VARKEL_GetStreamCapaAudioBitRateInfo, nullptr},
        {VARKEL_GetStreamCapaAudioSampleRateCount, VARKEL_GetStreamCapaAudioSampleRateInfo, nullptr},
        {VARKEL_GetStreamCapaAudioResolutionCount, VARKEL_GetStreamCapaAudioResolutionInfo, nullptr},
    };
    // Read off the UI thread; each list's failure is shown after, in order.
    const std::vector<VARKEL_RESULT> failures = varkel::programs::UnderWaitCursor([&] {
        std::vector<VARKEL_RESULT> failed;
        for (int list = 0; list < ListCount; ++list) {
            const Source& source = sources[list];
            // Non-null for the two lists whose entries are channel ids; their texts go to vectors
            // of their own, and the matching slot of capabilities_ stays empty.
            std::vector<std::string>* ids = list == VideoInputChannelIds   ? &videoInputChannelIds_
                                            : list == AudioInputChannelIds ? &audioInputChannelIds_
                                                                           : nullptr;
            // Emptied before reading, so entries of the channel shown before do not mix with the
            // new ones.
            capabilities_[list].clear();
            if (ids != nullptr)
                ids->clear();
            const int32_t count = source.count(camera, channel);
            for (int32_t i = 0; i < count; ++i) {
                VARKEL_RESULT code = VARKEL_SUCCESS;
                if (ids != nullptr) {
                    char text[64] = {};
                    if ((code = source.text(camera, channel, i, text)) == VARKEL_SUCCESS)
                        ids->emplace_back(FieldText(text));
                } else {
                    int32_t value = 0;
                    if ((code = source.number(camera, channel, i, &value)) == VARKEL_SUCCESS)
                        capabilities_[list].push_back(value);
                }
                if (code != VARKEL_SUCCESS) {
                    failed.push_back(code);
                    // Leaves this one list with the entries read so far and goes on to the next,
                    // so a list adds at most one failure.
                    break;
                }
            }
        }
        return failed;
    });
    for (VARKEL_RESULT code : failures)
        ReportRead(this, code);
}

// Rebuilds the combos that depend on the channel from capabilities_. It must run after
// LoadCapabilities and before ShowSelectedRow selects values, because clearing a combo drops its
// selection.
void CStreamInfoDlg::FillCapabilityCombos()
{
    frameRates_->clear();
    const bool rates = !capabilities_[MaxFrameRates].empty();
    // Added without skipping, so that an entry's position is also its index in the capability
    // list; OnModify relies on that to write the exact number back.
    for (int32_t rate : capabilities_[MaxFrameRates])
        frameRates_->addItem(FrameRateText(static_cast<uint32_t>(rate)));
    frameRates_->setHidden(!rates);
    frameRate_->setHidden(rates);

    struct Refill {
        QComboBox* combo;
        List list;
        const char* const* names;
        size_t known;
    };
    // Pairs a combo with its capability list and the names for the numbers in it.
    const Refill refills[] = {
        {codec_, VideoCodecTypes, kCodecNames, std::size(kCodecNames)},
        {scan_, VideoScanTypes, kScanNames, std::size(kScanNames)},
        {quality_, VideoQualityTypes, kQualityNames, std::size(kQualityNames)},
        {snapshotType_, SnapshotImageTypes, kSnapshotNames, std::size(kSnapshotNames)},
    };
    for (const Refill& r : refills) {
        r.combo->clear();
        for (int32_t value : capabilities_[r.list]) {
            // The number is kept as item data because position and number can differ. For
            // supported codecs 1 and 3 the entries are "MJPEG" and "H.264" at positions 0 and 1,
            // and picking the second must write 3. Numbers without a name are left out.
            if (value >= 0 && static_cast<size_t>(value) < r.known)
                r.combo->addItem(QString::fromLatin1(r.names[value]), value);
        }
    }
}

// Fills the whole form from the stored record of the current row. Values are put in first and
// controls greyed after, so the rules that depend on other fields, such as audio being off, have
// the last word.
void CStreamInfoDlg::ShowSelectedRow()
{
    const int row = SelectionMark();
    if (row < 0 || static_cast<size_t>(row) >= streams_.size())
        return;
    const ST_VARKEL_STREAM_INFO s = streams_[row];
    LoadCapabilities(row);

    streamId_->setText(!IsNotReported(s.id) ? FieldString(s.id) : QString());
    streamId_->setEnabled(!IsNotReported(s.id));
    ShowText(channelName_, s.channelName);
    ShowEnable(enabled_, s.enabled);

    ShowEnable(audioEnabled_, s.audioEnabled);
    ShowText(audioChannelId_, s.audioInputChannelID);
    SelectComboItemByData(audioCompression_, s.audioCompressionType, false);
    SelectComboItemByData(inboundCompression_, s.audioInboundCompressionType, false);
    SetEditNumber(audioBitRate_, s.audioBitRate);
    SetEditNumber(samplingRate_, s.audioSamplingRate);
    SetEditNumber(audioResolution_, s.audioResolution);
    // With audio off, or its state unreported, the audio details stay readable but cannot be
    // edited, and OnModify then leaves the disabled edits' fields alone.
    if (s.audioEnabled != 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{audioChannelId_, audioCompression_, inboundCompression_,
                                                          audioBitRate_, samplingRate_, audioResolution_})
            w->setEnabled(false);
    }
    // A channel that is off also locks the audio switch.
    if (s.enabled != 1)
        audioEnabled_->setEnabled(false);

    SetEditNumber(rtspPort_, s.rtspPortNo);
    SetEditNumber(maxPacketSize_, static_cast<uint32_t>(s.maxPacketSize));
    SetEditNumber(audioPacketLength_, static_cast<uint32_t>(s.audioPacketLength));
    SetEditNumber(audioInboundPacketLength_, static_cast<uint32_t>(s.audioInboundPacketLength));
    SetEditNumber(audioInboundPort_, s.audioInboundPortNo);
    SetEditNumber(videoSourcePort_, s.videoSourcePortNo);
    SetEditNumber(audioSourcePort_, s.audioSourcePortNo);

    // The field is a set of bits: 1 is HTTP and 2 is RTSP, so 3 ticks both boxes.
    if (!IsNotReported(s.controlProtocols)) {
        // A fixed text in a read-only edit; OnModify does not write it back.
        httpPort_->setText(QStringLiteral("80"));
        httpPort_->setEnabled(true);
        rtsp_->setEnabled(true);
        http_->setEnabled(true);
        rtsp_->setChecked(false);
        http_->setChecked(false);
        if (s.controlProtocols & 1) {
            http_->setChecked(true);
            rtspPort_->setEnabled(false);
        }
        // Stands after the HTTP test on purpose of the result: with 3 the HTTP branch locks the
        // RTSP port and this one opens it again, while with 1 it stays locked.
        if (s.controlProtocols & 2) {
            rtsp_->setChecked(true);
            rtspPort_->setEnabled(true);
        }
    } else {
        rtsp_->setEnabled(false);
        http_->setEnabled(false);
        httpPort_->clear();
        httpPort_->setEnabled(false);
        rtspPort_->clear();
        rtspPort_->setEnabled(false);
    }

    const std::initializer_list<QLineEdit*> multicastEdits = {userTriggerThreshold_, videoDestPort_, audioDestPort_,
                                                              destIpAddress_, ttl_};
    multicast_->setEnabled(!IsNotReported(s.multicastEnabled));
    // An unreported field is handled like multicast being off, except that its check box is greyed
    // as well. The emptied edits are disabled, which is what makes OnModify keep the stored
    // addresses and ports.
    if (!IsNotReported(s.multicastEnabled) && s.multicastEnabled != 0) {
        multicast_->setChecked(true);
        SetEditNumber(userTriggerThreshold_, s.userTriggerThreshold);
        SetEditNumber(videoDestPort_, s.videoDestPortNo);
        SetEditNumber(audioDestPort_, s.audioDestPortNo);
        ShowText(destIpAddress_, s.destIPAddress);
        SetEditNumber(ttl_, s.ttl);
    } else {
        multicast_->setChecked(false);
        for (QLineEdit* edit : multicastEdits) {
            edit->clear();
            edit->setEnabled(false);
        }
    }

    // Both radios off first: an exclusive group cannot otherwise be cleared.
    udp_->setAutoExclusive(false);
    tcp_->setAutoExclusive(false);
    if (!IsNotReported(s.unicastEnabled)) {
        unicast_->setEnabled(true);
        unicast_->setChecked(s.unicastEnabled != 0);
        ShowText(interfaceId_, s.interfaceID);
        // The interface can be edited when unicast is on and the camera reported the text.
        interfaceId_->setEnabled(s.unicastEnabled != 0 && !IsNotReported(s.interfaceID));
        udp_->setEnabled(s.unicastEnabled != 0);
        tcp_->setEnabled(s.unicastEnabled != 0);
        tcp_->setChecked(s.rtpTransportType != 0);
        udp_->setChecked(s.rtpTransportType == 0);
    } else {
        // Without a reported unicast state neither radio is checked, and OnModify then leaves the
        // transport type as stored.
        unicast_->setChecked(false);
        udp_->setChecked(false);
        tcp_->setChecked(false);
        ShowText(interfaceId_, s.interfaceID);
        for (QWidget* w : std::initializer_list<QWidget*>{unicast_, udp_, tcp_, interfaceId_})
            w->setEnabled(false);
    }
    // Exclusive again once both are set, so the user's click on one clears the other.
    udp_->setAutoExclusive(true);
    tcp_->setAutoExclusive(true);

    security_->setEnabled(!IsNotReported(s.securityEnabled));
    security_->setChecked(!IsNotReported(s.securityEnabled) && s.securityEnabled != 0);

    // Has to come before the codec, scan, snapshot, quality and frame rate are selected below,
    // since it empties those combos.
    FillCapabilityCombos();

    ShowEnable(videoEnabled_, s.videoEnabled);
    ShowText(videoChannelId_, s.videoInputChannelID);
    SelectComboItemByData(codec_, s.videoCodecType, true);
    SelectComboItemByData(scan_, s.videoScanType, true);
    SetEditNumber(width_, static_cast<uint32_t>(s.videoResolutionWidth));
    SetEditNumber(height_, static_cast<uint32_t>(s.videoResolutionHeight));
    resolution_->setEnabled(true);
    // Looks for the camera's size by its text, so it finds an entry only when width and height
    // both match.
    const int size = resolution_->findText(SizeText(s.videoResolutionWidth, s.videoResolutionHeight), Qt::MatchExactly);
    if (size >= 0)
        resolution_->setCurrentIndex(size);
    SetEditNumber(positionX_, static_cast<uint32_t>(s.videoPositionX));
    SetEditNumber(positionY_, static_cast<uint32_t>(s.videoPositionY));

    const bool rateReported = !IsNotReported(s.maxFrameRate);
    // The edit gets the rate even when the list is the visible control, so whichever one
    // FillCapabilityCombos shows has been filled.
    frameRate_->setText(rateReported ? FrameRateText(s.maxFrameRate) : QString());
    frameRate_->setEnabled(rateReported);
    frameRates_->setEnabled(true);
    const int rate = frameRates_->findText(FrameRateText(s.maxFrameRate), Qt::MatchExactly);
    if (rate >= 0)
        frameRates_->setCurrentIndex(rate);

    SetEditNumber(keyFrameInterval_, s.keyFrameInterval);
    rotation_->setEnabled(true);
    const int angle = rotation_->findText(QString::number(s.rotationDegree), Qt::MatchExactly);
    // A reported 90 selects its entry. 45 has none and is put in as text by the last branch.
    // Anything above 359 shows entry 0 greyed, and because the combo is disabled OnModify keeps
    // the stored number.
    if (angle >= 0) {
        rotation_->setCurrentIndex(angle);
    } else if (s.rotationDegree > 359) {
        rotation_->setCurrentIndex(0);
        rotation_->setEnabled(false);
    } else {
        rotation_->setEditText(QString::number(s.rotationDegree));
    }

    mirror_->setEnabled(!IsNotReported(s.mirrorEnabled));
    // The combo has two entries, so 0 and 1 select theirs and a larger reported number shows a
    // blank combo.
    if (!IsNotReported(s.mirrorEnabled))
        mirror_->setCurrentIndex(s.mirrorEnabled < mirror_->count() ? s.mirrorEnabled : -1);

    SelectComboItemByData(snapshotType_, s.snapShotImageType, true);
    SelectComboItemByData(quality_, s.videoQualityControlType, true);

    SetEditNumber(constantBitRate_, s.constantBitRate);
    SetEditNumber(fixedQuality_, s.fixedQuality);
    SetEditNumber(vbrUpperCap_, s.vbrUpperCap);
    SetEditNumber(vbrLowerCap_, s.vbrLowerCap);
    const bool cbr = s.videoQualityControlType == 0;
    const bool vbr = s.videoQualityControlType == 1;
    // Control type 0 opens the constant bit rate and type 1 the three vbr edits. Any other number
    // locks all four, and OnModify keeps the stored values of the locked ones.
    constantBitRate_->setEnabled(cbr);
    for (QLineEdit* edit : {fixedQuality_, vbrUpperCap_, vbrLowerCap_})
        edit->setEnabled(vbr);

    // The camera keeps intervals for four streams only.
    if (!iFrameIntervalsRead_)
        return;
    // The fifth channel, row 4, has no slot in the array, so the edit is emptied and locked. The
    // other branch must enable both again, because the user may come back from such a channel. The
    // early return above means that code added below this point would not run after a failed
    // interval read.
    if (row >= static_cast<int>(iFrameIntervals_.size())) {
        iFrameInterval_->clear();
        iFrameInterval_->setEnabled(false);
        iFrameChange_->setEnabled(false);
    } else {
        iFrameInterval_->setEnabled(true);
        iFrameChange_->setEnabled(true);
        iFrameInterval_->setText(QString::number(iFrameIntervals_[row]));
    }
}

// Starts from a copy of the stored record and changes the fields the form can edit, so the rest
// goes back as the camera sent it. The exchange is tested once after all fields have been read,
// and a refused number means that nothing is sent.
void CStreamInfoDlg::OnModify()
{
    const int row = SelectionMark();
    if (row < 0 || static_cast<size_t>(row) >= streams_.size())
        return;
    ST_VARKEL_STREAM_INFO s = streams_[row];

    // An edit the dialog emptied and disabled (multicast or unicast off)
    // keeps the camera's text.
    const auto taken = [](auto& field, const QLineEdit* edit) {
        if (edit->isEnabled())
            TakeText(field, edit);
    };
    taken(s.channelName, channelName_);
    taken(s.audioInputChannelID, audioChannelId_);
    taken(s.destIPAddress, destIpAddress_);
    taken(s.interfaceID, interfaceId_);
    taken(s.videoInputChannelID, videoChannelId_);

    // For combos whose entry position is the record's number. An unreported field is passed
    // through untouched, and the field's own value is the fallback when no entry is chosen.
    auto byIndex = [](const QComboBox* combo, uint16_t field) {
        return !IsNotReported(field) ? ChosenIndexOr(combo, field) : field;
    };
    s.enabled = byIndex(enabled_, s.enabled);
    s.videoEnabled = byIndex(videoEnabled_, s.videoEnabled);
    s.audioEnabled = byIndex(audioEnabled_, s.audioEnabled);
    s.audioCompressionType = byIndex(audioCompression_, s.audioCompressionType);
    s.audioInboundCompressionType = byIndex(inboundCompression_, s.audioInboundCompressionType);
    s.mirrorEnabled = byIndex(mirror_, s.mirrorEnabled);
    // For the lists refilled from the capabilities, where the item data and not the position is
    // the number. Without the test for a chosen entry an empty combo would give 0, which is a real
    // codec.
    auto byData = [](const QComboBox* combo, uint16_t field) {
        return !IsNotReported(field) && ChosenIndex(combo) >= 0 ? static_cast<uint16_t>(combo->currentData().toUInt())
                                                            : field;
    };
    s.videoCodecType = byData(codec_, s.videoCodecType);
    s.videoScanType = byData(scan_, s.videoScanType);
    s.videoQualityControlType = byData(quality_, s.videoQualityControlType);
    s.snapShotImageType = byData(snapshotType_, s.snapShotImageType);

    // Edits the dialog disabled keep the camera's values: an emptied
    // multicast edit would otherwise refuse every save. The others are read
    // by their leading digits; a number the field cannot hold is refused.
    // The record is byte-packed: numbers go through copies.
    DataExchange dx(this);
    // Parses an edit when the field was reported and the edit is open, and otherwise hands the
    // stored value back. The lambdas share one exchange, so a refusal in any of them is seen by
    // the test at the end.
    auto number16 = [&](QLineEdit* edit, uint16_t field) {
        return !IsNotReported(field) && edit->isEnabled() ? dx.Value(edit, field) : field;
    };
    auto number32 = [&](QLineEdit* edit, int32_t field) {
        // The field is signed, so it is converted to its unsigned form for the test of an
        // unreported value.
        return !IsNotReported(static_cast<uint32_t>(field)) && edit->isEnabled() ? dx.Value(edit, field) : field;
    };
    s.audioBitRate = number16(audioBitRate_, s.audioBitRate);
    s.audioSamplingRate = number16(samplingRate_, s.audioSamplingRate);
    s.audioResolution = number16(audioResolution_, s.audioResolution);
    s.rtspPortNo = number16(rtspPort_, s.rtspPortNo);
    s.audioInboundPortNo = number16(audioInboundPort_, s.audioInboundPortNo);
    s.videoSourcePortNo = number16(videoSourcePort_, s.videoSourcePortNo);
    s.audioSourcePortNo = number16(audioSourcePort_, s.audioSourcePortNo);
    s.userTriggerThreshold = number16(userTriggerThreshold_, s.userTriggerThreshold);
    s.videoDestPortNo = number16(videoDestPort_, s.videoDestPortNo);
    s.audioDestPortNo = number16(audioDestPort_, s.audioDestPortNo);
    s.ttl = number16(ttl_, s.ttl);
    s.keyFrameInterval = number16(keyFrameInterval_, s.keyFrameInterval);
    s.constantBitRate = number16(constantBitRate_, s.constantBitRate);
    s.fixedQuality = number16(fixedQuality_, s.fixedQuality);
    s.vbrUpperCap = number16(vbrUpperCap_, s.vbrUpperCap);
    s.vbrLowerCap = number16(vbrLowerCap_, s.vbrLowerCap);
    s.maxPacketSize = number32(maxPacketSize_, s.maxPacketSize);
    s.audioPacketLength = number32(audioPacketLength_, s.audioPacketLength);
    s.audioInboundPacketLength = number32(audioInboundPacketLength_, s.audioInboundPacketLength);
    s.videoPositionX = number32(positionX_, s.videoPositionX);
    s.videoPositionY = number32(positionY_, s.videoPositionY);

    // The reverse of the bit tests in ShowSelectedRow: HTTP adds 1 and RTSP adds 2, so both give 3
    // and neither gives 0.
    if (!IsNotReported(s.controlProtocols))
        s.controlProtocols = static_cast<uint16_t>((http_->isChecked() ? 1 : 0) + (rtsp_->isChecked() ? 2 : 0));
    if (!IsNotReported(s.multicastEnabled))
        s.multicastEnabled = multicast_->isChecked() ? 1 : 0;
    if (!IsNotReported(s.unicastEnabled))
        s.unicastEnabled = unicast_->isChecked() ? 1 : 0;
    if (!IsNotReported(s.securityEnabled))
        s.securityEnabled = security_->isChecked() ? 1 : 0;
    // With neither radio checked, the stored type stays.
    if (!IsNotReported(s.rtpTransportType)) {
        if (udp_->isChecked())
            s.rtpTransportType = 0;
        else if (tcp_->isChecked())
            s.rtpTransportType = 1;
    }

    const int size = ChosenIndex(resolution_);
    // An empty resolution list gives no chosen entry, and the stored size is then sent unchanged.
    if (size >= 0 && static_cast<size_t>(size) < resolutions_.size()) {
        if (!IsNotReported(static_cast<uint32_t>(s.videoResolutionWidth)))
            s.videoResolutionWidth = resolutions_[size].width;
        if (!IsNotReported(static_cast<uint32_t>(s.videoResolutionHeight)))
            s.videoResolutionHeight = resolutions_[size].height;
    }

    const auto& rates = capabilities_[MaxFrameRates];
    const int rate = ChosenIndex(frameRates_);
    if (!IsNotReported(s.maxFrameRate)) {
        // Takes the camera's own number from the list, so nothing is lost by going through the
        // displayed text.
        if (rate >= 0 && static_cast<size_t>(rate) < rates.size()) {
            s.maxFrameRate = static_cast<uint16_t>(rates[rate]);
        } else {
            double typed = 0;
            // The limit is the largest 16-bit count of hundredths, 65535 / 100 = 655.35. A typed
            // 25.5 is stored as 2550.
            if (frameRate_->isEnabled() && dx.Number(frameRate_, typed, 0, 655.35).Ok())
                s.maxFrameRate = static_cast<uint16_t>(static_cast<float>(typed) * 100.0f);
        }
    }

    // The angle shown is the one written, whether picked or typed.
    if (!IsNotReported(s.rotationDegree) && rotation_->isEnabled()) {
        int32_t angle = 0;
        // The same range ShowSelectedRow accepts. A greyed combo is skipped above, so an angle
        // beyond 359 that the camera reported is not replaced by the 0 on display.
        if (dx.Integer(rotation_->lineEdit(), angle, 0, 359).Ok())
            s.rotationDegree = static_cast<uint16_t>(angle);
    }
    // The last point at which the save can stop without the camera having been changed.
    if (!dx.Ok())
        return;

    ReportChange(this, varkel::programs::UnderWaitCursor([&] { return VARKEL_SetStreamInfo(CurrentCameraHandle(), s); }));
}

void CStreamInfoDlg::OnImageSizeChange()
{
    const int entry = imageSizeCombo_->currentIndex();
    // Entries 1 and 2 are sent as they are; "2M" and a blank combo both give 0.
    const int32_t size = entry == 1 || entry == 2 ? entry : 0;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([size] { return VARKEL_SetResolutionChange(CurrentCameraHandle(), size); });
    // Success closes the dialog, while a failure leaves it open with the stored size as it was.
    if (ReportChange(this, result)) {
        imageSize_ = size;
        accept();
    }
}

void CStreamInfoDlg::OnIFrameIntervalChange()
{
    const int row = SelectionMark();
    // Rows from 4 on have no slot in the array, so the test keeps the index below in range.
    if (row < 0 || row >= static_cast<int>(iFrameIntervals_.size()))
        return;
    int32_t value = 0;
    DataExchange dx(this);
    if (!dx.Integer(iFrameInterval_, value).Ok())
        return;
    std::array<int32_t, 4> intervals{};
    intervals[row] = value;
    if (ReportChange(this, varkel::programs::UnderWaitCursor([&intervals] {
            // The library takes the four intervals as separate arguments, in the order
            // ReadIFrameIntervals receives them. The stored value follows after success, so
            // returning to this channel shows the new interval.
            return VARKEL_SetIFrameItv(CurrentCameraHandle(), intervals[0], intervals[1], intervals[2], intervals[3]);
        })))
        iFrameIntervals_[row] = value;
}
