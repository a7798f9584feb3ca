/*
 * Shows and changes the camera's clock settings and its list of NTP servers. LoadTimeInfo reads
 * the settings into time_ and the servers into servers_, then fills the list so that list row n
 * stands for servers_[n]. ShowSelectedServer copies the chosen record into the edit fields, and
 * the server handlers copy the fields back into a local record, send it and load everything again.
 * That shared numbering is what lets a selected row serve as both vector index and camera index.
 */
#include "CTimeInfoDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "CTrellanApp.h"
#include "DataExchange.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// The Address column: the host name, or the IPv4 address (the IPv6 one when
// that is empty), by the server's format.
std::string_view ServerAddress(const ST_VARKEL_NTP_SERVER_INFO& server)
{
    // The result is a view and holds no text of its own, so it is to be used while the record
    // still exists, as LoadTimeInfo does within one pass of its loop.
    if (server.addressingFormatType == 1)
        return FieldText(server.hostName);
    if (server.addressingFormatType == 0) {
        std::string_view ipv4 = FieldText(server.ipAddress);
        return ipv4.empty() ? FieldText(server.ipv6Address) : ipv4;
    }
    // Any other format has no address to show, and LoadTimeInfo leaves the cell blank.
    return {};
}

// The longest address the record holds: a host name as the camera stores
// it, an IPv6 address in its 20-byte field.
constexpr int kServerAddressCharacters = 19;

} // namespace

// The order of the combo entries matters: position 0 is "NTP" in timeMode_ and "IP Address" in
// format_, matching the codes that LoadTimeInfo, ServerAddress and ShowSelectedServer compare
// with.
CTimeInfoDlg::CTimeInfoDlg(QWidget* parent)
    : QDialog(parent), timeMode_(MakeCombo(nullptr, 1140, {"NTP", "Manual"})), localTime_(Named(new QLineEdit, 1141)),
      timeZone_(Named(new QLineEdit, 1142)),
      list_(MakeList(1143, {{"index", 50, "000"},
                             {"ID", 50, "00000"},
                             {"Port", 50, "00000"},
                             {"Address", 180, varkel::programs::WidestText(kServerAddressCharacters)}})), add_(MakeButton("Add", 1167)),
      delete_(MakeButton("Delete", 1009)), modifyServer_(MakeButton("Modify", 1010)), id_(Named(new QLineEdit, 1145)),
      format_(MakeCombo(nullptr, 1144, {"IP Address", "Host Name"})), port_(Named(new QLineEdit, 1146)),
      ipAddress_(Named(new QLineEdit, 1147)), ipv6Address_(Named(new QLineEdit, 1148)),
      hostName_(Named(new QLineEdit, 1149))
{
    setWindowTitle(QStringLiteral("Time Info"));
    timeZone_->setReadOnly(true);
    id_->setReadOnly(true);

    DialogLayout form(this);
    DialogLayout time = form.Group("Time");
    time.Row(DialogLayout::kUnnamed, "Time Mode", timeMode_);
    time.Row(DialogLayout::kUnnamed, "Local Time", localTime_);
    time.Row(DialogLayout::kUnnamed, "Time Zone", timeZone_);
    auto* modifyTime = MakeButton("Modify", 1011);
    time.AtRight(1011, modifyTime);

    DialogLayout server = form.Group("NTP Server");
    server.Grow(list_);
    server.Line(nullptr, {add_, delete_});
    server.Row(DialogLayout::kUnnamed, "ID", id_);
    server.Row(DialogLayout::kUnnamed, "Format Type", format_);
    server.Row(DialogLayout::kUnnamed, "Port", port_);
    server.Row(DialogLayout::kUnnamed, "IP Address", ipAddress_);
    server.Row(DialogLayout::kUnnamed, "IP Address v6", ipv6Address_);
    server.Row(DialogLayout::kUnnamed, "Host name", hostName_);
    server.AtRight(DialogLayout::kUnnamed, modifyServer_);

    // A server's address and port are read whole.
    varkel::programs::WidenToValue(ipAddress_, varkel::programs::kWidestIPv4);
    varkel::programs::WidenToValue(ipv6Address_, varkel::programs::kWidestIPv6);
    varkel::programs::WidenToCharacters(hostName_, varkel::programs::kHostNameCharacters);
    varkel::programs::WidenToCharacters(port_, varkel::programs::kPortDigits);
    connect(list_, &QTreeWidget::itemClicked, this, &CTimeInfoDlg::ShowSelectedServer);
    connect(modifyTime, &QPushButton::clicked, this, &CTimeInfoDlg::OnModifyTime);
    connect(modifyServer_, &QPushButton::clicked, this, &CTimeInfoDlg::OnModifyServer);
    connect(add_, &QPushButton::clicked, this, &CTimeInfoDlg::OnAddServer);
    connect(delete_, &QPushButton::clicked, this, &CTimeInfoDlg::OnDeleteServer);
    // Comes last because it fills and enables controls that must already exist.
    LoadTimeInfo();
}

// Works in two reads: the settings first, then the servers. When the first fails it returns with
// an empty list and the edit fields as they were.
void CTimeInfoDlg::LoadTimeInfo()
{
    // The list always mirrors the records, also when the reading fails.
    servers_.clear();
    list_->clear();
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([this] { return VARKEL_GetTimeInfo(CurrentCameraHandle(), &time_); });
    if (!ReportRead(this, result))
        return;

    SelectComboItemByData(timeMode_, time_.timeMode, false);
    ShowText(localTime_, time_.localTime);
    ShowText(timeZone_, time_.timeZone);
    // Mode 0 is NTP. The server list, its buttons and the port can be used in that mode alone; the
    // remaining server fields are settled in ShowSelectedServer.
    const bool ntp = time_.timeMode == 0;
    for (QWidget* control : std::initializer_list<QWidget*>{list_, add_, delete_, modifyServer_, port_})
        control->setEnabled(ntp);
    if (!ntp) {
        hostName_->setEnabled(false);
        SelectOrNone(format_, -1);
        format_->setEnabled(false);
    }

    // The servers are read off the UI thread; the list is filled after.
    const VARKEL_RESULT failure = varkel::programs::UnderWaitCursor([this] {
        const int32_t count = VARKEL_GetTimeNTPServerCount(CurrentCameraHandle());
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_NTP_SERVER_INFO server{};
            // The first failure ends the reading, but the servers read so far stay. With three
            // servers and a failure at i = 2, two rows are listed and the failure is reported
            // after them.
            if (const VARKEL_RESULT code = VARKEL_GetTimeNTPServerInfo(CurrentCameraHandle(), i, &server); code != 0)
                return code;
            servers_.push_back(server);
        }
        // Spelled out as VARKEL_RESULT because both returns of the lambda must deduce the same
        // type.
        return VARKEL_RESULT{0};
    });
    for (size_t i = 0; i < servers_.size(); ++i) {
        const ST_VARKEL_NTP_SERVER_INFO& server = servers_[i];
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::number(i + 1));
        item->setText(1, FieldString(server.id));
        // A port the camera did not report leaves its cell blank instead of showing a placeholder
        // number.
        if (!IsNotReported(server.portNo))
            item->setText(2, QString::number(server.portNo));
        const std::string_view address = ServerAddress(server);
        if (!address.empty())
            item->setText(3, Utf8String(address));
    }
    if (failure != 0)
        ShowFailure(this, failure);
    SetSelectionMark(list_, 0);
    // Called directly because itemClicked comes from the mouse, not from a selection set in code.
    ShowSelectedServer();
}

// With no usable selection the fields keep what they show.
void CTimeInfoDlg::ShowSelectedServer()
{
    const int row = SelectedRecord(list_, servers_.size());
    if (row < 0)
        return;
    const auto& server = servers_[static_cast<size_t>(row)];
    ShowText(id_, server.id);
    SelectComboItemByData(format_, server.addressingFormatType, false);
    SetEditNumber(port_, server.portNo);
    ShowText(hostName_, server.hostName);
    ShowText(ipAddress_, server.ipAddress);
    ShowText(ipv6Address_, server.ipv6Address);
    // The format decides which address fields can be edited: type 0 empties the host name, type 1
    // empties both IP fields, and any other type empties all three.
    if (server.addressingFormatType == 0) {
        EmptyAndDisable(hostName_);
        ShowText(ipAddress_, server.ipAddress);
        ShowText(ipv6Address_, server.ipv6Address);
    } else if (server.addressingFormatType == 1) {
        ShowText(hostName_, server.hostName);
        EmptyAndDisable(ipAddress_);
        EmptyAndDisable(ipv6Address_);
    } else {
        EmptyAndDisable(hostName_);
        EmptyAndDisable(ipAddress_);
        EmptyAndDisable(ipv6Address_);
    }
    // Stands last so that manual mode overrules whatever the branches above enabled. It looks at
    // the combo box, not at time_, so a mode chosen but not yet sent counts too.
    if (timeMode_->currentIndex() == 1) {
        for (QWidget* control : std::initializer_list<QWidget*>{id_, format_, port_, hostName_, ipAddress_, ipv6Address_})
            control->setEnabled(false);
    }
}

// Edits a copy, so time_ keeps the values last read from the camera even when the camera refuses
// the change.
void CTimeInfoDlg::OnModifyTime()
{
    ST_VARKEL_TIME_INFO time = time_;
    // A mode the camera did not report is sent back untouched instead of being replaced by the
    // combo's position.
    if (!IsNotReported(time.timeMode))
        time.timeMode = ChosenIndexOr(timeMode_, time.timeMode);
    TakeText(time.localTime, localTime_);
    TakeText(time.timeZone, timeZone_);
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_SetTimeInfo(CurrentCameraHandle(), time); });
    ReportChange(this, result);
}

// Fields are written into the record even when the port is refused, so callers pass a local copy
// and drop it on false; servers_ is not affected.
bool CTimeInfoDlg::TakeServerEdits(ST_VARKEL_NTP_SERVER_INFO& server)
{
    if (!IsNotReported(server.addressingFormatType))
        server.addressingFormatType = ChosenIndexOr(format_, server.addressingFormatType);
    DataExchange dx(this);
    server.portNo = dx.Reported(port_, server.portNo);
    TakeText(server.hostName, hostName_);
    TakeText(server.ipAddress, ipAddress_);
    TakeIPv6Text(server.ipv6Address, ipv6Address_);
    return dx.Ok();
}

void CTimeInfoDlg::OnModifyServer()
{
    const int row = SelectedRecord(list_, servers_.size());
    if (row < 0)
        return;
    ST_VARKEL_NTP_SERVER_INFO server = servers_[static_cast<size_t>(row)];
    if (!TakeServerEdits(server))
        return;
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_SetTimeNTPServerInfo(CurrentCameraHandle(), server); });
    ReportChange(this, result);
    // Reads again after a failed change as well, which puts the camera's real values back into the
    // fields.
    LoadTimeInfo();
}

void CTimeInfoDlg::OnAddServer()
{
    // Starts from a new record and not from the selected one, so adding needs no selection, yet
    // the values come from the same edit fields.
    ST_VARKEL_NTP_SERVER_INFO server = NewListItem(servers_);
    if (!TakeServerEdits(server))
        return;
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_AddTimeNTPServerInfo(CurrentCameraHandle(), server); });
    ReportChange(this, result);
    LoadTimeInfo();
}

void CTimeInfoDlg::OnDeleteServer()
{
    const int row = SelectedRecord(list_, servers_.size());
    if (row < 0)
        return;
    // The camera is given the zero-based row, the same index the record was read with. The server
    // listed as "3" is deleted as 2.
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_DeleteTimeNTPServerInfo(CurrentCameraHandle(), row); });
    ReportChange(this, result);
    LoadTimeInfo();
}
