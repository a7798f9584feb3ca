// The camera's SNMP switches and its cold-start trap address.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class CSNMPInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSNMPInfoDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void OnSelchangeEnable();
    void OnSelchangeTrap();
    void OnModify();

    QComboBox* enable_;
    QComboBox* trap_;
    QLineEdit* address_;
    QPushButton* modify_;
    // The trap address as the camera reported it.
    std::string reported_;
};
