// Trellan's main window: discovers the cameras on the network, opens the one
// the user selects and shows its report, reboots it, exports and imports its
// configuration, saves its still images and the images cameras push to the
// trigger server, toggles the live preview, and opens one settings dialog per
// button. Camera calls run on the GUI thread (each is bounded by the
// library); the discovery round runs on a thread of its own that touches no
// widget.
#pragma once

#include "CStreamingDlg.h"
#include "CWaitDlg.h"
#include "MessageWindowBridge.h"

#include "VarkelCtrl.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace trellan {

class CTrellanDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTrellanDlg(QWidget* parent = nullptr);
    // Waits for a discovery round that still runs and for the preview.
    ~CTrellanDlg() override;

    // Stops the preview and waits for its stream workers.
    void StopPreview();
    // Stops what this window started: the preview, the trigger server, the
    // trigger servers' service, the syslog server and the syslog servers'
    // service. The program closes its camera between the preview and the
    // servers.
    void StopServices();

    // The message window the trigger server reports to.
    VK_HWND MessageWindow() const { return bridge_.window(); }
    void* TriggerServer() const { return triggerServer_; }
    bool DiscoveryRunning() const { return discovery_.joinable(); }
    CStreamingDlg* Preview() const { return preview_; }
    CWaitDlg& WaitDialog() { return wait_; }

    // The login the window opens cameras with: the settings "Camera/User"
    // and "Camera/Password" of the program's private settings file, written
    // there with their defaults on first use. Never shown or logged.
    struct Login {
        std::string user;
        std::string password;
    };
    static Login CameraLogin();
    // The list's protocol column: "upnp ", "bonjour ", "onvif " for the
    // flags set, in that order.
    static QString ProtocolText(uint8_t flags);

    // The handlers, one per control (tests call them as clicks would).
    void OnDiscoveryCamera();
    void OnCameraListClick();
    void OnStartStreaming();
    void OnReboot();
    void OnExportConfig();
    void OnImportConfig();
    void OnSnapShot();
    void OnChannelSnapShot();
    void OnStorage();
    void OnCustomStorage();
    void OnAbout();
    // Messages 1761 and 1760 (the bridge calls them).
    intptr_t OnTriggerServerEvent(uintptr_t wParam, intptr_t lParam);
    intptr_t OnSyslogServerEvent(uintptr_t wParam, intptr_t lParam);

    // The settings dialogs of the other buttons: each opens its dialog,
    // modal, on the current camera.
    void OnDeviceInfo();
    void OnFeatureInfo();
    void OnMotionInfo();
    void OnOverlayText();
    void OnPrivacyMask();
    void OnStreamInfo();
    void OnTimeInfo();
    void OnUserInfo();
    void OnNetworkIpAddress();
    void OnNetworkIpFilter();
    void OnNotifyMailing();
    void OnEventTrigger();
    void OnEventSchedule();
    void OnCustomTrigger();
    void OnCustomStrobe();
    void OnCustomCtrl();
    void OnSerialPort();
    void OnStreamRoi();
    void OnThermalCtrl();
    void OnDigitalIo();
    void OnDynamicDns();
    void OnSnmp();
    void OnPppoe();

protected:
    // Where the user picks files; tests put their own answers here.
    virtual QString ChooseSaveFile(const QString& proposed);
    virtual QString ChooseOpenFile();
    // The PC's IPv4 addresses, asked once per run.
    virtual QStringList LocalAddresses();

private:
    struct Discovered {
        QString vendor, address, model, mac, protocols;
    };

    void AddButton(int id, const QString& label, void (CTrellanDlg::*handler)());
    // Opens a settings dialog, modal, on the current camera, unless this
    // window was closed during the dialog's opening reads.
    template <typename Dialog, typename... Args>
    void OpenDialog(Args&&... args);
    void DiscoveryEnded(std::vector<Discovered> cameras);
    void CheckTriggerServer(const ST_VARKEL_CUSTOM_TRIGGER_INFO& trigger);
    // The address text of the list's selected row; nothing without one.
    std::optional<QString> SelectedAddress() const;
    // A camera and a selected row, or the text (when not empty) and nothing.
    std::optional<QString> CameraAndRow(const QString& withoutCamera);
    bool Ask(const QString& text, const QString& caption);
    void ShowReport(const std::string& report);
    void SaveSnapShot(std::optional<int32_t> channel);
    // The data folder's path for `name` made one path element.
    QString DataFile(const QString& name) const;
    // Creates or truncates `path` and writes the bytes; on failure a box
    // names the path and the reason.
    bool WriteFile(const QString& path, const uint8_t* data, size_t size, bool noFollow);

    varkel::programs::MessageWindowBridge bridge_;
    CStreamingDlg* preview_ = nullptr;
    CWaitDlg wait_;
    std::thread discovery_;
    bool triggerServersInitialised_ = false;
    bool syslogServersInitialised_ = false;
    void* triggerServer_ = nullptr;
    void* syslogServer_ = nullptr;
    bool addressesRead_ = false;
    QStringList addresses_;
    QTreeWidget* cameraList_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QComboBox* channels_ = nullptr;
    QPushButton* streamButton_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

} // namespace trellan
