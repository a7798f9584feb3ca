// "Time Info": the current camera's clock settings and its NTP servers, with
// changing the settings and changing, adding and deleting servers. The
// server list is read again after every server change.
#pragma once

#include <QDialog>

#include <vector>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CTimeInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the settings and the servers at once.
    explicit CTimeInfoDlg(QWidget* parent = nullptr);

    void LoadTimeInfo();
    void ShowSelectedServer();
    void OnModifyTime();
    void OnModifyServer();
    void OnAddServer();
    void OnDeleteServer();

private:
    // The format, port and address controls into the record, unless a field
    // is not reported; false when the typed port was refused.
    bool TakeServerEdits(ST_VARKEL_NTP_SERVER_INFO& server);

    ST_VARKEL_TIME_INFO time_{};
    std::vector<ST_VARKEL_NTP_SERVER_INFO> servers_;
    QComboBox* timeMode_;
    QLineEdit* localTime_;
    QLineEdit* timeZone_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* modifyServer_;
    QLineEdit* id_;
    QComboBox* format_;
    QLineEdit* port_;
    QLineEdit* ipAddress_;
    QLineEdit* ipv6Address_;
    QLineEdit* hostName_;
};
