// A camera's custom trigger: the trigger settings with the controls its
// source makes meaningful, the gain/shutter tables, and a software trigger.
// The test program and the trigger-image sample each carry a variant of it.
#pragma once

#include <functional>

#include <QDialog>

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

private:
    Variant variant_;
    std::function<void*()> camera_;
};

} // namespace varkel::programs
