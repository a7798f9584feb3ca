// The camera's events and their notifications: one row per event, the
// notifications of the selected event below, with add, change and delete of
// both. The camera lists one record per notification (an event without one
// as a record with an empty method); rows are addressed by their ids.
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CEventListDlg : public QDialog {
    Q_OBJECT
public:
    // Works on the event handle of the main window, which outlives the dialog.
    explicit CEventListDlg(void* eventHandle, QWidget* parent = nullptr);
    ~CEventListDlg() override;

private:
    void OnInitDialog();
    // Reads the camera's list again and selects the event `selectEventId`
    // (the first row when it is not listed), then its notification
    // `selectNotifyId` (the first row when it is not listed).
    void Refresh(int32_t selectEventId, int32_t selectNotifyId);
    void ShowEvent(int32_t eventId);
    void ShowNotification(int32_t notifyId);

    // The id of the selected row of a list; "Invalid selection" without one.
    std::optional<int32_t> SelectedId(QTreeWidget* list);
    // The first held record of the event (with this notification when
    // `notifyId` is given); a zeroed record when none is held.
    ST_VARKEL_EVENT_SETUP_INFO HeldRecord(int32_t eventId, std::optional<int32_t> notifyId = std::nullopt) const;

    void OnAddEvent();
    void OnDeleteEvent();
    void OnModifyEvent();
    void OnAddNotification();
    void OnDeleteNotification();
    void OnModifyNotification();

    void* const eventHandle_;
    QTreeWidget* events_;
    QTreeWidget* notifications_;
    QComboBox* eventType_;
    QComboBox* inputPort_;
    QLineEdit* eventId_;
    QLineEdit* description_;
    QComboBox* method_;
    QComboBox* outputPort_;
    QLineEdit* notifyId_;
    QLineEdit* interval_;

    std::vector<ST_VARKEL_EVENT_SETUP_INFO> held_;
    int32_t pendingNotifyId_ = -1;
};
