// The camera's event triggers and their notifications as a tree, with
// add, change and delete of both. Triggers are addressed by their position
// and notifications by theirs under the trigger: the kit looks each number
// up as the decimal id, so the dialog relies on ids 0, 1, 2, ... in order.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class CEventTriggerInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEventTriggerInfoDlg(QWidget* parent = nullptr);

private:
    struct Selection {
        int trigger;
        int notification;      // 0 when a trigger is selected
        bool notificationItem; // a notification item is selected
    };

    void OnInitDialog();
    void ReloadTree();
    void OnSelchangedTree();
    // The numbers of the tree's selection; none without one or past the array.
    std::optional<Selection> Selected() const;
    // Every notification of a trigger, as far as they read.
    std::vector<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> ReadNotifications(int trigger) const;
    // False when the typed interval was refused (its prompt shown).
    bool ReadTriggerControls(ST_VARKEL_EVENT_TRIGGER_INFO& trigger);
    void ReadNotificationControls(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO& notify) const;
    // The common end of a change: its box, then the tree read again.
    void ChangeDone(VARKEL_RESULT result);
    void OnAddTrigger();
    void OnDeleteTrigger();
    void OnModifyTrigger();
    void OnAddNotification();
    void OnDeleteNotification();
    void OnModifyNotification();

    QTreeWidget* tree_;
    QLineEdit* description_;
    QComboBox* eventType_;
    QLineEdit* inputId_;
    QLineEdit* eventInterval_;
    QComboBox* method_;
    QLineEdit* outputId_;
    QRadioButton* beginning_;
    QRadioButton* beginningAndEnd_;
    QRadioButton* recurring_;
    QLineEdit* notifyInterval_;

    std::vector<ST_VARKEL_EVENT_TRIGGER_INFO> triggers_;
};
