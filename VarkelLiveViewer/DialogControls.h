// Controls the viewer's settings dialogs share: digit-only and IPv4 edits,
// drop-down lists whose entries carry record values.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

class QBoxLayout;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace viewer {

// Each control the dialogs name by a number carries that number as its
// object name, so it can be found by id.
template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// An edit that takes digits only.
QLineEdit* NewDigitEdit(QWidget* parent, int id);
// An edit that takes a dotted IPv4 address only (at most 15 characters).
QLineEdit* NewAddressEdit(QWidget* parent, int id);

// The row of the default button "Modify" (1) and "Cancel" (2, rejects the
// dialog), kept at the right; `modify` receives the first.
QBoxLayout* NewModifyCancelRow(QDialog* dialog, QPushButton** modify);

using ComboEntries = std::initializer_list<std::pair<const char*, int>>;
// A drop-down list with no selection; entries in the given order, or sorted
// by their texts, each with its value as item data.
QComboBox* NewValueCombo(QWidget* parent, int id);
void AddEntries(QComboBox* combo, ComboEntries entries, bool sorted = false);
// The first entry whose item data is `value`, -1 when none.
int FindValue(const QComboBox* combo, int value);
// The item data of the selected entry; `kept` without a selection.
int SelectedValue(const QComboBox* combo, int kept);

} // namespace viewer
