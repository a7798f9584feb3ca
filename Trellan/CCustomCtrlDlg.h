// The camera's vendor switches, one group each with its own Modify: auto
// clip, sensor-up, multi-channel view, video output, defog, gain control,
// pre/post recording, the strobe's night-only switch and strength.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class CCustomCtrlDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCustomCtrlDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void ReadAutoClip();
    void OnModifyAutoClip();
    void OnModifySensorUp();
    void OnModifyChannelView();
    void OnSync();
    void OnModifyVideoOut();
    void OnModifyDefog();
    void OnModifyGainControl();
    void OnModifyPrePostRecord();
    void OnModifyNightOnly();
    void OnModifyStrength();

    int32_t channelCount_ = 0;

    QComboBox* autoClipMode_;
    QLineEdit* nightClip_;
    QComboBox* sensorUpEnable_;
    QComboBox* sensorUpMax_;
    QPushButton* sensorUpModify_;
    QLineEdit* channelCountEdit_;
    QComboBox* channelView_;
    QPushButton* channelModify_;
    QPushButton* channelSync_;
    QComboBox* videoOutEnable_;
    QComboBox* videoType_;
    QComboBox* defog_;
    QComboBox* gainControl_;
    QComboBox* prePostEnable_;
    QComboBox* recordType_;
    QComboBox* nightOnly_;
    QComboBox* strength_;
};
