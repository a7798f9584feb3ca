// Lays out a settings dialog as labelled rows, the way every Trellan dialog
// looks: each control the dialogs name by number carries that number as its
// object name, so tests and the main window find it.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class DialogLayout {
public:
    // Rows straight on `dialog` (which gets a vertical layout).
    explicit DialogLayout(QWidget* dialog);

    // A framed group of rows below the rows so far.
    DialogLayout Group(const char* title);
    // A new column of rows (and groups) to the right of this one, in the
    // same dialog or group: keeps a long dialog within a small screen.
    DialogLayout Beside();

    // A drop-down list; `editable` makes it a drop-down combo.
    QComboBox* Combo(int id, const char* label, bool editable = false);
    // An edit; maxLength > 0 limits what can be typed.
    QLineEdit* Edit(int id, const char* label, int maxLength = 0);
    QLineEdit* ReadOnlyEdit(int id, const char* label);
    QPushButton* Button(int id, const char* text);
    QCheckBox* Check(int id, const char* text);
    QRadioButton* Radio(int id, const char* text);
    // A control of the caller's, labelled, with the id as object name.
    void Row(int id, const char* label, QWidget* control);
    // The class library's OK and Cancel at the bottom.
    void OkCancel();

    // Lets only digits be typed (a number edit of the resource).
    static void DigitsOnly(QLineEdit* edit);
    static QString IdName(int id) { return QString::number(id); }

private:
    DialogLayout(QWidget* dialog, QVBoxLayout* outer, QHBoxLayout* columns);

    QWidget* dialog_;
    QVBoxLayout* outer_;     // the dialog's own layout: columns, then OK and Cancel
    QHBoxLayout* columns_;   // the columns of the dialog or group, left to right
    QVBoxLayout* column_;    // this column: its rows, then its groups
    QFormLayout* rows_;
};
