// The camera's serial port: its line settings, a one-shot command, the
// RS-485 address and protocol, and the pass-through tunnel with raw write
// and read. A tunnel write or read runs on a worker thread so the window
// stays live for the read's whole time-out; the GUI thread never waits for it.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class CSerialPortInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSerialPortInfoDlg(QWidget* parent = nullptr);
    // An open tunnel is closed; a running call closes it when it ends.
    ~CSerialPortInfoDlg() override;

    // Ends at once (accepted) when the settings could not be read at start.
    int exec() override;

    // True while a tunnel write or read runs.
    bool TunnelBusy() const { return busy_; }

    struct Tunnel; // the serial handle shared with a running call

private:
    void OnInitDialog();
    void Refresh();
    void OnSelchangeEnable();
    void OnSelchangeSetting(QComboBox* list, uint16_t ST_VARKEL_SERIAL_PORT_INFO::*field);
    void OnModify();
    void OnSend();
    void ReadRs485();
    void OnModifyRs485();
    void OnConnect();
    void OnDisconnect();
    void OnWrite();
    void OnRead();
    // Runs `call` on a worker with the serial handle; `done` gets its result
    // and text back on the GUI thread, when the dialog still exists.
    void RunTunnelCall(std::function<VARKEL_RESULT(uintptr_t, std::string&)> call,
                       std::function<void(VARKEL_RESULT, const std::string&)> done);
    void CallEnded();
    // Shows the tunnel's state on its controls.
    void ShowTunnelState();

    QLineEdit* id_;
    QComboBox* enable_;
    QComboBox* portType_;
    QComboBox* duplex_;
    QComboBox* direction_;
    QLineEdit* baudRate_;
    QLineEdit* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
    QLineEdit* command_;
    QLineEdit* address_;
    QComboBox* protocol_;
    QLineEdit* port_;
    QPushButton* connect_;
    QPushButton* disconnect_;
    QLineEdit* writeData_;
    QPushButton* write_;
    QPushButton* read_;
    QLineEdit* readData_;

    ST_VARKEL_SERIAL_PORT_INFO settings_{}; // the working copy
    std::shared_ptr<Tunnel> tunnel_;
    bool busy_ = false;
    bool closeAtOnce_ = false;
};
