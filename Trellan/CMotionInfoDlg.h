// The camera's motion detection: the detector's settings and its regions,
// all as numbers.
#pragma once

#include <vector>

#include <QDialog>

#include "TrellanControls.h"
#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CMotionInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMotionInfoDlg(QWidget* parent = nullptr);

private:
    void Load();
    void ShowRegion();
    void OnModifyMotion();
    void OnModifyRegion();
    void OnAddRegion();
    void OnDeleteRegion();
    int CurrentRegion() const;
    // The region's fields from the controls, each where the record has it.
    // False when a typed number was refused (its prompt shown).
    bool TakeRegion(ST_VARKEL_MOTION_REGION_INFO& region);

    ST_VARKEL_MOTION_INFO motion_{};
    std::vector<ST_VARKEL_MOTION_REGION_INFO> regions_;
    // The largest stream resolution as read at opening.
    QString maxResolution_;

    QCheckBox* enable_;
    QLineEdit* id_;
    QLineEdit* samplingInterval_;
    QLineEdit* startTrigger_;
    QLineEdit* endTrigger_;
    QComboBox* direction_;
    QLineEdit* minObject_;
    QLineEdit* maxObject_;
    QRadioButton* grid_;
    QRadioButton* roi_;
    QLineEdit* rowGranularity_;
    QLineEdit* columnGranularity_;
    QLineEdit* minHorizontal_;
    QLineEdit* minVertical_;
    QLabel* resolution_;
    QComboBox* regionCombo_;
    QCheckBox* regionEnable_;
    QCheckBox* maskEnable_;
    QLineEdit* sensitivity_;
    QLineEdit* threshold_;
    varkel::trellan::CornerEdits corners_{};
    QPushButton* modifyRegion_;
    QPushButton* add_;
    QPushButton* delete_;
};
