// "Custom Strobe Info.": the settings of one of a camera's strobe outputs.
#pragma once

#include "CCameraDialog.h"
#include "VarkelCtrl.h"

#include <QMetaType>

#include <array>

class QComboBox;
class QLineEdit;

Q_DECLARE_METATYPE(ST_VARKEL_STROBE_INFO)

namespace viewer {

class CStrobeInfoDlg : public CCameraDialog {
    Q_OBJECT
public:
    CStrobeInfoDlg(CCameraItem* camera, QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void OnSelchangeStrobeId();
    void OnOK();
    // The held values into the edits.
    void PutValues();

    // Delay minimum, delay maximum, delay (us) and duration (x250 us).
    std::array<uint32_t, 4> values_{0, 0, 0, 1};
    QComboBox* strobes_;   // entries hold their port's record
    QComboBox* onOff_;
    QComboBox* polarity_;
    QComboBox* mode_;
    std::array<QLineEdit*, 4> edits_{};
};

} // namespace viewer
