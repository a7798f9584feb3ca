// "User Info": the current camera's user accounts, with changing the name
// and password of one, adding and deleting. The list is read again after
// every change, whatever its outcome.
#pragma once

#include <QDialog>

#include <vector>

#include "VarkelCtrl.h"

class QLineEdit;
class QTreeWidget;

class CUserInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the accounts at once.
    explicit CUserInfoDlg(QWidget* parent = nullptr);
    // The account records hold passwords: they are wiped.
    ~CUserInfoDlg() override;

    void LoadUserList();
    void ShowSelectedUser();
    void OnModify();
    void OnAdd();
    void OnDelete();

private:
    void ClearUsers();
    // Edits 1164 and 1165 into the record, unless a field is not reported.
    void TakeEdits(ST_VARKEL_USER_ACCOUNT_INFO& user) const;

    std::vector<ST_VARKEL_USER_ACCOUNT_INFO> users_;
    QTreeWidget* list_;
    QLineEdit* id_;
    QLineEdit* userName_;
    QLineEdit* password_;
};
