// How the programs' dialogs show a record's fields in their controls and
// take them back, with the camera's not-reported marks ("NA", 65535, all
// ones) kept as they came, and how they make and fill their lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "DialogHelpers.h"
#include "ResultTexts.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace varkel::programkit {

// A drop-down list named by its id holding `items`, none selected until a
// value is shown (an entry dialog selects its first item itself).
QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<const char*> items);
// Empties the list, adds `items` and selects item 0.
void Fill(QComboBox* combo, std::span<const char* const> items);
// Selects the first item whose data (Qt::UserRole) is `data`; none matching
// leaves the selection as it is.
void SelectData(QComboBox* combo, int data);

// A flag in a check box: 1 checked and enabled; a not-reported mark (65535,
// all ones) unchecked and disabled; any other value unchecked and enabled.
void ShowFlag(QCheckBox* check, int64_t flag);

// A record's text (UTF-8) in its edit, enabled; "NA" empties and disables it.
void ShowText(QLineEdit* edit, std::string_view text);
template <size_t N>
void ShowText(QLineEdit* edit, const char (&field)[N])
{
    ShowText(edit, FieldText(field));
}

// Takes the edit's text (UTF-8, cut to fit) into the field, unless the
// camera did not report the field ("NA" goes back as it came). The edit is
// taken whether enabled or not: an entry dialog's new record is a copy of
// another row than the one shown. A dialog that empties edits it switches
// off keeps their fields itself.
void TakeText(char* field, size_t width, const QLineEdit* edit);
template <size_t N>
void TakeText(char (&field)[N], const QLineEdit* edit)
{
    TakeText(field, N, edit);
}

// The same for an IPv6 address edit: an address typed too long for the
// field goes in its RFC 5952 form when that fits, the same address where a
// cut would name another.
void TakeIPv6Text(char* field, size_t width, const QLineEdit* edit);
template <size_t N>
void TakeIPv6Text(char (&field)[N], const QLineEdit* edit)
{
    TakeIPv6Text(field, N, edit);
}

} // namespace varkel::programkit
