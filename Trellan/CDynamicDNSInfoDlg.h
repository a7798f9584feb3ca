// The camera's dynamic DNS registration: read at start, written by Modify.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class CDynamicDNSInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDynamicDNSInfoDlg(QWidget* parent = nullptr);

    // OK validates the edits again and stays open on a prompt.
    void accept() override;

private:
    void OnInitDialog();
    void OnSelchangeEnable();
    void OnModify();
    // Copies the edits into the members; false when a prompt was shown.
    bool UpdateMembers();

    QComboBox* enable_;
    QComboBox* services_;
    QLineEdit* hostName_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QLineEdit* hashCode_;
    QLineEdit* updatePeriod_;
    QPushButton* modify_;

    std::string hostNameText_;
    std::string userNameText_;
    std::string passwordText_;
    std::string hashCodeText_;
    int32_t updatePeriodValue_ = 0;
};
