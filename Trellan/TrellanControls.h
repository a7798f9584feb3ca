// Small pieces Trellan's settings dialogs share: controls named by their
// numeric ids (tests and the main window find them so) and the check-box
// rule for a 16-bit flag. Typed numbers are read by the kit's DataExchange.
#pragma once

#include <cstdint>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QString>

#include "DialogHelpers.h"
#include "ItemLists.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace varkel::programkit {
class DataExchange;
}

namespace varkel::trellan {

// Controls whose objectName is their id as decimal text.
QLineEdit* MakeEdit(QWidget* parent, int id, bool readOnly = false);
QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text);
QRadioButton* MakeRadio(QWidget* parent, int id, const QString& text);
QPushButton* MakeButton(QWidget* parent, int id, const QString& text);
QSlider* MakeSlider(QWidget* parent, int id);


// The index when it names one of `count` held records, else -1.
inline int HeldIndex(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count ? index : -1;
}

using varkel::programkit::FieldString;
using varkel::programkit::IsNotReported;

// Record fields in controls and the lists come from the kit.
using varkel::programkit::MakeCombo;
using varkel::programkit::ShowFlag;
using varkel::programkit::ShowText;
using varkel::programkit::TakeText;

// The edits x0, y0 .. x3, y3 of a region's first four corners.
using CornerEdits = std::array<QLineEdit*, 8>;

// The eight edits with these ids, labelled "x 0", "y 0" .. "y 3", in a grid
// of the group.
CornerEdits MakeCorners(QWidget* group, const std::array<int, 8>& ids);

// Shows corners 0 to 3 (whatever the region's coordinate count); an absent
// coordinate empties and greys its edit.
void ShowCorners(const CornerEdits& edits, const ST_VARKEL_REGION_COORDINATE (&corners)[16]);
// Takes corners 0 to 3 from the edits, each only where the camera reported it.
void TakeCorners(ST_VARKEL_REGION_COORDINATE (&corners)[16], const CornerEdits& edits,
                 varkel::programkit::DataExchange& dx);

using varkel::programkit::NextFreeRecordId;

} // namespace varkel::trellan
