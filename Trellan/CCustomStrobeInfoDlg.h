// The camera's strobe outputs: one row per port, the marked one in the
// editors, written back with Modify.
#pragma once

#include <vector>

#include <QDialog>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

class CCustomStrobeInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCustomStrobeInfoDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void ShowStrobe();
    void OnModify();
    void OnSelchangeStrobeMode();
    // The list's current row (its selection mark) when it holds a port, else -1.
    int MarkedPort() const;

    // The ports as read at opening, in row order.
    std::vector<ST_VARKEL_STROBE_INFO> strobes_;

    QTreeWidget* list_;
    QLineEdit* id_;
    QComboBox* onOff_;
    QComboBox* polarity_;
    QComboBox* mode_;
    QLineEdit* delayMin_;
    QLineEdit* delayMax_;
    QLineEdit* delay_;
    QLineEdit* duration_;
};
