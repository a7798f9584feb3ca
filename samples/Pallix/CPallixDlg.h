// Pallix's main window: opens the camera at the typed address, prints its
// custom trigger settings, and when the camera pushes its trigger images to
// one of this PC's addresses starts the trigger-image server on the camera's
// port. Each pushed image is logged and saved in the per-user data folder,
// a YUV picture also as a BMP. Camera calls run on the GUI thread (each is
// bounded by the library); the server's messages arrive through the bridge.
#pragma once

#include "MessageWindowBridge.h"

#include "VarkelCtrl.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pallix {

class CPallixDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPallixDlg(QWidget* parent = nullptr);
    // Ends what is still running (EndServices).
    ~CPallixDlg() override;

    // The camera address 1000 starts with: the setting "Camera/Address" of
    // the program's private settings file, written there with its default
    // on first use.
    static QString PresetAddress();

    // What the program ends at exit, in this order: the camera handle, the
    // trigger server, the trigger servers' service.
    void EndServices();

    void* CameraHandle() const { return camera_; }
    void* TriggerServer() const { return triggerServer_; }
    // The message window the trigger server reports to.
    VK_HWND MessageWindow() const { return bridge_.window(); }

    // The handlers (tests call them as clicks would).
    void OnStartTriggerServer();
    void OnSetSoftwareTrigger();
    void OnSetupTriggerInfo();
    void OnAbout();
    // Message 1761 (the bridge calls it).
    intptr_t OnTriggerServerEvent(uintptr_t wParam, intptr_t lParam);

    // OK: stops the server and closes the camera, then ends the dialog.
    void accept() override;

    // The report of the PC's addresses and the rows compared with the
    // camera's trigger address: built the first time they are needed, then
    // kept for the rest of the process.
    struct LocalAddressReport {
        QString text;
        QStringList rows;   // at most the first ten addresses
    };
    static const LocalAddressReport& LocalAddresses();

private:
    // Replaces the log's text and shows its end.
    void SetLog(const QString& text);
    void StopTriggerServer();
    void CloseCamera();

    varkel::programs::MessageWindowBridge bridge_;
    void* camera_ = nullptr;
    void* triggerServer_ = nullptr;
    bool triggerServersInitialised_ = false;
    QLineEdit* address_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* softwareTrigger_ = nullptr;
    QPushButton* setupTrigger_ = nullptr;
};

} // namespace pallix
