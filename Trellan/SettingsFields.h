// Small pieces every settings dialog of Trellan shares: naming the next free
// item id, the camera's network interfaces and the dialogs' buttons.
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
#include "RecordControls.h"
#include "ResultTexts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace varkel::trellan {

using programkit::IsNotReported;

// Record texts in edits and the lists come from the kit.
using programkit::MakeCombo;
using programkit::ShowText;
using programkit::TakeIPv6Text;
using programkit::TakeText;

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

using programkit::MakeList;
using programkit::SelectedRecord;
using programkit::SetSelectionMark;

} // namespace varkel::trellan
