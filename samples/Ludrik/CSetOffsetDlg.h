// The camera's capture image offsets: where each of the three capture
// images lies in the full picture, read when the dialog opens and written
// by "Modify".
#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

class CSetOffsetDlg : public QDialog {
    Q_OBJECT
public:
    // Works on the event handle of the main window, which outlives the dialog.
    explicit CSetOffsetDlg(void* eventHandle, QWidget* parent = nullptr);
    ~CSetOffsetDlg() override;

private:
    void OnInitDialog();
    void ShowOffsets();
    void OnModify();

    void* const eventHandle_;
    // x0, y0, x1, y1, x2, y2: the horizontal and vertical offsets of capture
    // images 0 to 2, in edits 1018 to 1023.
    std::array<int32_t, 6> offsets_{};
    std::array<QLineEdit*, 6> edits_{};
    QPushButton* modify_;
};
