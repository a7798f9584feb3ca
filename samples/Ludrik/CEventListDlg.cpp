/*
 * Shows the camera's event records as two linked lists and sends changes back. Refresh reads the
 * records into held_, fills the event list and selects a row; that selection runs ShowEvent, which
 * fills the notification list and selects there, which in turn runs ShowNotification. The edits
 * and combos are thus filled from held_ and not by further camera reads. The add, delete and
 * modify handlers send one call and, when it is reported as done, go through Refresh again, so the
 * lists show what the camera holds and not what was typed.
 */
#include "CEventListDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "CAddEventNotifyDlg.h"
#include "CAddEventSetupDlg.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "LudrikControls.h"
#include "ResultTexts.h"
#include "WaitCursor.h"

using namespace ludrik;
using varkel::programkit::CopyStringToBuffer;
using varkel::programkit::DataExchange;
using varkel::programkit::FieldText;
using varkel::programkit::ShowMessage;
using varkel::programs::UnderWaitCursor;

namespace {

constexpr int kIdColumnWidth = 50;

// A report list with full-row selection: the id column and one that takes
// the rest of the width.
QTreeWidget* MakeList(QWidget* parent, int id, const char* idTitle, const char* textTitle)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::number(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels({QString::fromLatin1(idTitle), QString::fromLatin1(textTitle)});
    list->setColumnWidth(0, kIdColumnWidth);
    list->header()->setStretchLastSection(true);
    return list;
}

QTreeWidgetItem* AddRow(QTreeWidget* list, int32_t id, const QString& text)
{
    auto* row = new QTreeWidgetItem(list, {NumberString(id), text});
    // The id is also kept as a number in the row's data, so RowId does not depend on how the text
    // is formatted.
    row->setData(0, Qt::UserRole, id);
    return row;
}

int32_t RowId(const QTreeWidgetItem* row)
{
    return row->data(0, Qt::UserRole).toInt();
}

// Refresh uses this to give an event one row although the camera lists it once per notification.
bool Listed(const QTreeWidget* list, int32_t id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (RowId(list->topLevelItem(i)) == id)
            return true;
    }
    return false;
}

// Selects and focuses `row`, or row 0 when there is none to remember; the
// list's change handler shows it.
void SelectRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    // With no rows there is nothing to select, so the change handler does not run.
    if (list->topLevelItemCount() == 0)
        return;
    // Call this only after the signal blocker on the list has ended: currentItemChanged is what
    // fills the controls, and a blocked signal would leave them showing the previous record.
    list->setCurrentItem(row != nullptr ? row : list->topLevelItem(0));
    list->setFocus(Qt::OtherFocusReason);
}

// Takes the notification half out of a combined record, so that a change starts from the values
// the camera gave and fields the user left alone go back as they were.
ST_VARKEL_EVENT_NOTIFY_INFO NotifyPart(const ST_VARKEL_EVENT_SETUP_INFO& record)
{
    ST_VARKEL_EVENT_NOTIFY_INFO notify{};
    notify.nId = record.nId;
    CopyStringToBuffer(FieldText(record.notificationMethod), notify.notificationMethod);
    notify.outputIOPortID = record.outputIOPortID;
    notify.notificationInterval = record.notificationInterval;
    return notify;
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // The question contains texts from the camera; as plain text they are shown literally, where
    // automatic detection could take them for markup.
    box.setTextFormat(Qt::PlainText);
    // Only Yes counts as agreement; closing the box is taken as No.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

CEventListDlg::CEventListDlg(void* eventHandle, QWidget* parent) : QDialog(parent), eventHandle_(eventHandle)
{
    setWindowTitle(QStringLiteral("Event Setup Info List"));

    auto* eventGroup = new QGroupBox(QStringLiteral("Event Setup List"), this);
    events_ = MakeList(eventGroup, 1010, "eId", "eventType");
    eventType_ = MakeCombo(eventGroup, 1024, kEventTypes);
    inputPort_ = MakeCombo(eventGroup, 1025, kPortItems);
    eventId_ = MakeEdit(eventGroup, 1028);
    description_ = MakeEdit(eventGroup, 1029);
    QPushButton* addEvent = MakeButton(eventGroup, 1012, QStringLiteral("Add"));
    QPushButton* deleteEvent = MakeButton(eventGroup, 1013, QStringLiteral("Delete"));
    QPushButton* modifyEvent = MakeButton(eventGroup, 1011, QStringLiteral("Modify"));

    auto* notifyGroup = new QGroupBox(QStringLiteral("Notification List"), this);
    notifications_ = MakeList(notifyGroup, 1014, "nId", "notifyMethod");
    method_ = MakeCombo(notifyGroup, 1026, kNotificationMethods);
    outputPort_ = MakeCombo(notifyGroup, 1027, kPortItems);
    notifyId_ = MakeEdit(notifyGroup, 1030);
    interval_ = MakeEdit(notifyGroup, 1031);
    QPushButton* addNotification = MakeButton(notifyGroup, 1015, QStringLiteral("Add"));
    QPushButton* deleteNotification = MakeButton(notifyGroup, 1016, QStringLiteral("Delete"));
    QPushButton* modifyNotification = MakeButton(notifyGroup, 1017, QStringLiteral("Modify"));

    // Both groups share one arrangement: the list takes the spare height, the labelled controls
    // follow, and the buttons end the column.
    const auto fillGroup = [](QGroupBox* group, QTreeWidget* list,
                              std::initializer_list<std::pair<const char*, QWidget*>> rows,
                              std::initializer_list<QWidget*> buttons) {
        DialogLayout column(group);
        column.Grow(list);
        for (const auto& [label, control] : rows)
            column.Row(DialogLayout::kUnnamed, label, control);
        column.Line(nullptr, buttons);
    };
    fillGroup(eventGroup, events_,
              {{"event Type", eventType_}, {"inputIOPortID", inputPort_}, {"event ID", eventId_},
               {"eventDescription", description_}},
              {addEvent, deleteEvent, modifyEvent});
    fillGroup(notifyGroup, notifications_,
              {{"notificationMethod", method_}, {"outputIOPortID", outputPort_}, {"notificaion ID", notifyId_},
               {"notificationInterval", interval_}},
              {addNotification, deleteNotification, modifyNotification});

    DialogLayout form(this);
    form.Grow(eventGroup);
    form.Beside().Grow(notifyGroup);
    QPushButton* close = MakeButton(this, 1, QStringLiteral("Close"));
    form.ButtonRow({}, {close});

    // The signal also comes with a null row when the current one goes away, as when a list is
    // cleared; there is no id to show then.
    connect(events_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current != nullptr)
            ShowEvent(RowId(current));
    });
    connect(notifications_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current != nullptr)
            ShowNotification(RowId(current));
    });
    connect(addEvent, &QPushButton::clicked, this, &CEventListDlg::OnAddEvent);
    connect(deleteEvent, &QPushButton::clicked, this, &CEventListDlg::OnDeleteEvent);
    connect(modifyEvent, &QPushButton::clicked, this, &CEventListDlg::OnModifyEvent);
    connect(addNotification, &QPushButton::clicked, this, &CEventListDlg::OnAddNotification);
    connect(deleteNotification, &QPushButton::clicked, this, &CEventListDlg::OnDeleteNotification);
    connect(modifyNotification, &QPushButton::clicked, this, &CEventListDlg::OnModifyNotification);
    // Close accepts without sending anything, since each change was already sent by its own
    // button.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last: the first fill needs the controls, and it needs the connections above, because
    // selecting a row is what shows its details.
    OnInitDialog();
}

CEventListDlg::~CEventListDlg() = default;

void CEventListDlg::OnInitDialog()
{
    Refresh(-1, -1);
}

// Example: records (eId 1, nId 1), (eId 1, nId 2) and (eId 2, empty method) give the event rows 1
// and 2. Refresh(1, 2) selects event 1, whose notification rows are 1 and 2, and then notification
// 2. Refresh(-1, -1) stands for no wish and, with ids from 0 up, ends on the first row of both
// lists.
void CEventListDlg::Refresh(int32_t selectEventId, int32_t selectNotifyId)
{
    // Stored before any row is selected, because ShowEvent reads it from within the SelectRow call
    // at the end.
    pendingNotifyId_ = selectNotifyId;
    QTreeWidgetItem* remembered = nullptr;
    {
        // Clearing and filling would otherwise run ShowEvent while held_ and the rows do not match
        // yet.
        const QSignalBlocker quiet(events_);
        held_.clear();
        events_->clear();
        // Read off the UI thread; the list is filled after.
        UnderWaitCursor([this] {
            int32_t count = 0;
            VARKEL_Event_GetSetupCount(eventHandle_, &count); // a failed read lists nothing
            for (int32_t i = 0; i < count; ++i) {
                ST_VARKEL_EVENT_SETUP_INFO record{};
                // A record that cannot be read is left out and the remaining indexes are still
                // tried.
                if (VARKEL_Event_GetSetupInfo(eventHandle_, i, &record) == VARKEL_SUCCESS)
                    held_.push_back(record);
            }
        });
        // The first record of an event makes its row. Later records with the same eId only carry
        // further notifications, and they stay in held_ for ShowEvent.
        for (const ST_VARKEL_EVENT_SETUP_INFO& record : held_) {
            if (Listed(events_, record.eId))
                continue;
            QTreeWidgetItem* row = AddRow(events_, record.eId, FieldString(record.eventType));
            if (record.eId == selectEventId)
                remembered = row;
        }
    }
    // Without events no notification row may stay from a deleted one.
    if (events_->topLevelItemCount() == 0)
        notifications_->clear();
    // Done outside the block above, so that the blocker is gone and the selection reaches
    // ShowEvent.
    SelectRow(events_, remembered);
}

// One pass over held_ does two jobs: the first record of the event fills the event controls, and
// every record of it with a method adds a notification row.
void CEventListDlg::ShowEvent(int32_t eventId)
{
    QTreeWidgetItem* remembered = nullptr;
    {
        // Keeps ShowNotification from running for rows that are being removed or added; it runs
        // once, from SelectRow, when the list is complete.
        const QSignalBlocker quiet(notifications_);
        notifications_->clear();
        bool first = true;
        for (const ST_VARKEL_EVENT_SETUP_INFO& record : held_) {
            if (record.eId != eventId)
                continue;
            if (first) {
                first = false;
                eventId_->setText(NumberString(record.eId));
                SelectText(eventType_, FieldString(record.eventType));
                SelectOrNone(inputPort_, record.inputIOPortID);
                description_->setText(FieldString(record.eventDescription));
            }
            if (FieldText(record.notificationMethod).empty())
                continue; // the event has no notification
            QTreeWidgetItem* row = AddRow(notifications_, record.nId, FieldString(record.notificationMethod));
            if (record.nId == pendingNotifyId_)
                remembered = row;
        }
    }
    // For an event without notifications the list is empty and this does nothing.
    SelectRow(notifications_, remembered);
    // The wish holds for one fill only. When the user later clicks another event, its list starts
    // at the first row even if it has a notification with the same id.
    pendingNotifyId_ = -1;
}

// The lookup needs both ids: the notification row knows only its nId, so the event comes from the
// current row of the other list. The first matching record wins.
void CEventListDlg::ShowNotification(int32_t notifyId)
{
    const QTreeWidgetItem* eventRow = events_->currentItem();
    if (eventRow == nullptr)
        return;
    const int32_t eventId = RowId(eventRow);
    for (const ST_VARKEL_EVENT_SETUP_INFO& record : held_) {
        if (record.eId != eventId || record.nId != notifyId)
            continue;
        notifyId_->setText(NumberString(record.nId));
        SelectText(method_, FieldString(record.notificationMethod));
        SelectOrNone(outputPort_, record.outputIOPortID);
        interval_->setText(NumberString(record.notificationInterval));
        return;
    }
}

// Tells the user about a missing selection itself, so callers just return when they get no value.
std::optional<int32_t> CEventListDlg::SelectedId(QTreeWidget* list)
{
    const QTreeWidgetItem* row = list->currentItem();
    if (row == nullptr) {
        ShowMessage(this, QStringLiteral("Invalid selection"));
        return std::nullopt;
    }
    return RowId(row);
}

// With (1, 1) and (1, 2) held, HeldRecord(1) gives the first record and HeldRecord(1, 2) the
// second. The result is a copy the caller may edit; held_ changes only in Refresh.
ST_VARKEL_EVENT_SETUP_INFO CEventListDlg::HeldRecord(int32_t eventId, std::optional<int32_t> notifyId) const
{
    for (const ST_VARKEL_EVENT_SETUP_INFO& record : held_) {
        if (record.eId == eventId && (!notifyId || record.nId == *notifyId))
            return record;
    }
    return ST_VARKEL_EVENT_SETUP_INFO{};
}

void CEventListDlg::OnAddEvent()
{
    CAddEventSetupDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ST_VARKEL_EVENT_SETUP_INFO record = dialog.Record();
    // A failed call leaves the lists and the selection as they were. After a success the new event
    // is selected by its id, with no particular notification asked for.
    if (ReportResult(this, UnderWaitCursor([&] { return VARKEL_Event_AddSetupInfo(eventHandle_, record); })))
        Refresh(record.eId, -1);
}

void CEventListDlg::OnDeleteEvent()
{
    const std::optional<int32_t> eventId = SelectedId(events_);
    if (!eventId)
        return;
    // The deleted id cannot be selected again, so the refresh goes to the first row.
    if (ReportResult(this, UnderWaitCursor([&] { return VARKEL_Event_DeleteSetupInfo(eventHandle_, *eventId); })))
        Refresh(-1, -1);
}

void CEventListDlg::OnModifyEvent()
{
    const std::optional<int32_t> selected = SelectedId(events_);
    if (!selected)
        return;
    int32_t eventId = 0;
    DataExchange dx(this);
    // Read before the record is built: an entry that is not accepted ends the change with nothing
    // sent.
    dx.Integer(eventId_, eventId);
    if (!dx.Ok())
        return;
    // Starts from the first held record of the selected event, looked up by the row's id and not
    // by the one in the edit. Its notification fields are thus passed back as they were read.
    ST_VARKEL_EVENT_SETUP_INFO record = HeldRecord(*selected);
    record.eId = eventId;
    // A combo without a selection keeps the camera's value.
    if (ChosenIndex(eventType_) >= 0)
        CopyStringToBuffer(eventType_->currentText().toStdString(), record.eventType);
    if (ChosenIndex(inputPort_) >= 0)
        record.inputIOPortID = ChosenIndex(inputPort_);
    CopyStringToBuffer(description_->text().toStdString(), record.eventDescription);
    if (ReportResult(this, UnderWaitCursor([&] { return VARKEL_Event_SetSetupInfo(eventHandle_, record); })))
        Refresh(record.eId, -1);
}

void CEventListDlg::OnAddNotification()
{
    // The first notification of an event is added with no notification row.
    const std::optional<int32_t> eventId = SelectedId(events_);
    if (!eventId)
        return;
    // The event id was taken before the dialog opens; it names the event that receives the
    // notification, as the notification record has no field filled for it here.
    CAddEventNotifyDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ST_VARKEL_EVENT_NOTIFY_INFO notify = dialog.Record();
    // On success the same event is selected again, together with the notification just added.
    if (ReportResult(this,
                     UnderWaitCursor([&] { return VARKEL_Event_AddSetupNotify(eventHandle_, *eventId, notify); })))
        Refresh(*eventId, notify.nId);
}

void CEventListDlg::OnDeleteNotification()
{
    const std::optional<int32_t> eventId = SelectedId(events_);
    if (!eventId)
        return;
    // Both lists need a current row, because the camera is asked to delete by the pair of event id
    // and notification id.
    const std::optional<int32_t> notifyId = SelectedId(notifications_);
    if (!notifyId)
        return;
    // Serves only the wording of the question; the delete call goes by the two ids.
    const ST_VARKEL_EVENT_SETUP_INFO record = HeldRecord(*eventId, *notifyId);
    // The four texts go in through one arg call, which replaces the markers in a single pass. In
    // chained calls a camera text containing %3 would itself be replaced by a later one.
    const QString question = QStringLiteral("Delete Notification [nId = %1, method = %2] of Event [eId = %3, "
                                            "event Type  = %4] ? \n(event is not deleted.)")
                                 .arg(NumberString(record.nId), FieldString(record.notificationMethod),
                                      NumberString(record.eId), FieldString(record.eventType));
    if (!AskYesNo(this, question, QStringLiteral("Delete Notification")))
        return;
    if (ReportResult(this, UnderWaitCursor([&] {
                         return VARKEL_Event_DeleteSetupNotify(eventHandle_, *eventId, *notifyId);
                     })))
        Refresh(*eventId, -1);
}

void CEventListDlg::OnModifyNotification()
{
    const std::optional<int32_t> eventId = SelectedId(events_);
    if (!eventId)
        return;
    const std::optional<int32_t> selected = SelectedId(notifications_);
    if (!selected)
        return;
    int32_t notifyId = 0;
    int32_t interval = 0;
    DataExchange dx(this);
    dx.Integer(notifyId_, notifyId).Integer(interval_, interval);
    if (!dx.Ok())
        return;
    // The row's id finds the old values, and the edits then overwrite them. A combo without a
    // selection leaves its field as the camera gave it, such as a method that is not in the list.
    ST_VARKEL_EVENT_NOTIFY_INFO notify = NotifyPart(HeldRecord(*eventId, *selected));
    notify.nId = notifyId;
    if (ChosenIndex(method_) >= 0)
        CopyStringToBuffer(method_->currentText().toStdString(), notify.notificationMethod);
    if (ChosenIndex(outputPort_) >= 0)
        notify.outputIOPortID = ChosenIndex(outputPort_);
    notify.notificationInterval = interval;
    // The refresh asks for the id as entered, so a notification whose id was changed is still
    // found and selected.
    if (ReportResult(this,
                     UnderWaitCursor([&] { return VARKEL_Event_SetSetupNotify(eventHandle_, *eventId, notify); })))
        Refresh(*eventId, notify.nId);
}
