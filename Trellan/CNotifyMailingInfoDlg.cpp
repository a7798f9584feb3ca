/*
 * Edits the camera's notification mail: one shared format record, and a list of mailing entries
 * with their SMTP and POP server fields. Load reads the format into notify_ and the entries into
 * entries_, builds a table row for each entry, and has ShowSelected copy the selected one into the
 * fields. The handlers go the other way: they copy a record, lay the controls over it and send it.
 * Changing, adding or deleting an entry ends in a new Load, while changing the format does not.
 * Table rows and entries_ share their order, and SelectedEntry turns the current row into an index
 * for both.
 */
#include "CNotifyMailingInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "SettingsFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <string>
#include <utility>

using namespace varkel::programkit;

namespace {

// The mailing entries the list shows without scrolling.
constexpr int kListedRows = 5;
// The subject shown this wide in the narrow format column; the mail
// addresses show whole.
constexpr int kFormatTextCharacters = 24;

// 1 checked, 0 cleared, anything else (not reported) cleared and greyed.
void ShowBoolean(QCheckBox* box, uint16_t value)
{
    box->setChecked(value == 1);
    box->setEnabled(value == 0 || value == 1);
}

// The counterpart of ShowBoolean: a value not reported, whose box is greyed, goes back as it came
// instead of turning into 0.
void ReadBoolean(const QCheckBox* box, uint16_t& value)
{
    if (!IsNotReported(value))
        value = box->isChecked() ? 1 : 0;
}

// The chosen index is itself the stored value, so the item order set in OnInitDialog has to match
// the record's numbering.
void ReadIndex(const QComboBox* list, uint16_t& value)
{
    if (!IsNotReported(value))
        value = ChosenIndexOr(list, value);
}

// The address a list row shows: the host name for host-name addressing,
// else the IPv4 address, or the IPv6 one when there is no IPv4 address.
QString ListedAddress(uint16_t format, std::string_view host, std::string_view ipv4, std::string_view ipv6)
{
    // A format other than 0 picks the host name even when it is empty; the step from IPv4 to IPv6
    // applies to format 0 alone.
    const std::string_view shown = format != 0 ? host : !ipv4.empty() ? ipv4 : ipv6;
    return QString::fromStdString(std::string(shown));
}

} // namespace

CNotifyMailingInfoDlg::CNotifyMailingInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Notification Mailing Info"));
    DialogLayout form(this);
    DialogLayout format = form.Group("EMail Format");
    sender_ = format.Edit(1375, "Sender Email Address");
    receiver_ = format.Edit(1376, "Receiver Email Address");
    subject_ = format.Edit(1377, "Subject");
    // These boxes are made by hand because they go into one Stack with the button. They are named
    // through IdName, like the Modify button below.
    const auto check = [this](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setObjectName(DialogLayout::IdName(id));
        return box;
    };
    attachVideoUrl_ = check(1378, "Enable Attach Video URL");
    attachSnapShot_ = check(1379, "Enable Attach SnapShot");
    attachVideoClip_ = check(1380, "Enable Attach Video Clip");
    auto* modifyFormat = new QPushButton(QStringLiteral("Modify"), this);
    modifyFormat->setObjectName(DialogLayout::IdName(1022));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press Modify
    // while the user is typing.
    modifyFormat->setAutoDefault(false);
    // On one line where the screen is too short for the dialog: the
    // server's fields beside the list below take their height whole.
    format.Stack({attachVideoUrl_, attachSnapShot_, attachVideoClip_, modifyFormat});
    for (QLineEdit* text : {sender_, receiver_})
        varkel::programs::WidenToCharacters(text, varkel::programs::kEmailCharacters);
    varkel::programs::WidenToCharacters(subject_, kFormatTextCharacters);

    // Below the format, the entry's fields beside its list: the dialog fits
    // a 1366x768 screen with several rows of the list in view.
    DialogLayout mailing = form.Group("Mailing Notification");
    // The four columns are matched by the labels, the starting widths, the width samples and the
    // cells built in Load; a new column has to be added to each.
    list_ = new QTableWidget(0, 4, this);
    list_->setHorizontalHeaderLabels({QStringLiteral("Index"), QStringLiteral("ID"), QStringLiteral("Address"),
                                      QStringLiteral("POP Server")});
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are for display; an entry is changed through the fields beside the table.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    int column = 0;
    for (int width : {50, 50, 150, 150})
        list_->setColumnWidth(column++, width);
    varkel::programs::WidenColumnsToValues(
        list_, {QStringLiteral("000"), QStringLiteral("00000"), QString::fromLatin1(varkel::programs::kWidestIPv6In30),
                QString::fromLatin1(varkel::programs::kWidestIPv6In30)});
    // Header, five rows and the frame at top and bottom. With a header of 24, rows of 30 and a
    // frame of 1 pixel that makes 24 + 150 + 2 = 176.
    list_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() +
                            kListedRows * list_->verticalHeader()->defaultSectionSize() + 2 * list_->frameWidth());
    mailing.Row(1374, nullptr, list_);
    QPushButton* add = mailing.Button(1020, "Add");
    QPushButton* remove = mailing.Button(236, "Delete");
    id_ = mailing.ReadOnlyEdit(1163, "ID");
    authentication_ = mailing.Combo(1381, "Authentication Mode");
    addressing_ = mailing.Combo(1364, "Addressing Format");
    DialogLayout server = mailing.Beside();
    hostName_ = server.Edit(1366, "Host Name");
    ipAddress_ = server.Edit(1356, "IP Address");
    ipv6Address_ = server.Edit(1136, "IP Address V6");
    port_ = server.Edit(1014, "SMTP Port");
    popAddressing_ = server.Combo(1382, "POP Addressing Format");
    popHostName_ = server.Edit(1383, "POP Server Host Name");
    popIpAddress_ = server.Edit(1384, "POP Server IP Address");
    popIpv6Address_ = server.Edit(1385, "POP Server IP Address V6");
    accountName_ = server.Edit(1386, "SMTP Account Name");
    password_ = server.Edit(1165, "Password");
    // The mask affects the display alone: text() still returns the real password, which
    // ReadEntryControls puts into the record.
    password_->setEchoMode(QLineEdit::Password);
    QPushButton* modifyEntry = server.Button(1021, "Modify");
    // Host names and addresses are read whole; a host name is no longer
    // than its field holds.
    using varkel::programs::WidenToValue;
    for (auto [host, field] : {std::pair{hostName_, sizeof(ST_VARKEL_NOTIFICATION_MAILING_INFO::hostName)},
                               std::pair{popHostName_, sizeof(ST_VARKEL_NOTIFICATION_MAILING_INFO::popServerHostName)}}) {
        // One byte is kept for the terminating null, so a field of 64 bytes would accept 63
        // characters. sizeof on the member needs no object, and the limit follows the record if
        // its size changes.
        host->setMaxLength(static_cast<int>(field) - 1);
        varkel::programs::WidenToCharacters(host, varkel::programs::kHostNameCharacters);
    }
    for (QLineEdit* v4 : {ipAddress_, popIpAddress_})
        WidenToValue(v4, varkel::programs::kWidestIPv4);
    for (QLineEdit* v6 : {ipv6Address_, popIpv6Address_})
        WidenToValue(v6, varkel::programs::kWidestIPv6);
    varkel::programs::WidenToCharacters(port_, varkel::programs::kPortDigits);
    form.OkCancel();

    connect(modifyFormat, &QPushButton::clicked, this, &CNotifyMailingInfoDlg::OnModifyFormat);
    connect(modifyEntry, &QPushButton::clicked, this, &CNotifyMailingInfoDlg::OnModifyEntry);
    connect(add, &QPushButton::clicked, this, &CNotifyMailingInfoDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CNotifyMailingInfoDlg::OnDelete);
    // The clicked row and column are dropped; ShowSelected asks the table for its current row.
    connect(list_, &QTableWidget::cellClicked, this, [this] { ShowSelected(); });
    // Stays last, since it fills the combos and the table created above.
    OnInitDialog();
}

void CNotifyMailingInfoDlg::OnInitDialog()
{
    // The position of an item is the value written to the record: none 0, SMTP 1, POP/SMTP 2. In
    // the two addressing lists IP Address is 0 and Host Name 1, which agrees with the test in
    // ListedAddress. The items have to be in place before Load selects among them.
    authentication_->addItems({QStringLiteral("none"), QStringLiteral("SMTP"), QStringLiteral("POP/SMTP")});
    for (QComboBox* list : {addressing_, popAddressing_})
        list->addItems({QStringLiteral("IP Address"), QStringLiteral("Host Name")});
    Load();
}

void CNotifyMailingInfoDlg::Load()
{
    // The format and the mailing list are read independently: if this read fails, the format
    // fields stay as they are and the entries are still loaded.
    if (ReportRead(this, varkel::programs::UnderWaitCursor(
                             [&] { return VARKEL_GetNotificationInfo(CurrentCameraHandle(), &notify_); }))) {
        ShowText(sender_, notify_.senderEmailAddress);
        ShowText(receiver_, notify_.receiverEmailAddress);
        ShowText(subject_, notify_.subject);
        ShowBoolean(attachVideoUrl_, notify_.attachedVideoURLEnabled);
        ShowBoolean(attachSnapShot_, notify_.attachedSnapShotEnabled);
        ShowBoolean(attachVideoClip_, notify_.attachedVideoClipEnabled);
    }
    // Rows and records are cleared together, so that SelectedEntry cannot lead from an old row to
    // a new record.
    list_->setRowCount(0);
    entries_.clear();
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetNotificationMailingCount(CurrentCameraHandle()); });
    // A count of zero or below leaves the table empty.
    for (int32_t e = 0; e < count; ++e) {
        ST_VARKEL_NOTIFICATION_MAILING_INFO entry{};
        // The first failed read ends the loop. The entries before it stay listed, and since a
        // record and its row are added in the same pass, row e still belongs to entries_[e].
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetNotificationMailingInfo(CurrentCameraHandle(), e, &entry); })))
            break;
        entries_.push_back(entry);
        const QString cells[] = {
            QString::number(e + 1),
            QString::fromStdString(std::string(FieldText(entry.id))),
            ListedAddress(entry.addressingFormatType, FieldText(entry.hostName), FieldText(entry.ipAddress),
                          FieldText(entry.ipv6Address)),
            ListedAddress(entry.popAddressingFormatType, FieldText(entry.popServerHostName),
                          FieldText(entry.popServerIPAddress), FieldText(entry.popServerIPv6Address)),
        };
        // The row has to exist before setItem can place anything in it. The table takes ownership
        // of the items.
        list_->insertRow(e);
        for (int c = 0; c < 4; ++c)
            list_->setItem(e, c, new QTableWidgetItem(cells[c]));
    }
    // Selecting in code does not emit cellClicked, so the fields are filled by the call below.
    // After each reload the first entry is the selected one.
    if (list_->rowCount() > 0)
        list_->selectRow(0);
    ShowSelected();
}

int CNotifyMailingInfoDlg::SelectedEntry() const
{
    // A table with rows but no current one reports -1, which is raised to 0, the first entry. An
    // empty table gives -1, the callers' sign to do nothing.
    const int row = list_->rowCount() > 0 ? std::max(list_->currentRow(), 0) : -1;
    return row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

// Without an entry the fields keep their contents, so after the last entry is deleted its values
// are still there for an Add.
void CNotifyMailingInfoDlg::ShowSelected()
{
    const int row = SelectedEntry();
    if (row < 0)
        return;
    const ST_VARKEL_NOTIFICATION_MAILING_INFO& entry = entries_[row];
    SelectComboItemByData(authentication_, entry.authenticationMode, false);
    SelectComboItemByData(addressing_, entry.addressingFormatType, false);
    SelectComboItemByData(popAddressing_, entry.popAddressingFormatType, false);
    ShowText(id_, entry.id);
    ShowText(hostName_, entry.hostName);
    ShowText(ipAddress_, entry.ipAddress);
    ShowText(ipv6Address_, entry.ipv6Address);
    ShowText(popHostName_, entry.popServerHostName);
    ShowText(popIpAddress_, entry.popServerIPAddress);
    ShowText(popIpv6Address_, entry.popServerIPv6Address);
    ShowText(accountName_, entry.accountName);
    ShowText(password_, entry.password);
    SetEditNumber(port_, entry.portNo);
}

// Returns false when the port number was refused. By then the other fields have already been
// overwritten, so callers pass a copy and drop it on false. The id is not read from the controls:
// a modified entry keeps its own, and OnAdd sets a new one.
bool CNotifyMailingInfoDlg::ReadEntryControls(ST_VARKEL_NOTIFICATION_MAILING_INFO& entry)
{
    ReadIndex(authentication_, entry.authenticationMode);
    ReadIndex(addressing_, entry.addressingFormatType);
    ReadIndex(popAddressing_, entry.popAddressingFormatType);
    TakeText(entry.hostName, hostName_);
    TakeText(entry.ipAddress, ipAddress_);
    TakeIPv6Text(entry.ipv6Address, ipv6Address_);
    TakeText(entry.popServerHostName, popHostName_);
    TakeText(entry.popServerIPAddress, popIpAddress_);
    TakeIPv6Text(entry.popServerIPv6Address, popIpv6Address_);
    TakeText(entry.accountName, accountName_);
    TakeText(entry.password, password_);
    DataExchange dx(this);
    entry.portNo = dx.Reported(port_, entry.portNo);
    return dx.Ok();
}

void CNotifyMailingInfoDlg::OnModifyFormat()
{
    // notify_ is not updated and nothing is read back here, so it holds the last read until the
    // next Load.
    ST_VARKEL_NOTIFICATION_INFO notify = notify_;
    TakeText(notify.senderEmailAddress, sender_);
    TakeText(notify.receiverEmailAddress, receiver_);
    TakeText(notify.subject, subject_);
    ReadBoolean(attachVideoUrl_, notify.attachedVideoURLEnabled);
    ReadBoolean(attachSnapShot_, notify.attachedSnapShotEnabled);
    ReadBoolean(attachVideoClip_, notify.attachedVideoClipEnabled);
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetNotificationInfo(CurrentCameraHandle(), notify); }));
}

void CNotifyMailingInfoDlg::OnModifyEntry()
{
    const int row = SelectedEntry();
    if (row < 0)
        return;
    // The copy brings along the entry's id and the values that were not reported, which the
    // controls cannot supply.
    ST_VARKEL_NOTIFICATION_MAILING_INFO entry = entries_[row];
    if (!ReadEntryControls(entry))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetNotificationMailingInfo(CurrentCameraHandle(), entry); }));
    // Runs whether or not the change succeeded. It refills the format fields as well, so text
    // typed there but not yet sent is replaced when that read succeeds.
    Load();
}

void CNotifyMailingInfoDlg::OnAdd()
{
    // The first entry serves as the pattern, so its values that were not reported stay so in the
    // new one. With no entries the pattern is zeroed, and its number fields count as reported and
    // take what the controls hold.
    ST_VARKEL_NOTIFICATION_MAILING_INFO entry = entries_.empty() ? ST_VARKEL_NOTIFICATION_MAILING_INFO{} : entries_[0];
    std::vector<std::string> ids;
    for (const auto& e : entries_)
        ids.emplace_back(FieldText(e.id));
    // Replaces the id copied from the pattern; without this the new entry would go out under the
    // id of the first. The ids of all loaded entries are collected first so that the new one can
    // avoid them.
    CopyStringToBuffer(varkel::trellan::NextFreeId(ids), entry.id);
    if (!ReadEntryControls(entry))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_AddNotificationMailingInfo(CurrentCameraHandle(), entry); }));
    Load();
}

void CNotifyMailingInfoDlg::OnDelete()
{
    const int row = SelectedEntry();
    if (row < 0)
        return;
    // The entry is named by its zero-based position, the one Load read it from, while a change
    // sends the whole record. The positions of later entries can shift after a delete, so Load
    // reads the list again.
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_DeleteNotificationMailingInfo(CurrentCameraHandle(), row); }));
    Load();
}
