// Small pieces every settings dialog of Trellan shares: showing a text the
// camera may not report, taking an edit's text into a record field, naming
// the next free item id and building the dialogs'
// labelled controls and lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "DialogHelpers.h"
#include "ItemLists.h"
#include "ResultTexts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace varkel::trellan {

using programkit::IsNotReported;

// A text field in its edit: the not-reported mark empties and disables the
// edit, anything else is shown and enables it.
void ShowField(QLineEdit* edit, std::string_view field);
template <size_t N>
void ShowField(QLineEdit* edit, const char (&field)[N])
{
    ShowField(edit, programkit::FieldText(field));
}

// The edit's text (UTF-8), as typed.
std::string EditText(const QLineEdit* edit);

// Replaces the field with the edit's text unless the camera did not report
// it (then it goes back unchanged).
template <size_t N>
void TakeEdit(char (&field)[N], const QLineEdit* edit)
{
    if (!IsNotReported(programkit::FieldText(field)))
        programkit::CopyStringToBuffer(EditText(edit), field);
}

// New item ids and the dialogs' lists come from the kit.
using programkit::NewListItem;
using programkit::NextFreeId;

// Fills `combo` and `ids` with the current camera's network interfaces,
// read by position from 0 and ending at the first that fails; returns that
// failure's code, or 0. The combo is emptied first.
int32_t LoadInterfaceIds(QComboBox* combo, std::vector<std::string>& ids);

using programkit::Named;

using programkit::EmptyAndDisable;

// A push button named by its id that Enter does not press (the dialogs have
// no default button).
QPushButton* MakeButton(const char* text, int id);
// A drop-down list named by its id, holding `entries`, none selected until a
// value is shown.
QComboBox* MakeCombo(int id, std::initializer_list<const char*> entries);

using programkit::MakeList;
using programkit::SelectedRecord;
using programkit::SetSelectionMark;

} // namespace varkel::trellan
