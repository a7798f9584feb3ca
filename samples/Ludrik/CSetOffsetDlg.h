// The camera's capture image offsets.
#pragma once

#include <QDialog>

class CSetOffsetDlg : public QDialog {
    Q_OBJECT
public:
    // Works on the event handle of the main window, which outlives the dialog.
    explicit CSetOffsetDlg(void* eventHandle, QWidget* parent = nullptr);
    ~CSetOffsetDlg() override;

private:
    void* const eventHandle_;
};
