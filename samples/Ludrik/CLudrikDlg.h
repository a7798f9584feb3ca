// Ludrik's main window: opens a camera handle and an event handle with the
// typed address and login, starts the event receiver with this window's
// message window as the receiver of its notices, logs each event as a line,
// saves attachments in the program's data folder (YUV pictures as BMP
// files) and offers the camera's event setup, a software trigger, capture
// events, capture offsets and event polling. Everything runs on the GUI
// thread; the receiver only posts its notices.
#pragma once

#include "MessageWindowBridge.h"

#include "VarkelCtrl.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

class CLudrikDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLudrikDlg(QWidget* parent = nullptr);
    // Disconnects, as closing the window does.
    ~CLudrikDlg() override;

    // The presets of the address, user and password edits: the settings
    // "Camera/Address", "Camera/User" and "Camera/Password" of the program's
    // private settings file, written there with their defaults on first use.
    // The password is never shown in the log.
    struct Presets {
        QString address;
        QString user;
        QString password;
    };
    static Presets CameraPresets();

    // The region list of a 16-bit mask: the set bits' numbers, lowest
    // first, joined by ", " (empty for 0).
    static std::string RegionList(uint16_t mask);
    // The log line of an event record (status 0).
    static std::string EventText(const ST_VARKEL_EVENT_INFO& record);

    // The handlers (tests call them as clicks would).
    void OnStart();
    // Closes both handles; while a call runs under the wait cursor, once it
    // has returned.
    void Disconnect();
    void PrintEventSetupList();
    void OnSetEventOnOff();
    void OnSoftwareTrigger();
    void OnCaptureEvent();
    void OnCaptureOffset();
    void OnGetPollingEvent();
    void OnPollingCheck();
    void OnAbout();
    // Drains the event queue of `wParam` (the notice's handle).
    intptr_t OnEventNotify(uintptr_t wParam);

    // Writes one attachment into the data folder: a name starting with a
    // decimal digit as itself, any other as "<address>_<name>", reduced to
    // one safe path element; a ".yuv" picture named "Cap<w>x<h>..." only as
    // a BMP with ".bmp" appended. Returns the path, empty when nothing was
    // written.
    std::string SaveAttachFileData(const ST_VARKEL_EVENT_INFO& record, const uint8_t* data);

    // The log keeps this many newest lines; older ones are dropped first.
    static constexpr int kLogLines = 5000;
    // Appends text at the end of the log and scrolls to it.
    void AddLog(const QString& text);
    void AddLog(const std::string& text);

    void* CameraHandle() const { return camera_; }
    void* EventHandle() const { return event_; }
    bool Polling() const { return polling_; }
    const std::string& Address() const { return address_; }
    QString LogText() const;
    VK_HWND MessageWindow() const { return bridge_.window(); }

private:
    void EnableControls(bool connected);
    void ReadControls();
    void DestroyHandles();
    // Disconnect, then `reason` logged (when not empty); both wait for a
    // call running under the wait cursor.
    void DisconnectFor(const QString& reason);
    // Opens both handles and starts the receiver; the text of a failure to
    // show (the handles are then destroyed by the caller), else empty.
    QString Connect();
    template <typename Dialog>
    void OpenEventDialog();
    // "Success." or "Failed. return code N".
    void ShowOutcome(VARKEL_RESULT result);
    QPushButton* AddButton(int id, const QString& label, void (CLudrikDlg::*handler)());

    varkel::programs::MessageWindowBridge bridge_;
    void* camera_ = nullptr;
    void* event_ = nullptr;
    bool polling_ = false;
    bool disconnecting_ = false;   // a disconnect waits for a running call
    std::string address_;
    std::string user_;
    std::string password_;

    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* userEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QComboBox* channel_ = nullptr;
    QCheckBox* pollingBox_ = nullptr;
    QTextEdit* log_ = nullptr;
    QPushButton* startButton_ = nullptr;
    std::vector<QPushButton*> connectedButtons_;
};
