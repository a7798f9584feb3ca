// Pieces Ludrik's event setup dialogs share: controls named by their numeric
// ids (the main window and tests find them so), the items of the event and
// notification combos, and the boxes that report a camera call.
#pragma once

#include <QString>

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "VarkelCtrl.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ludrik {

inline constexpr std::initializer_list<const char*> kEventTypes = {"IO", "trigger", "VMD"};
inline constexpr std::initializer_list<const char*> kNotificationMethods = {"email", "syslog", "FTP", "IO", "TCP"};
// The selection index is the port number.
inline constexpr std::initializer_list<const char*> kPortItems = {"0", "1"};

// Controls whose objectName is their id as decimal text.
QLineEdit* MakeEdit(QWidget* parent, int id);
// The items in order, none selected (the kit's rule: a combo whose value was
// not read has no selection, and one without a selection sends nothing).
using varkel::programkit::MakeCombo;
QPushButton* MakeButton(QWidget* parent, int id, const QString& text);
using varkel::programkit::DialogLayout;
using varkel::programkit::FieldString;

// "%d"
QString NumberString(int32_t value);

// Selects the first item whose text equals `text` ignoring case, or nothing
// when none does.
void SelectText(QComboBox* combo, const QString& text);
using varkel::programkit::ChosenIndex;
using varkel::programkit::SelectOrNone;

// The box with the program's name as caption: the text of a failed call's
// code, or "Success" for 0. True for 0.
bool ReportResult(QWidget* parent, VARKEL_RESULT code);
// The code's text alone, with the program's name as caption.
void ShowResultText(QWidget* parent, VARKEL_RESULT code);

} // namespace ludrik
