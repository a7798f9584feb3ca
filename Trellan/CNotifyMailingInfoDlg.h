// The camera's e-mail notification: the mail format of its notification
// methods and its list of mail servers, which can be added, changed and
// deleted (entries are addressed by row, which the kit looks up as the id).
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

class CNotifyMailingInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNotifyMailingInfoDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    // Reads the mail format and the server list again.
    void Load();
    // Shows the entry of the list's selection mark.
    void ShowSelected();
    // The selection mark when it names an entry, else -1.
    int SelectedEntry() const;
    // Takes the entry controls into `entry`, keeping not-reported fields;
    // false when the typed port was refused.
    bool ReadEntryControls(ST_VARKEL_NOTIFICATION_MAILING_INFO& entry);
    void OnModifyFormat();
    void OnModifyEntry();
    void OnAdd();
    void OnDelete();

    QLineEdit* sender_;
    QLineEdit* receiver_;
    QLineEdit* subject_;
    QCheckBox* attachVideoUrl_;
    QCheckBox* attachSnapShot_;
    QCheckBox* attachVideoClip_;
    QTableWidget* list_;
    QLineEdit* id_;
    QComboBox* authentication_;
    QComboBox* addressing_;
    QLineEdit* hostName_;
    QLineEdit* ipAddress_;
    QLineEdit* ipv6Address_;
    QLineEdit* port_;
    QComboBox* popAddressing_;
    QLineEdit* popHostName_;
    QLineEdit* popIpAddress_;
    QLineEdit* popIpv6Address_;
    QLineEdit* accountName_;
    QLineEdit* password_;

    ST_VARKEL_NOTIFICATION_INFO notify_{};
    std::vector<ST_VARKEL_NOTIFICATION_MAILING_INFO> entries_;
};
