// Controls the viewer's settings dialogs share: digit-only and IPv4 edits,
// drop-down lists whose entries carry record values.
#pragma once

#include "CCameraItem.h"
#include "ResultTexts.h"
#include "VarkelCtrl.h"

#include <QApplication>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

class QBoxLayout;
class QComboBox;
class QDialog;
class QGridLayout;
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

// A camera record's mark of a field it did not report.
constexpr uint32_t kNotReported = 65535;

using varkel::programkit::FieldString;

// The number of an id text: decimal digits up to the first other character
// (0 without any).
uint32_t LeadingNumber(std::string_view text);

// Opens the camera's connection and, when it opens, makes one camera call
// with its handle and returns its result; a connection that does not open
// gives `failed` without a call (a failed write, or a count of 0). The wait
// cursor is shown meanwhile.
template <typename Call>
int32_t CameraCall(CCameraItem* camera, Call&& call, int32_t failed = VARKEL_FAILED_UPDATE_CAMERA)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CCameraConnection& connection = camera->Connection();
    const int32_t result = connection.Open() != 0 ? call(connection.CameraHandle()) : failed;
    QApplication::restoreOverrideCursor();
    return result;
}

// After a dialog's write: accepted for 0, else `failure` in the program's
// message box and the dialog stays open.
void EndOrReport(QDialog* dialog, VARKEL_RESULT result, const QString& failure);

// An edit that takes digits only.
QLineEdit* NewDigitEdit(QWidget* parent, int id);

// The row of the default button "Modify" (1) and "Cancel" (2, rejects the
// dialog), kept at the right; `modify` receives the first.
QBoxLayout* NewModifyCancelRow(QDialog* dialog, QPushButton** modify);

// A row of a settings grid: the label, the control and, when given, its unit.
void AddGridRow(QGridLayout* grid, int row, const char* label, QWidget* control, const char* unit = nullptr);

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
