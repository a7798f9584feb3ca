// The camera's text overlays: a list of them and the one clicked last, which
// Modify writes back.
#pragma once

#include <vector>

#include <QDialog>

#include "VarkelCtrl.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class COverlayTextInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit COverlayTextInfoDlg(QWidget* parent = nullptr);

private:
    void Load();
    // Shows the overlay at the list's current row (a click; the keyboard
    // moves the row without showing it).
    void ShowOverlay();
    void OnModify();
    // The list's current row when it holds an overlay, else -1.
    int CurrentOverlay() const;

    // The overlays as last read, in the camera's order: row i is element i.
    std::vector<ST_VARKEL_TEXT_INFO> overlays_;

    QTreeWidget* list_;
    QLineEdit* id_;
    QCheckBox* enable_;
    QCheckBox* timeStamp_;
    QLineEdit* dateTimeFormat_;
    QLineEdit* backgroundColor_;
    QLineEdit* fontColor_;
    QLineEdit* fontSize_;
    QLineEdit* displayText_;
    QRadioButton* left_;
    QRadioButton* right_;
    QRadioButton* center_;
    QRadioButton* top_;
    QRadioButton* bottom_;
    QPushButton* backgroundPick_;
    QPushButton* fontPick_;
};
