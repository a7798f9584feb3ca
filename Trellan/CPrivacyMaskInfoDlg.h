// The camera's privacy mask: its switch and its regions as numbers.
#pragma once

#include <vector>

#include <QDialog>

#include "TrellanControls.h"
#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CPrivacyMaskInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrivacyMaskInfoDlg(QWidget* parent = nullptr);

private:
    void Load();
    void ShowRegion();
    void OnModify();
    void OnAddRegion();
    void OnDeleteRegion();
    // The region combo's selection when it holds a region, else -1.
    int CurrentRegion() const;
    // Corners and enabled from the controls, each where the record has them.
    // False when a typed number was refused (its prompt shown).
    bool TakeRegion(ST_VARKEL_PRIVACY_MASK_REGION_INFO& region);

    // The switch as last read (0xFFFF: not reported).
    uint16_t maskEnabled_ = 0xFFFF;
    // The regions as last read: combo entry i is element i.
    std::vector<ST_VARKEL_PRIVACY_MASK_REGION_INFO> regions_;

    QCheckBox* maskEnable_;
    QComboBox* regionCombo_;
    QCheckBox* regionEnable_;
    varkel::trellan::CornerEdits corners_{};
    QLabel* resolution_;
    QPushButton* modify_;
    QPushButton* add_;
    QPushButton* delete_;
};
