// Lays out a settings dialog of any of the programs: labelled rows (a label,
// the control, and a unit after it where the value has one), framed groups,
// columns side by side, and the button row at the bottom. Each control a
// dialog names by number carries that number as its object name, so tests
// and windows find it.
#pragma once

#include <QString>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace varkel::programkit {

class DialogLayout {
public:
    // The id of a control that carries no object name (a container).
    static constexpr int kUnnamed = -1;

    // Rows straight on `dialog` (which gets a vertical layout): a window (its
    // rows then scroll where the screen is too small for them, the bottom
    // row of buttons staying in view), a group box of the caller's, or a
    // plain widget inside a window (then without margins of its own).
    explicit DialogLayout(QWidget* dialog);

    // A framed group below what this column holds so far, named `id`; an
    // empty or null title gives a frame without a caption.
    DialogLayout Group(const char* title, int id = kUnnamed);
    // Columns side by side below what this column holds so far, without a
    // frame: the first of them; Beside() on it adds the others.
    DialogLayout Columns();
    // A new column of rows (and groups) to the right of this one, in the
    // same dialog, group or columns: keeps a long dialog within a small screen.
    DialogLayout Beside();

    // A drop-down list; `editable` makes it a drop-down combo.
    QComboBox* Combo(int id, const char* label, bool editable = false);
    // An edit; maxLength > 0 limits what can be typed.
    QLineEdit* Edit(int id, const char* label, int maxLength = 0);
    QLineEdit* ReadOnlyEdit(int id, const char* label);
    // An edit that takes digits only, `unit` (when given) after it.
    QLineEdit* DigitEdit(int id, const char* label, const char* unit = nullptr);
    // An edit with `unit` (when given) after it.
    QLineEdit* UnitEdit(int id, const char* label, const char* unit);
    QPushButton* Button(int id, const char* text);
    QCheckBox* Check(int id, const char* text);
    QRadioButton* Radio(int id, const char* text);
    // A control of the caller's with the id as object name (none for
    // kUnnamed): after its label, `unit` after it. Without a label (and
    // unit) it spans the row.
    void Row(int id, const char* label, QWidget* control, const char* unit = nullptr);
    // As Row, with a control of the caller's (a value label, a check) in the
    // unit's place.
    void RowWith(int id, const char* label, QWidget* control, QWidget* after);
    // A control of the caller's (a group's Modify button) on a row of its
    // own, at the right end of the controls' column.
    void AtRight(int id, QWidget* control);
    // Several controls of the caller's on one line after `label`, left to
    // right (their own names kept), with `unit` after them.
    void Line(const char* label, std::initializer_list<QWidget*> controls, const char* unit = nullptr);
    // Controls of the caller's (checks, a button) one under another, each
    // across the row as Row places it; side by side, on one line, where the
    // screen is too short for the window's rows.
    void Stack(std::initializer_list<QWidget*> controls);
    // A control of the caller's below what this column holds so far, that
    // takes the spare room when the dialog grows (a list, a preview).
    void Grow(QWidget* control);
    // Lets the column's spare height fall below its rows, never into them.
    void Stretch();

    // The class library's OK and Cancel at the bottom.
    void OkCancel();
    // A row of the caller's buttons at the bottom: `left` at its left end,
    // `right` at its right end.
    void ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
    // The bottom row kept at the right: the default button `action` (1,
    // returned, for the dialog's own handler) and "Cancel" (2, rejects the
    // dialog); `leading` (a button of the caller's) at its left end.
    QPushButton* ActionCancel(const char* action, QWidget* leading = nullptr);
    // The viewer's: ActionCancel with "Modify".
    QPushButton* ModifyCancel(QWidget* leading = nullptr) { return ActionCancel("Modify", leading); }
    // One button at the bottom right, not the default.
    QPushButton* BottomButton(int id, const char* text);

    // The widget the dialog's controls are created in.
    QWidget* Dialog() const { return dialog_; }
    // The dialog or group box these rows are laid out in.
    QWidget* Frame() const { return owner_; }

    // Lets only digits be typed (a number edit of the resource).
    static void DigitsOnly(QLineEdit* edit);
    static QString IdName(int id) { return QString::number(id); }

private:
    DialogLayout(QWidget* dialog, QWidget* owner, QVBoxLayout* outer, QHBoxLayout* columns);

    // The rows block at the end of this column, made when a group or
    // columns came last.
    QGridLayout* Rows();

    QWidget* dialog_;
    QWidget* owner_;         // the dialog or group the column is laid out in
    QVBoxLayout* outer_;     // the dialog's own layout: columns, then the buttons
    QHBoxLayout* columns_;   // the columns of the dialog, group or columns, left to right
    QVBoxLayout* column_;    // this column: its blocks of rows, groups and columns in order
    QGridLayout* rows_ = nullptr;  // the last block of rows: label, control, unit
};

} // namespace varkel::programkit
