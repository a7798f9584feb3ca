// Helpers every settings dialog of the programs uses to fill its controls
// and to report the outcome of a camera call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "ResultTexts.h"
#include "VarkelCtrl.h"

class QComboBox;
class QDialog;
class QIcon;
class QLineEdit;
class QWidget;

namespace varkel::programkit {

// Marks of a value the camera did not report: 65535 or all ones for a
// number (of any width), "NA" for a text field.
bool IsNotReported(uint32_t value);
bool IsNotReported(std::string_view field);
// A record's text field, up to its zero.
template <size_t N>
bool IsNotReported(const char (&field)[N])
{
    return IsNotReported(FieldText(field));
}

// Names a control by its numeric id (its objectName is the id as decimal
// text), so that windows and tests find it by that id.
template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Shows a value the camera may leave out: 65535 and 0xFFFFFFFF (the
// not-reported marks) empty and disable the edit; any other value is shown
// as a signed decimal ("%d") and enables it.
void SetEditNumber(QLineEdit* edit, uint32_t value);

// Every combo of the programs follows one rule: a combo whose value was not
// read has no selection, and a combo without a selection, or one the user
// cannot use (disabled), sends nothing.

// Selects entry `index`, or leaves the combo without a selection when there
// is no such entry.
void SelectOrNone(QComboBox* combo, int index);
// The selected entry when the combo is enabled, else -1.
int ChosenIndex(const QComboBox* combo);
// A record field from a combo whose entry index is its value: the chosen
// index, or the field as the camera gave it when there is none.
uint16_t ChosenIndexOr(const QComboBox* combo, uint16_t field);

// Selects a combo entry and enables the combo, or leaves it without a
// selection and disables it when there is nothing to select. By item data: the first entry
// whose item data (Qt::UserRole, an entry without data counting as 0) equals
// `value`. By index: entry `value`, unless it is 65535 or not below the
// number of entries. A null combo is left alone.
//
// (The class library's helper selected entry 0 instead; that entry was then
// written back as if the user had chosen it.)
void SelectComboItemByData(QComboBox* combo, uint16_t value, bool byItemData);

// The IPv4 address control: an edit named after `id` that takes a dotted
// address only (at most 15 characters), wide enough to show any whole.
QLineEdit* NewAddressEdit(QWidget* parent, int id);
// Gives an existing edit the address control's rule.
void TakeAddressOnly(QLineEdit* edit);
// The address such an edit holds, read as the address control reads its
// fields: a blank field is 0 ("1.2" gives "1.2.0.0"); an empty edit gives
// the empty text.
std::string AddressText(const QLineEdit* edit);
// True for four dotted fields of 0..255 (blanks around allowed), as the
// address edit takes them; false for "1.2" or nothing.
bool IsWholeAddress(const QString& text);

// Fills a program's About box: `icon` (32 x 32) beside `text` (the name and
// version), an OK button below that accepts it, `caption` as the title.
void LayOutAboutBox(QDialog* box, const QString& caption, const QString& text, const QIcon& icon);

// The program's name, the caption of boxes that have none of their own.
QString ProgramCaption();

// A modal box with an OK button and no icon; its text is shown as plain text
// (camera texts are never read as markup). An empty caption means the
// program's name.
void ShowMessage(QWidget* parent, const QString& text, const QString& caption = {});
void ShowMessage(QWidget* parent, const std::string& text, const QString& caption = {});
// The class library's prompt box: a warning icon, the program's name as
// caption, an OK button, plain text.
void ShowWarning(QWidget* parent, const QString& text);

// The code's text in a box captioned "Fail".
void ShowFailure(QWidget* parent, VARKEL_RESULT code);
// "Success." in a box captioned with the program's name.
void ShowSuccess(QWidget* parent);

// After a change (Set, Add or Delete): "Success." for 0, else the failure
// box. True for 0.
bool ReportChange(QWidget* parent, VARKEL_RESULT code);
// After a read (Get): the failure box for a nonzero code. True for 0.
bool ReportRead(QWidget* parent, VARKEL_RESULT code);

} // namespace varkel::programkit
