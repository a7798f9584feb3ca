// A camera's custom trigger: the trigger settings with the controls its
// source makes meaningful, the gain/shutter tables, and a software trigger.
// The test program and the trigger-image sample each carry a variant of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace varkel::programs {

class CCustomTriggerInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum class Variant {
        // The test program's dialog: address control 1013, combo 1197
        // "Trigger Server " without a handler, the test program's texts.
        TestProgram,
        // The trigger-image sample's: address control 1000, combo 1197
        // "Trigger On/Off" with its handler, the sample's result texts.
        TriggerImageSample,
    };

    // `camera` gives the camera handle at each call, so the dialog never keeps
    // a handle its owner has closed.
    CCustomTriggerInfoDlg(Variant variant, std::function<void*()> camera,
                          QWidget* parent = nullptr);
    ~CCustomTriggerInfoDlg() override;

protected:
    // Shows the held settings, disables what their source leaves without
    // meaning, and reloads the tables from the camera.
    void ShowTriggerInfo();

    // The settings as last read (zeros before); the combo handlers write
    // into it and every write starts from it.
    ST_VARKEL_CUSTOM_TRIGGER_INFO held_{};

private:
    bool Sample() const { return variant_ == Variant::TriggerImageSample; }
    void* Camera() const { return camera_(); }
    std::string ResultText(VARKEL_RESULT code) const;
    void ShowFailure(VARKEL_RESULT code, const QString& caption);
    // "Success." or the failure box.
    void ReportChange(VARKEL_RESULT code);

    void OnInitDialog();
    void Refresh();
    void ShowTriggerEdits();
    void ShowTriggerCombos();
    void ShowTriggerServer();
    void DisableBySource();
    void LoadParamList();
    // Also the list's click handler.
    void ShowParam();
    // Gain, shutter and increment from the edits, each only where the table
    // holds a reported value; false when a typed number was refused.
    bool TakeParamEdits(ST_VARKEL_TRIGGER_PARAM_INFO& table);

    void OnSetSoftwareTrigger();
    void OnModifyTrigger();
    void OnModifyParam();
    void OnAddParam();

    Variant variant_;
    std::function<void*()> camera_;
    // "Modify" sends only settings that were read: a zeroed record would
    // switch the camera's trigger server off.
    bool read_ = false;
    // The tables in list-row order, rebuilt at every list load.
    std::vector<ST_VARKEL_TRIGGER_PARAM_INFO> tables_;

    QComboBox* source_;
    QComboBox* imageFormat_;
    QComboBox* fileSaving_;
    QLineEdit* interval_;
    QComboBox* polarity_;
    QLineEdit* noiseFilter_;
    QLineEdit* parameter_;
    QLineEdit* delay_;
    QPushButton* softwareTrigger_;
    QComboBox* onOff_;
    QLineEdit* address_;
    QLineEdit* port_;
    QComboBox* tableOnOff_;
    QTreeWidget* list_;
    QLineEdit* tableId_;
    QLineEdit* gain_;
    QLineEdit* shutter_;
    QLineEdit* increment_;
};

} // namespace varkel::programs
