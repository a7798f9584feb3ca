// The camera's events and their notifications
#pragma once

#include <QDialog>

class CEventListDlg : public QDialog {
    Q_OBJECT
public:
    // Works on the event handle of the main window, which outlives the dialog.
    explicit CEventListDlg(void* eventHandle, QWidget* parent = nullptr);
    ~CEventListDlg() override;

private:
    void* const eventHandle_;
};
