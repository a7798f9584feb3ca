/*
 * Creates controls named by id and moves the first four corners of a region between a record and
 * eight edits. MakeCorners fixes the order of those edits, and ShowCorners and TakeCorners rely on
 * it. A dialog therefore keeps the returned array and passes the same one to both.
 */
#include "TrellanControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <limits>

#include "DataExchange.h"
#include "DialogHelpers.h"

namespace varkel::trellan {

using varkel::programkit::Named;

QLineEdit* MakeEdit(QWidget* parent, int id, bool readOnly)
{
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setReadOnly(readOnly);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text)
{
    return Named(new QCheckBox(text, parent), id);
}

QRadioButton* MakeRadio(QWidget* parent, int id, const QString& text)
{
    auto* radio = Named(new QRadioButton(text, parent), id);
    // The dialogs check and uncheck the radios of a group one by one.
    radio->setAutoExclusive(false);
    return radio;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = Named(new QPushButton(text, parent), id);
    // Keeps Enter from pressing the button while another control has the focus.
    button->setAutoDefault(false);
    return button;
}

QSlider* MakeSlider(QWidget* parent, int id)
{
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), id);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

CornerEdits MakeCorners(QWidget* group, const std::array<int, 8>& ids)
{
    auto* grid = new QGridLayout(group);
    CornerEdits edits{};
    for (size_t i = 0; i < edits.size(); ++i) {
        edits[i] = MakeEdit(group, ids[i]);
        // Two edits share a row, each with its label to the left. For i = 5 this gives row 2 and
        // column 2: the label "y 2" goes in column 2 and its edit in column 3.
        const int row = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 2;
        grid->addWidget(new QLabel(QStringLiteral("%1 %2").arg(i % 2 == 0 ? QStringLiteral("x") : QStringLiteral("y")).arg(row), group), row, column);
        grid->addWidget(edits[i], row, column + 1);
    }
    return edits;
}

void ShowCorners(const CornerEdits& edits, const ST_VARKEL_REGION_COORDINATE (&corners)[16])
{
    // Corner i uses edits 2i and 2i + 1, so corner 3 fills edits 6 and 7. Entries 4 to 15 of the
    // array are not shown.
    for (size_t i = 0; i < 4; ++i) {
        varkel::programkit::SetEditNumber(edits[2 * i], static_cast<uint32_t>(corners[i].positionX));
        varkel::programkit::SetEditNumber(edits[2 * i + 1], static_cast<uint32_t>(corners[i].positionY));
    }
}

void TakeCorners(ST_VARKEL_REGION_COORDINATE (&corners)[16], const CornerEdits& edits,
                 varkel::programkit::DataExchange& dx)
{
    for (size_t i = 0; i < 4; ++i) {
        // The coordinate's present value goes in along with its edit, and the result replaces it.
        // Entries from 4 on are left as they were, so the caller should pass the record that was
        // read, not a blank one.
        corners[i].positionX = dx.Reported(edits[2 * i], corners[i].positionX);
        corners[i].positionY = dx.Reported(edits[2 * i + 1], corners[i].positionY);
    }
}

} // namespace varkel::trellan
