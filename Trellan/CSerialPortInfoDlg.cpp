/*
 * Edits one camera's serial port through separate requests: line settings, a one-shot command, the
 * RS-485 pair and a raw tunnel over TCP. List changes and typed numbers go into settings_, Refresh
 * draws from it and OnModify sends a copy. The tunnel's handle lives in a Tunnel record held by
 * shared_ptr, so a worker can outlive the dialog that started it. RunTunnelCall gives the worker
 * that handle and queues the result back to the GUI thread; until CallEnded runs, busy_ keeps out
 * a second call and a new connection.
 */
#include "CSerialPortInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "NumberText.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "ThreadHandOver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>

using namespace varkel::programkit;

// The serial handle, shared by the dialog and a running call. A disconnect
// while a call runs is done at once: the library ends the blocked call.
struct CSerialPortInfoDlg::Tunnel {
    // Held while the handle is read, replaced or closed, but not during a library read or write,
    // so a disconnect can get in while a call is blocked.
    std::mutex mutex;
    uintptr_t serial = 0; // guarded
    std::thread worker;   // started and joined on the GUI thread

    ~Tunnel()
    {
        // Only when the program ended before the call's completion ran.
        if (worker.joinable()) {
            // The worker's own lambda can drop the last reference, and a thread cannot join
            // itself, so it is detached there. Otherwise it is joined, because destroying a
            // joinable std::thread ends the program.
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach();
            else
                worker.join();
        }
    }
    void Disconnect() // mutex held
    {
        // Zero stands for no tunnel, so closing twice does nothing the second time.
        if (serial != 0)
            VARKEL_DisconnectSerialPort(serial);
        // The zero also tells a running call that its tunnel was closed: RunTunnelCall compares
        // this field with the handle the call started with.
        serial = 0;
    }
};

namespace {

constexpr const char* kDefaultPassThroughPort = "4083";
constexpr size_t kCommandSize = 150;
// Counts the terminating zero, so the protocol edit takes 49 characters.
constexpr size_t kProtocolSize = 50;
// Counts UTF-16 units, while kWriteSize counts bytes. 199 units can become up to 597 bytes of
// UTF-8, so OnWrite also cuts the bytes to 499.
constexpr int kWriteChars = 199;
constexpr size_t kWriteSize = 500;
constexpr int32_t kReadSize = 100;
constexpr int32_t kReceiveTimeoutSeconds = 10;
constexpr size_t kAddressSize = 112;
// OnModifyRs485 compares the whole entry text with this constant, so the list and the comparison
// must share it.
constexpr const char* kPassThroughEntry = "path (path-through)";

} // namespace

// The controls are all created before OnInitDialog runs, because Refresh and ShowTunnelState use
// them without a null check.
CSerialPortInfoDlg::CSerialPortInfoDlg(QWidget* parent)
    : QDialog(parent), tunnel_(std::make_shared<Tunnel>())
{
    setWindowTitle(QStringLiteral("Serial Port Info"));
    DialogLayout form(this);
    DialogLayout info = form.Group("Serial Port Info");
    id_ = info.ReadOnlyEdit(1152, "ID");
    enable_ = info.Combo(1058, "Enable");
    portType_ = info.Combo(1153, "Port Type");
    duplex_ = info.Combo(1154, "Duplex Mode");
    direction_ = info.Combo(1155, "Direction");
    baudRate_ = info.Edit(1156, "Baud Rate");
    dataBits_ = info.Edit(1157, "Data Bits");
    parity_ = info.Combo(256, "Parity Type");
    stopBits_ = info.Combo(257, "Stop Bits");
    QPushButton* modify = info.Button(1021, "Modify");

    // The command groups beside the port's settings: the dialog fits a
    // 1366x768 screen.
    DialogLayout commands = form.Beside();
    DialogLayout send = commands.Group("Send Serial Command");
    command_ = send.Edit(1033, "Command (string Max Length 64)", 64);
    QPushButton* sendButton = send.Button(1034, "Send");

    DialogLayout rs485 = commands.Group("RS 485");
    address_ = rs485.Edit(1035, "Address (RS485 Device ID), (1~ 32)");
    protocol_ = rs485.Combo(1036, "Protocol", true);
    protocol_->lineEdit()->setMaxLength(static_cast<int>(kProtocolSize) - 1);
    QPushButton* modifyRs485 = rs485.Button(1022, "Modify");

    DialogLayout tunnel = commands.Group("Serial Port Command Read and Write");
    port_ = tunnel.Edit(1014, "Port");
    connect_ = tunnel.Button(1042, "Connect");
    disconnect_ = tunnel.Button(1043, "Disconnect");
    writeData_ = tunnel.Edit(1037, nullptr, kWriteChars);
    write_ = tunnel.Button(1038, "Write");
    read_ = tunnel.Button(1039, "Read");
    readData_ = tunnel.ReadOnlyEdit(1040, nullptr);
    form.OkCancel();

    // The activated signal comes from a user's pick, not from setCurrentIndex, so Refresh can set
    // the lists without calling these handlers again.
    connect(enable_, &QComboBox::activated, this, &CSerialPortInfoDlg::OnSelchangeEnable);
    // Ties a list to the field its entry number goes into, so one handler serves all five. Picking
    // "full", entry 1, stores 1 in duplexMode.
    const std::pair<QComboBox*, uint16_t ST_VARKEL_SERIAL_PORT_INFO::*> settings[] = {
        {portType_, &ST_VARKEL_SERIAL_PORT_INFO::serialPortType},
        {duplex_, &ST_VARKEL_SERIAL_PORT_INFO::duplexMode},
        {direction_, &ST_VARKEL_SERIAL_PORT_INFO::direction},
        {parity_, &ST_VARKEL_SERIAL_PORT_INFO::parityType},
        {stopBits_, &ST_VARKEL_SERIAL_PORT_INFO::stopBits},
    };
    // The init captures copy the pointer and the member pointer: the bindings refer to the local
    // array, which is gone by the time the signal fires.
    for (const auto& [list, field] : settings)
        connect(list, &QComboBox::activated, this, [this, list = list, field = field] { OnSelchangeSetting(list, field); });
    // A typed number is kept at once (a list change shows the settings
    // again); one that does not fit is refused at Modify.
    // The record is packed: its numbers are assigned by value, never through
    // a pointer or reference.
    connect(baudRate_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The textEdited signal comes from typing, not from setText, so Refresh does not feed back
        // into settings_. Text that gives no number in range leaves the last good one there.
        if (const auto value = LeadingIntegerIn(text.toStdString(), 0, UINT32_MAX))
            settings_.baudRate = static_cast<uint32_t>(*value);
    });
    connect(dataBits_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto value = LeadingIntegerIn(text.toStdString(), 0, UINT32_MAX))
            settings_.dataBits = static_cast<uint32_t>(*value);
    });
    connect(modify, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnModify);
    connect(sendButton, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnSend);
    connect(modifyRs485, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnModifyRs485);
    connect(connect_, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnConnect);
    connect(disconnect_, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnDisconnect);
    connect(write_, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnWrite);
    connect(read_, &QPushButton::clicked, this, &CSerialPortInfoDlg::OnRead);
    OnInitDialog();
}

CSerialPortInfoDlg::~CSerialPortInfoDlg()
{
    // A running worker holds its own reference to the record, so the mutex outlives this dialog.
    // The lock is released at the end of this body, before tunnel_ lets go of its reference.
    std::lock_guard lock(tunnel_->mutex);
    tunnel_->Disconnect();
}

int CSerialPortInfoDlg::exec()
{
    // The constructor cannot decline to open the dialog, so OnInitDialog leaves this flag and the
    // event loop is not entered.
    if (closeAtOnce_) {
        setResult(QDialog::Accepted);
        return QDialog::Accepted;
    }
    return QDialog::exec();
}

void CSerialPortInfoDlg::OnInitDialog()
{
    // The entry order is the reverse of the field's numbers: entry 0 is enabled = 1 and entry 1 is
    // enabled = 0. Refresh and OnSelchangeEnable both convert.
    Fill(enable_, std::array{"Enable", "Disable"});
    // From here on an entry's position is the number stored in the record, so the order is fixed:
    // "RS232" is written as 2.
    Fill(portType_, std::array{"RS485", "RS422", "RS232"});
    Fill(duplex_, std::array{"half", "full"});
    Fill(direction_, std::array{"mono", "bdirect"});
    Fill(parity_, std::array{"none", "even", "odd", "mark", "space"});
    Fill(stopBits_, std::array{"1", "1.5", "2"});

    ST_VARKEL_SERIAL_PORT_INFO read{};
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetSerialPortInfo(CurrentCameraHandle(), &read); }))) {
        closeAtOnce_ = true;
        return;
    }
    settings_ = read;
    Refresh();
    port_->setText(QString::fromLatin1(kDefaultPassThroughPort));
    // The entries go in before ReadRs485 puts the camera's own word into the edit, so that filling
    // the list cannot replace it.
    Fill(protocol_, std::array{"pelcod", "pelcop", kPassThroughEntry});
    ReadRs485();
    ShowTunnelState();
}

// Redraws the line settings from settings_. When the port is off, the lists and number edits are
// blanked and greyed, but settings_ keeps their values: a baud rate of 9600 disappears on Disable
// and returns on Enable.
void CSerialPortInfoDlg::Refresh()
{
    ShowText(id_, settings_.id);
    const bool on = settings_.enabled == 1;
    // 0 shows entry 1 and 1 shows entry 0. Any other value, such as 7, shows entry 0 greyed.
    enable_->setCurrentIndex(settings_.enabled == 0 ? 1 : 0);
    enable_->setEnabled(settings_.enabled == 0 || settings_.enabled == 1);
    const std::pair<QComboBox*, uint16_t> lists[] = {{portType_, settings_.serialPortType},
                                                     {duplex_, settings_.duplexMode},
                                                     {direction_, settings_.direction},
                                                     {parity_, settings_.parityType},
                                                     {stopBits_, settings_.stopBits}};
    for (const auto& [list, value] : lists) {
        if (on) {
            SelectComboItemByData(list, value, false);
        } else {
            list->setCurrentIndex(-1);
            list->setEnabled(false);
        }
    }
    if (on) {
        SetEditNumber(baudRate_, settings_.baudRate);
        SetEditNumber(dataBits_, settings_.dataBits);
    } else {
        for (QLineEdit* edit : {baudRate_, dataBits_}) {
            edit->clear();
            edit->setEnabled(false);
        }
    }
}

void CSerialPortInfoDlg::OnSelchangeEnable()
{
    settings_.enabled = enable_->currentIndex() == 0 ? 1 : 0;
    Refresh();
}

void CSerialPortInfoDlg::OnSelchangeSetting(QComboBox* list, uint16_t ST_VARKEL_SERIAL_PORT_INFO::*field)
{
    settings_.*field = static_cast<uint16_t>(list->currentIndex());
    Refresh();
}

void CSerialPortInfoDlg::OnModify()
{
    // The request carries what the Enable list shows.
    ST_VARKEL_SERIAL_PORT_INFO sent = settings_;
    DataExchange dx(this);
    // An edit that Refresh blanked holds no number to parse, so the copy keeps the value from
    // settings_.
    if (baudRate_->isEnabled())
        sent.baudRate = dx.Value(baudRate_, uint32_t{sent.baudRate});
    if (dataBits_->isEnabled())
        sent.dataBits = dx.Value(dataBits_, uint32_t{sent.dataBits});
    // A refused number ends the save before the camera is called. settings_ takes over the sent
    // copy after the camera has accepted it, so a failed write leaves it as it was.
    if (!dx.Ok())
        return;
    // Only a failure is reported.
    if (ReportRead(this, varkel::programs::UnderWaitCursor(
                             [&] { return VARKEL_SetSerialPortInfo(CurrentCameraHandle(), sent); })))
        settings_ = sent;
}

void CSerialPortInfoDlg::OnSend()
{
    char command[kCommandSize] = {};
    CopyStringToBuffer(command_->text().toStdString(), command);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetSerialPortCommand(CurrentCameraHandle(), command); });
    if (result == VARKEL_SUCCESS)
        ShowMessage(this, QStringLiteral("Success"));
    else
        ShowFailure(this, result);
}

void CSerialPortInfoDlg::ReadRs485()
{
    int32_t address = 0;
    char protocol[kProtocolSize] = {};
    static_assert(kProtocolSize >= VARKEL_RS485_PROTOCOL_SIZE);
    const bool read = ReportRead(this, varkel::programs::UnderWaitCursor([&] {
                                     return VARKEL_GetRS485Info(CurrentCameraHandle(), &address, protocol);
                                 }));
    // A failed read greys this pair alone; the rest of the dialog stays usable.
    address_->setEnabled(read);
    protocol_->setEnabled(read);
    if (!read)
        return;
    address_->setText(QString::number(address));
    protocol_->setEditText(QString::fromStdString(std::string(FieldText(protocol))));
}

void CSerialPortInfoDlg::OnModifyRs485()
{
    DataExchange dx(this);
    const int32_t address = dx.Value(address_, int32_t{0});
    if (!dx.Ok())
        return;
    char protocol[kProtocolSize] = {};
    // The cut to 49 characters leaves room for the terminating zero. Then "path (path-through)"
    // goes out as "path", while "pelcod" goes out unchanged.
    const QString shown = protocol_->currentText().left(static_cast<int>(kProtocolSize) - 1);
    // The pass-through entry names the camera's word "path"; any other text goes as shown.
    CopyStringToBuffer(shown == QLatin1String(kPassThroughEntry) ? std::string("path") : shown.toStdString(), protocol);
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_SetRS485Info(CurrentCameraHandle(), address, protocol); });
    if (result == VARKEL_SUCCESS)
        ShowMessage(this, QStringLiteral("Success"));
    else
        ShowFailure(this, result);
}

void CSerialPortInfoDlg::OnConnect()
{
    // The handle must not be replaced under a running call: the worker takes any change of it for
    // a disconnect.
    if (busy_)
        return;
    DataExchange dx(this);
    int32_t tcpPort = 0;
    if (!dx.Leading<int32_t>(port_, tcpPort, 0, 65535).Ok())
        return;
    char address[kAddressSize] = {};
    varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_GetCameraConnectParameter(CurrentCameraHandle(), address, nullptr, nullptr, nullptr); });
    // Ends the address inside the buffer whatever the library wrote there.
    address[kAddressSize - 1] = '\0';
    // Bounded by the library's one-second connect limit; a failure is silent.
    const uintptr_t serial = VARKEL_ConnectSerialPort(address, tcpPort, kReceiveTimeoutSeconds);
    {
        // The connect is made before the lock is taken, so the mutex is not held while it blocks.
        // An older handle is closed before it is overwritten, or it would be lost. A failed
        // connect stores 0, which shows as disconnected.
        std::lock_guard lock(tunnel_->mutex);
        tunnel_->Disconnect();
        tunnel_->serial = serial;
    }
    ShowTunnelState();
}

void CSerialPortInfoDlg::OnDisconnect()
{
    {
        // A running call ends at once with "no answer"; its completion
        // shows nothing for a tunnel the user closed.
        std::lock_guard lock(tunnel_->mutex);
        tunnel_->Disconnect();
    }
    ShowTunnelState();
}

// During a call Disconnect stays live while Connect, Write and Read are greyed. After a disconnect
// under a call, Connect stays greyed until CallEnded clears busy_.
void CSerialPortInfoDlg::ShowTunnelState()
{
    uintptr_t serial = 0;
    {
        std::lock_guard lock(tunnel_->mutex);
        serial = tunnel_->serial;
    }
    const bool connected = serial != 0;
    connect_->setEnabled(!connected && !busy_);
    disconnect_->setEnabled(connected);
    write_->setEnabled(connected && !busy_);
    read_->setEnabled(connected && !busy_);
    writeData_->setEnabled(connected);
    readData_->setEnabled(connected);
}

void CSerialPortInfoDlg::OnWrite()
{
    // The text is taken here and copied into the lambda, because the worker must not touch
    // widgets.
    const std::string text = writeData_->text().left(kWriteChars).toStdString();
    RunTunnelCall(
        [text](uintptr_t serial, std::string&) {
            uint8_t buffer[kWriteSize] = {};
            const size_t length = std::min(text.size(), kWriteSize - 1);
            std::memcpy(buffer, text.data(), length);
            int32_t sent = 0;
            return VARKEL_WriteSerialData(serial, buffer, static_cast<int32_t>(length), &sent);
        },
        [this](VARKEL_RESULT result, const std::string&) {
            if (result == VARKEL_SUCCESS)
                ShowMessage(this, QStringLiteral("Success"));
            else
                ShowFailure(this, result);
        });
}

void CSerialPortInfoDlg::OnRead()
{
    RunTunnelCall(
        [](uintptr_t serial, std::string& text) {
            uint8_t buffer[kReadSize + 1] = {};
            int32_t length = 0;
            const VARKEL_RESULT result = VARKEL_ReadSerialData(serial, kReadSize, buffer, &length);
            // Shown as text: up to the first zero byte.
            text.assign(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), kReadSize));
            return result;
        },
        [this](VARKEL_RESULT result, const std::string& text) {
            // Latin-1 turns one byte into one character, so bytes above 127 are shown without
            // being decoded as UTF-8.
            readData_->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
            if (result != VARKEL_SUCCESS)
                ShowFailure(this, result);
        });
}

void CSerialPortInfoDlg::RunTunnelCall(std::function<VARKEL_RESULT(uintptr_t, std::string&)> call,
                                       std::function<void(VARKEL_RESULT, const std::string&)> done)
{
    uintptr_t serial = 0;
    {
        std::lock_guard lock(tunnel_->mutex);
        serial = tunnel_->serial;
    }
    // The busy test also protects the thread object: assigning to a std::thread that is still
    // joinable ends the program. busy_ is cleared after the join.
    if (busy_ || serial == 0)
        return;
    busy_ = true;
    ShowTunnelState();
    std::shared_ptr<Tunnel> tunnel = tunnel_;
    // Turns null when the dialog is destroyed. It is tested on the GUI thread, where the dialog
    // lives, so the dialog cannot vanish between the test and its use.
    QPointer<CSerialPortInfoDlg> self(this);
    // The lambda is mutable so that done can be moved on to the completion; in a const lambda the
    // move would be a copy.
    tunnel->worker = std::thread([tunnel, self, serial, call = std::move(call), done = std::move(done)]() mutable {
        std::string text;
        const VARKEL_RESULT result = call(serial, text);
        bool closed = false;
        {
            std::lock_guard lock(tunnel->mutex);
            // Tested after the call has returned: a call started on a handle finds 0 here if the
            // user disconnected meanwhile.
            closed = tunnel->serial != serial;
        }
        // Back on the GUI thread: join this worker, then show the result
        // when the dialog is still there and the user did not close the
        // tunnel under the call.
        varkel::programs::InvokeQueued(
            QCoreApplication::instance(),
            [tunnel, self, result, closed, text = std::move(text), done = std::move(done)] {
                // The join comes before the null test, so the thread is collected even when the
                // dialog is gone. It waits briefly at most, since queuing this completion was the
                // worker's last step.
                if (tunnel->worker.joinable())
                    tunnel->worker.join();
                if (self.isNull())
                    return;
                // Clears busy_ before done shows a message, so the controls are live again by
                // then.
                self->CallEnded();
                // A failure after a disconnect is dropped as its likely result; a call that
                // succeeded is still shown.
                if (!closed || result == VARKEL_SUCCESS)
                    done(result, text);
            });
    });
}

void CSerialPortInfoDlg::CallEnded()
{
    busy_ = false;
    ShowTunnelState();
}
