/*
 * Edits the camera's event triggers and their notifications through a two-level tree and the
 * controls for its current item. ReloadTree reads the camera, holds the triggers in triggers_ and
 * gives the tree items their indexes, which Selected turns back into a trigger and notification
 * number. Notification records are not held: the methods that need one read it again by index.
 * Changes sent to the camera end in ChangeDone, which reloads the tree so that items and indexes
 * match the camera again.
 */
#include "CEventTriggerInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "SettingsFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <array>
#include <string>

using namespace varkel::programkit;

namespace {

// A word's position is the code in a trigger's eventType, so the order is fixed: IO is 0,
// raidfailure 3, overheat 9.
constexpr std::array<const char*, 10> kEventTypes = {"IO",  "VMD",       "videoloss", "raidfailure", "recordingfailure",
                                                     "badvideo", "POS", "analytics", "fanfailure", "overheat"};
// Positions are the codes of notificationMethod in the same way, from email as 0 to FTP as 5.
constexpr std::array<const char*, 6> kMethods = {"email", "IM", "IO", "syslog", "HTTP", "FTP"};
// A description as its 30-byte record field holds it.
constexpr int kDescriptionCharacters = 29;

// The code comes from the camera and may lie past the table: with ten event types, 9 gives
// "overheat" and 10 gives "none".
template <size_t N>
QString Word(const std::array<const char*, N>& words, uint16_t value)
{
    return QString::fromLatin1(value < N ? words[value] : "none");
}

// A string_view carries a length and need not end in a null character, hence the std::string in
// between. fromStdString takes the bytes as UTF-8.
QString Text(std::string_view text)
{
    return QString::fromStdString(std::string(text));
}

// Unchecks a radio button of an exclusive group.
void Clear(QRadioButton* radio)
{
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted for the one call and then restored.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

} // namespace

// The tree is connected before it is filled, yet the first fill does not run the handler through
// the signal: ReloadTree blocks the tree's signals and calls OnSelchangedTree itself.
CEventTriggerInfoDlg::CEventTriggerInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Event Trigger Info"));
    DialogLayout form(this);
    DialogLayout list = form.Group("Event Trigger");
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    // A trigger's label at its longest: a type's longest name and the
    // description as its record holds it.
    varkel::programs::WidenColumnsToValues(
        tree_, {QStringLiteral("[000] recordingfailure (%1)").arg(varkel::programs::WidestText(kDescriptionCharacters))});
    list.Row(1223, nullptr, tree_);
    QPushButton* addTrigger = list.Button(1020, "Add Trigger");
    QPushButton* deleteTrigger = list.Button(236, "Delete Trigger");
    QPushButton* addNotification = list.Button(1021, "Add Notification");
    QPushButton* deleteNotification = list.Button(237, "Delete Notification");

    DialogLayout trigger = form.Group("Trigger");
    description_ = trigger.Edit(1227, "Event Description");
    eventType_ = trigger.Combo(1014, "Event Type");
    inputId_ = trigger.Edit(1220, "IO Input ID");
    eventInterval_ = trigger.Edit(1218, "event interval, second(s)");
    QPushButton* modifyTrigger = trigger.Button(1018, "Modify Trigger");

    // The notification beside the list and the trigger: the dialog fits a
    // 1366x768 screen.
    DialogLayout notification = form.Beside().Group("Notification of Trigger");
    method_ = notification.Combo(1015, "Method");
    outputId_ = notification.Edit(1221, "IO Output ID");
    DialogLayout recurrence = notification.Group("Recurrence");
    beginning_ = recurrence.Radio(1224, "beginning");
    beginningAndEnd_ = recurrence.Radio(1225, "beginning and end");
    recurring_ = recurrence.Radio(1226, "recurring");
    notifyInterval_ = recurrence.Edit(1222, "interval, millisecond(s)");
    QPushButton* modifyNotification = recurrence.Button(1525, "Modify Notification");
    form.OkCancel();

    connect(tree_, &QTreeWidget::currentItemChanged, this, &CEventTriggerInfoDlg::OnSelchangedTree);
    connect(addTrigger, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnAddTrigger);
    connect(deleteTrigger, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnDeleteTrigger);
    connect(modifyTrigger, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnModifyTrigger);
    connect(addNotification, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnAddNotification);
    connect(deleteNotification, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnDeleteNotification);
    connect(modifyNotification, &QPushButton::clicked, this, &CEventTriggerInfoDlg::OnModifyNotification);
    OnInitDialog();
}

void CEventTriggerInfoDlg::OnInitDialog()
{
    // The combos need their words before ReloadTree, which ends by selecting entries in them.
    Fill(eventType_, kEventTypes);
    Fill(method_, kMethods);
    ReloadTree();
}

// Runs at opening and after a change was sent. The first trigger becomes the current item,
// whatever was current before.
void CEventTriggerInfoDlg::ReloadTree()
{
    {
        // Clearing the tree and setting its current item would emit currentItemChanged and start
        // camera reads while triggers_ is still being rebuilt. The inner scope ends the blocking
        // before the call at the bottom.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        triggers_.clear();
        const int32_t count =
            varkel::programs::UnderWaitCursor([&] { return VARKEL_GetEventTriggerCount(CurrentCameraHandle()); });
        // A trigger that cannot be read ends the list, so the rows present have the indexes 0, 1,
        // 2 and so on without a gap.
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_EVENT_TRIGGER_INFO trigger{};
            if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                      [&] { return VARKEL_GetEventTriggerInfo(CurrentCameraHandle(), i, &trigger); })))
                break;
            triggers_.push_back(trigger);
            auto* root = new QTreeWidgetItem(tree_);
            // An id of 001 with type 1 and description Door reads "[001] VMD (Door)". The three
            // texts go into one arg call, so a percent sign with a digit in a description is not
            // taken for a placeholder.
            root->setText(0, QStringLiteral("[%1] %2 (%3)")
                                 .arg(Text(FieldText(trigger.id)), Word(kEventTypes, trigger.eventType),
                                      Text(FieldText(trigger.eventDescription))));
            // The same number serves as index into triggers_ and as the trigger's index in calls
            // to the camera.
            root->setData(0, Qt::UserRole, i);
            const int32_t notifications = varkel::programs::UnderWaitCursor(
                [&] { return VARKEL_GetEventTriggerNotifyCount(CurrentCameraHandle(), i); });
            // A failure here ends the notifications of this trigger; the outer loop goes on to the
            // next one.
            for (int32_t j = 0; j < notifications; ++j) {
                ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notify{};
                if (!ReportRead(this, varkel::programs::UnderWaitCursor([&] {
                                    return VARKEL_GetEventTriggerNotifyInfo(CurrentCameraHandle(), i, j, &notify);
                                })))
                    break;
                auto* child = new QTreeWidgetItem(root);
                child->setText(0, QStringLiteral("[%1] %2").arg(Text(FieldText(notify.id)),
                                                                Word(kMethods, notify.notificationMethod)));
                child->setData(0, Qt::UserRole, j);
            }
            root->setExpanded(true);
        }
        if (tree_->topLevelItemCount() > 0)
            tree_->setCurrentItem(tree_->topLevelItem(0));
    }
    // The signal was blocked above, so the controls are filled by this call. With an empty tree it
    // finds no selection and leaves them alone.
    OnSelchangedTree();
}

// A trigger item counts as a choice of its first notification, number 0, with notificationItem
// false to tell the cases apart. The second notification under the third trigger gives trigger 2,
// notification 1. There is no result without a current item or when the index lies outside
// triggers_.
std::optional<CEventTriggerInfoDlg::Selection> CEventTriggerInfoDlg::Selected() const
{
    QTreeWidgetItem* item = tree_->currentItem();
    if (item == nullptr)
        return std::nullopt;
    QTreeWidgetItem* parent = item->parent();
    Selection s{};
    s.notificationItem = parent != nullptr;
    s.notification = parent != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
    // The trigger's index is stored on the top-level item, so a notification has to ask its parent
    // for it.
    s.trigger = (parent != nullptr ? parent : item)->data(0, Qt::UserRole).toInt();
    if (s.trigger < 0 || s.trigger >= static_cast<int>(triggers_.size()))
        return std::nullopt;
    return s;
}

// Combines two sources: the trigger comes from the held copy, the notification is read from the
// camera at this moment.
void CEventTriggerInfoDlg::OnSelchangedTree()
{
    const std::optional<Selection> s = Selected();
    if (!s)
        return;
    // A trigger without notifications leaves every control as it was.
    if (s->notification >= varkel::programs::UnderWaitCursor(
                               [&] { return VARKEL_GetEventTriggerNotifyCount(CurrentCameraHandle(), s->trigger); }))
        return;
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notify{};
    // The read precedes the first change to a control, so a failure leaves the previous values
    // standing together.
    if (!ReportRead(this, varkel::programs::UnderWaitCursor([&] {
                        return VARKEL_GetEventTriggerNotifyInfo(CurrentCameraHandle(), s->trigger, s->notification,
                                                                &notify);
                    })))
        return;
    const ST_VARKEL_EVENT_TRIGGER_INFO& trigger = triggers_[s->trigger];
    ShowText(description_, trigger.eventDescription);
    ShowText(inputId_, trigger.inputIOPortID);
    SelectComboItemByData(eventType_, trigger.eventType, false);
    SetEditNumber(eventInterval_, trigger.intervalBetweenEvents);

    SelectComboItemByData(method_, notify.notificationMethod, false);
    ShowText(outputId_, notify.outputIOPortID);
    SetEditNumber(notifyInterval_, notify.notificationInterval);

    // Starting from enabled and unchecked buttons undoes an earlier default case, and leaves none
    // checked if the code below is unknown.
    for (QRadioButton* radio : {beginning_, beginningAndEnd_, recurring_}) {
        radio->setEnabled(true);
        Clear(radio);
    }
    // The codes are the ones ReadNotificationControls writes back, so both places must agree on 0,
    // 1 and 2.
    switch (notify.notificationRecurrence) {
    case 0:
        beginning_->setChecked(true);
        notifyInterval_->setEnabled(false);
        break;
    case 1:
        beginningAndEnd_->setChecked(true);
        notifyInterval_->setEnabled(false);
        break;
    case 2:
        recurring_->setChecked(true);
        break;
    // An unknown code locks the buttons with none checked; ReadNotificationControls then finds no
    // choice and keeps the code as it was.
    default:
        for (QRadioButton* radio : {beginning_, beginningAndEnd_, recurring_})
            radio->setEnabled(false);
    }
}

std::vector<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> CEventTriggerInfoDlg::ReadNotifications(int trigger) const
{
    const int32_t count = varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_GetEventTriggerNotifyCount(CurrentCameraHandle(), trigger); });
    // A negative count is raised to 0 before the cast, which would otherwise turn it into an
    // enormous size. The loop below runs no times in that case.
    std::vector<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> notifications(static_cast<size_t>(std::max(count, 0)));
    for (int32_t j = 0; j < count; ++j)
        varkel::programs::UnderWaitCursor([&] {
            return VARKEL_GetEventTriggerNotifyInfo(CurrentCameraHandle(), trigger, j, &notifications[j]);
        }); // as far as it reads
    return notifications;
}

// Lays the controls over a record the caller has already filled, so fields without a control pass
// through unchanged. The texts and the type are already taken when the interval is checked, so
// after a false result the record is not to be sent.
bool CEventTriggerInfoDlg::ReadTriggerControls(ST_VARKEL_EVENT_TRIGGER_INFO& trigger)
{
    TakeText(trigger.eventDescription, description_);
    TakeText(trigger.inputIOPortID, inputId_);
    // A type that was not reported stays marked so, rather than taking whatever the combo shows;
    // otherwise the present type is the fallback for the choice.
    if (!IsNotReported(trigger.eventType))
        trigger.eventType = ChosenIndexOr(eventType_, trigger.eventType);
    DataExchange dx(this);
    trigger.intervalBetweenEvents = dx.Reported(eventInterval_, trigger.intervalBetweenEvents);
    return dx.Ok();
}

// Works over a filled record like ReadTriggerControls, but checks no typed number and so has no
// failure to return.
void CEventTriggerInfoDlg::ReadNotificationControls(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO& notify) const
{
    if (!IsNotReported(notify.notificationMethod))
        notify.notificationMethod = ChosenIndexOr(method_, notify.notificationMethod);
    TakeText(notify.outputIOPortID, outputId_);
    // With no button checked the recurrence in the record stands.
    if (!IsNotReported(notify.notificationRecurrence)) {
        if (beginning_->isChecked())
            notify.notificationRecurrence = 0;
        else if (beginningAndEnd_->isChecked())
            notify.notificationRecurrence = 1;
        else if (recurring_->isChecked())
            notify.notificationRecurrence = 2;
    }
    // The interval edit only shows the camera's value; it is never read.
}

// The reload follows a refused change too, so the tree goes back to what the camera reports. It
// also moves the current item to the first trigger.
void CEventTriggerInfoDlg::ChangeDone(VARKEL_RESULT result)
{
    ReportChange(this, result);
    ReloadTree();
}

void CEventTriggerInfoDlg::OnAddTrigger()
{
    // The first trigger is the pattern for fields that have no control; with no triggers the
    // pattern is all zeros.
    ST_VARKEL_EVENT_TRIGGER_INFO trigger = triggers_.empty() ? ST_VARKEL_EVENT_TRIGGER_INFO{} : triggers_[0];
    std::vector<std::string> ids;
    for (const auto& t : triggers_)
        ids.emplace_back(FieldText(t.id));
    // The id copied from the pattern is already taken, so it is replaced by one that the held
    // triggers do not use.
    CopyStringToBuffer(varkel::trellan::NextFreeId(ids), trigger.id);
    if (!ReadTriggerControls(trigger))
        return;
    // The pattern may carry a count of its own, while the new trigger is sent with zero
    // notifications and a null list.
    trigger.notificationCount = 0;
    ChangeDone(varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_AddEventTriggerInfo(CurrentCameraHandle(), trigger, 0, nullptr); }));
}

// With a notification selected, its parent trigger is deleted, since Selected gives the trigger's
// index in both cases.
void CEventTriggerInfoDlg::OnDeleteTrigger()
{
    const std::optional<Selection> s = Selected();
    if (!s)
        return;
    ChangeDone(varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_DeleteEventTriggerInfo(CurrentCameraHandle(), s->trigger); }));
}

void CEventTriggerInfoDlg::OnModifyTrigger()
{
    const std::optional<Selection> s = Selected();
    if (!s)
        return;
    // The edits go into a copy, so a wrong interval leaves triggers_ as read.
    ST_VARKEL_EVENT_TRIGGER_INFO trigger = triggers_[s->trigger];
    if (!ReadTriggerControls(trigger))
        return;
    // The trigger is written together with its notifications.
    std::vector<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> notifications = ReadNotifications(s->trigger);
    ChangeDone(varkel::programs::UnderWaitCursor([&] {
        // The call takes no trigger index, and ReadTriggerControls leaves trigger.id as it was
        // read. An empty list goes as a count of 0 with a null pointer.
        return VARKEL_SetEventTriggerInfo(CurrentCameraHandle(), trigger, static_cast<int32_t>(notifications.size()),
                                          notifications.empty() ? nullptr : notifications.data());
    }));
}

// Adds to the selected trigger, or to the parent of the selected notification. The first
// notification there supplies the fields without a control.
void CEventTriggerInfoDlg::OnAddNotification()
{
    const std::optional<Selection> s = Selected();
    if (!s)
        return;
    const std::vector<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> notifications = ReadNotifications(s->trigger);
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notify =
        notifications.empty() ? ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO{} : notifications[0];
    // The ids come from this trigger's notifications alone, so the new id is free among them and
    // may occur under another trigger.
    std::vector<std::string> ids;
    for (const auto& n : notifications)
        ids.emplace_back(FieldText(n.id));
    CopyStringToBuffer(varkel::trellan::NextFreeId(ids), notify.id);
    ReadNotificationControls(notify);
    ChangeDone(varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_AddEventTriggerNotifyInfo(CurrentCameraHandle(), s->trigger, notify); }));
}

void CEventTriggerInfoDlg::OnDeleteNotification()
{
    const std::optional<Selection> s = Selected();
    // Selected reports notification 0 for a trigger item, so without the second test the button
    // would delete that trigger's first notification.
    if (!s || !s->notificationItem)
        return;
    ChangeDone(varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_DeleteEventTriggerNotifyInfo(CurrentCameraHandle(), s->trigger, s->notification); }));
}

// With a trigger item selected this changes its first notification, the one OnSelchangedTree shows
// for it.
void CEventTriggerInfoDlg::OnModifyNotification()
{
    const std::optional<Selection> s = Selected();
    if (!s)
        return;
    // Reading the record again first sends the fields without a control, and the interval, back
    // with the camera's own values.
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notify{};
    if (!ReportRead(this, varkel::programs::UnderWaitCursor([&] {
                        return VARKEL_GetEventTriggerNotifyInfo(CurrentCameraHandle(), s->trigger, s->notification,
                                                                &notify);
                    })))
        return;
    ReadNotificationControls(notify);
    // Unlike the read, this call takes no notification index; notify.id is still the one that was
    // read.
    ChangeDone(varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_SetEventTriggerNotifyInfo(CurrentCameraHandle(), s->trigger, notify); }));
}
