// Small pieces Trellan's settings dialogs share: controls named by their
// numeric ids (tests and the main window find them so), the class library's
// reading of a typed number, and the check-box rule for a 16-bit flag.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace varkel::trellan {

// Controls whose objectName is their id as decimal text.
QLineEdit* MakeEdit(QWidget* parent, int id, bool readOnly = false);
QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<const char*> items);
QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text);
QRadioButton* MakeRadio(QWidget* parent, int id, const QString& text);
QPushButton* MakeButton(QWidget* parent, int id, const QString& text);
QSlider* MakeSlider(QWidget* parent, int id);

// A label and its control on the next row of a grid.
void AddRow(QGridLayout* grid, const QString& label, QWidget* control, QWidget* extra = nullptr);

// The number an edit holds as the class library reads it for a record:
// leading blanks and a sign, then the leading digits; no digits give 0, and
// a number beyond 32 bits is held at the nearest bound.
int32_t EditInteger(const QLineEdit* edit);

// A 16-bit flag in a check box: 1 checked and enabled, 0xFFFF unchecked and
// disabled, anything else unchecked and enabled.
void ShowFlag(QCheckBox* check, uint16_t flag);

// True for the marks of a number the camera did not report (65535 or all ones).
inline bool Absent(uint32_t value) { return value == 0xFFFFFFFFu || value == 65535u; }

} // namespace varkel::trellan
