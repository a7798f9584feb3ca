// The camera's digital inputs and outputs: one entry edited at a time, an
// output driven at once, an output's toggling.
#pragma once

#include <QDialog>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CDigitalIOInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDigitalIOInfoDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void OnInputItemChanged();
    void OnOutputItemChanged();
    void OnSaveInput();
    void OnSaveOutput();
    void OnExecute();
    void OnSetToggle();
    void OnSelchangeToggleEnable();
    // Reads and checks the three typed numbers; false (after the prompt) when one is wrong.
    bool ReadEdits();
    // The held entry of the selected row, or null.
    ST_VARKEL_DIGITAL_INPUT_INFO* SelectedInput();
    ST_VARKEL_DIGITAL_OUTPUT_INFO* SelectedOutput();
    void ShowInputRow(QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_INPUT_INFO& input);
    void ShowOutputRow(QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_OUTPUT_INFO& output);

    ST_VARKEL_DIGITAL_INPUT_LIST_INFO inputs_{};
    ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO outputs_{};
    int32_t duration_ = 0;
    int32_t toggleInterval_ = 200;
    int32_t toggleMaxDuration_ = 1;

    QTreeWidget* inputList_;
    QLineEdit* inputId_;
    QComboBox* inputEnable_;
    QComboBox* inputActive_;
    QPushButton* saveInput_;
    QTreeWidget* outputList_;
    QLineEdit* outputId_;
    QComboBox* outputEnable_;
    QComboBox* outputActive_;
    QLineEdit* durationEdit_;
    QPushButton* saveOutput_;
    QLineEdit* toggleId_;
    QComboBox* toggleEnable_;
    QLineEdit* intervalEdit_;
    QLineEdit* maxDurationEdit_;
};
