// The stream regions of interest: three rows, one region each, every row
// written alone by its own "Modify"; "Refresh" reads all three again. It
// reports with its own texts rather than the result codes.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class CStreamROIInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStreamROIInfoDlg(QWidget* parent = nullptr);

private:
    struct Row {
        QComboBox* enabled = nullptr;
        std::array<QLineEdit*, 4> edits{};  // start x, start y, width, height
        QPushButton* modify = nullptr;
    };

    void Refresh();
    void Modify(int row);
    // Record to controls.
    void ShowList();
    // Controls to record; false when an edit holds no number (its prompt was shown).
    bool TakeList();

    ST_VARKEL_STREAM_ROI_LIST_INFO list_{};
    std::array<Row, 3> rows_;
};
