// Helpers every settings dialog of the programs uses to fill its controls
// and to report the outcome of a camera call.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "VarkelCtrl.h"

class QComboBox;
class QDialog;
class QIcon;
class QLineEdit;
class QWidget;

namespace varkel::programkit {

// Shows a value the camera may leave out: 65535 and 0xFFFFFFFF (the
// not-reported marks) empty and disable the edit; any other value is shown
// as a signed decimal ("%d") and enables it.
void SetEditNumber(QLineEdit* edit, uint32_t value);

// Selects a combo entry and enables the combo, or selects entry 0 and
// disables it when there is nothing to select. By item data: the first entry
// whose item data (Qt::UserRole, an entry without data counting as 0) equals
// `value`. By index: entry `value`, unless it is 65535 or not below the
// number of entries. A null combo is left alone.
void SelectComboItemByData(QComboBox* combo, uint16_t value, bool byItemData);

// The IPv4 address control: an edit named after `id` that takes a dotted
// address only (at most 15 characters).
QLineEdit* NewAddressEdit(QWidget* parent, int id);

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
