// "Trigger Info.": a camera's custom trigger settings, its gain/shutter
// tables (add, modify, delete) and one software trigger.
#pragma once

#include "VarkelCtrl.h"

#include "CCameraDialog.h"

class QComboBox;
class QLineEdit;
class QTreeWidgetItem;

namespace viewer {

class CTriggerParamListCtrl;

class CTriggerInfoDlg : public CCameraDialog {
    Q_OBJECT
public:
    CTriggerInfoDlg(CCameraItem* camera, QWidget* parent = nullptr);

private:
    bool OnInitDialog();
    void ShowTriggerInfo();
    void LoadParamList();
    // The held values into the edits.
    void PutValues();
    // The edits into the held values, with the prompts; false on the first
    // edit that fails.
    bool ReadValues();
    void OnParamItemChanged();
    void OnSetSoftwareTrigger();
    void OnAddModifyParam();
    void OnDeleteParam();
    void OnOK();
    QTreeWidgetItem* SelectedRow() const;
    ST_VARKEL_TRIGGER_PARAM_INFO TableFromValues() const;

    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger_{};
    int32_t interval_ = 1;
    int32_t parameter_ = 0;
    int32_t noiseFilter_ = 0;
    int32_t delay_ = 0;
    int32_t port_ = 0;
    int32_t tableId_ = 0;
    int32_t gain_ = 0;
    int32_t shutter_ = 0;
    int32_t increment_ = 0;

    QComboBox* onOff_;
    QComboBox* source_;
    QComboBox* imageFormat_;
    QComboBox* fileSaving_;
    QComboBox* polarity_;
    QComboBox* tableOnOff_;
    QLineEdit* intervalEdit_;
    QLineEdit* parameterEdit_;
    QLineEdit* noiseFilterEdit_;
    QLineEdit* delayEdit_;
    CTriggerParamListCtrl* params_;
    QLineEdit* tableIdEdit_;
    QLineEdit* gainEdit_;
    QLineEdit* shutterEdit_;
    QLineEdit* incrementEdit_;
    QLineEdit* addressEdit_;
    QLineEdit* portEdit_;
};

} // namespace viewer
