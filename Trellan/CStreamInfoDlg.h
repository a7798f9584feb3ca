// The stream settings dialog: every field of the current camera's streaming
// channels, one channel written back by "Modify", and two camera settings
// beside them (the image size and the I-frame interval of the selected
// stream), each with its own "Change" button.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CStreamInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStreamInfoDlg(QWidget* parent = nullptr);

    // The channel shown in the fields: its row in the list, or -1.
    int SelectionMark() const;

private:
    void BuildControls();
    void ReadImageSize();
    void ReadIFrameIntervals();
    void ReadResolutions();
    void ReadChannels();
    // Shows the row under the list's selection mark, reading its channel's
    // capabilities from the camera first.
    void ShowSelectedRow();
    void LoadCapabilities(int32_t channel);
    void FillCapabilityCombos();
    void OnModify();
    void OnImageSizeChange();
    void OnIFrameIntervalChange();

    // The capability lists of the selected channel, in the camera's order.
    enum List {
        Protocols, RtpTransportTypes, VideoInputChannelIds, VideoCodecTypes, VideoScanTypes,
        VideoQualityTypes, MaxFrameRates, Rotations, SnapshotImageTypes, AudioInputChannelIds,
        AudioCompressionTypes, AudioBitRates, AudioSampleRates, AudioResolutions, ListCount
    };

    std::vector<ST_VARKEL_STREAM_INFO> streams_;
    std::vector<ST_VARKEL_RESOLUTION_INFO> resolutions_;
    ST_VARKEL_STREAM_CAPA_RANGE_INFO ranges_{};
    std::array<std::vector<int32_t>, ListCount> capabilities_;
    std::vector<std::string> videoInputChannelIds_;
    std::vector<std::string> audioInputChannelIds_;
    int32_t imageSize_ = 0;
    std::array<int32_t, 4> iFrameIntervals_{};
    bool iFrameIntervalsRead_ = false;

    QTreeWidget* list_ = nullptr;
    QLineEdit* streamId_ = nullptr;
    QLineEdit* channelName_ = nullptr;
    QComboBox* enabled_ = nullptr;
    QCheckBox* rtsp_ = nullptr;
    QLineEdit* rtspPort_ = nullptr;
    QCheckBox* http_ = nullptr;
    QLineEdit* httpPort_ = nullptr;
    QLineEdit* maxPacketSize_ = nullptr;
    QLineEdit* videoSourcePort_ = nullptr;
    QLineEdit* audioSourcePort_ = nullptr;
    QLineEdit* audioPacketLength_ = nullptr;
    QLineEdit* audioInboundPacketLength_ = nullptr;
    QLineEdit* audioInboundPort_ = nullptr;
    QCheckBox* security_ = nullptr;
    QCheckBox* unicast_ = nullptr;
    QLineEdit* interfaceId_ = nullptr;
    QRadioButton* udp_ = nullptr;
    QRadioButton* tcp_ = nullptr;
    QCheckBox* multicast_ = nullptr;
    QLineEdit* userTriggerThreshold_ = nullptr;
    QLineEdit* videoDestPort_ = nullptr;
    QLineEdit* audioDestPort_ = nullptr;
    QLineEdit* destIpAddress_ = nullptr;
    QLineEdit* ttl_ = nullptr;
    QComboBox* videoEnabled_ = nullptr;
    QLineEdit* videoChannelId_ = nullptr;
    QComboBox* codec_ = nullptr;
    QComboBox* scan_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLineEdit* positionX_ = nullptr;
    QLineEdit* positionY_ = nullptr;
    QComboBox* frameRates_ = nullptr;
    QLineEdit* frameRate_ = nullptr;
    QLineEdit* keyFrameInterval_ = nullptr;
    QComboBox* rotation_ = nullptr;
    QComboBox* mirror_ = nullptr;
    QComboBox* snapshotType_ = nullptr;
    QComboBox* quality_ = nullptr;
    QLineEdit* constantBitRate_ = nullptr;
    QLineEdit* fixedQuality_ = nullptr;
    QLineEdit* vbrUpperCap_ = nullptr;
    QLineEdit* vbrLowerCap_ = nullptr;
    QComboBox* audioEnabled_ = nullptr;
    QLineEdit* audioChannelId_ = nullptr;
    QComboBox* audioCompression_ = nullptr;
    QComboBox* inboundCompression_ = nullptr;
    QLineEdit* audioBitRate_ = nullptr;
    QLineEdit* samplingRate_ = nullptr;
    QLineEdit* audioResolution_ = nullptr;
    QComboBox* imageSizeCombo_ = nullptr;
    QPushButton* imageSizeChange_ = nullptr;
    QLineEdit* iFrameInterval_ = nullptr;
    QPushButton* iFrameChange_ = nullptr;
    QPushButton* modify_ = nullptr;
};
