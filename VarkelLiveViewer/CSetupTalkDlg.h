// "Setup Talking": reads and changes the camera's talk mode (SIP with RTP,
// or a direct TCP connection to a port of the camera). A camera that cannot
// be read closes the dialog at once, silently.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace viewer {

class CCameraItem;

class CSetupTalkDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMethodSipRtp = 0;
    static constexpr int kMethodTcpDirect = 1;

    // Reads the camera's talk mode into the controls.
    CSetupTalkDlg(CCameraItem* camera, QWidget* parent = nullptr);

    // Rejected at once, nothing shown, when the talk mode could not be read.
    int exec() override;
    // Reads the camera into the controls; false when it cannot.
    bool InitDialog();
    // "Modify": sends the mode; closes on success, else "Could not modify
    // talk info" and the dialog stays.
    void OnModify();

    QComboBox* ModeCombo() const { return mode_; }
    QLineEdit* PortEdit() const { return port_; }
    const ST_VARKEL_TALK_INFO& TalkInfo() const { return talkInfo_; }

private:
    void OnModeChanged();

    CCameraItem* camera_;
    ST_VARKEL_TALK_INFO talkInfo_{};
    bool loaded_ = false;   // the talk mode was read
    QComboBox* mode_ = nullptr;
    QLineEdit* port_ = nullptr;
    QPushButton* modify_ = nullptr;
};

} // namespace viewer
