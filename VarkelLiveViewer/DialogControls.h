// What the viewer's settings dialogs share beside the kit's layout: the
// camera call, the end of a write, and drop-down lists whose entries carry
// record values.
#pragma once

#include "CCameraItem.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "NumberText.h"
#include "ResultTexts.h"
#include "VarkelCtrl.h"
#include "WaitCursor.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

class QComboBox;
class QDialog;
class QWidget;

namespace viewer {

// Controls named by their ids, the marks of values the camera did not
// report and the reading of numbers come from the kit.
using varkel::programkit::DialogLayout;
using varkel::programkit::FieldString;
using varkel::programkit::IsNotReported;
using varkel::programkit::LeadingInteger;
using varkel::programkit::Named;

// Opens the camera's connection and, when it opens, makes one camera call
// with its handle and returns its result; a connection that does not open
// gives `failed` without a call (a failed write, or a count of 0). Both run
// off the UI thread under the wait cursor, the window painting meanwhile, so
// `call` must not touch widgets.
template <typename Call>
int32_t CameraCall(CCameraItem* camera, Call&& call, int32_t failed = VARKEL_FAILED_UPDATE_CAMERA)
{
    CCameraConnection& connection = camera->Connection();
    return varkel::programs::UnderWaitCursor(
        [&]() -> int32_t { return connection.Open() != 0 ? call(connection.CameraHandle()) : failed; });
}

// After a dialog's write: accepted for 0, else `failure` in the program's
// message box and the dialog stays open.
void EndOrReport(QDialog* dialog, VARKEL_RESULT result, const QString& failure);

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
