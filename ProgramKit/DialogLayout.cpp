/*
 * Builds a dialog from columns of rows, each with a label, a control and a unit, plus group boxes
 * and a strip of buttons at the bottom. One object fills one column, in the order of the calls;
 * Group, Columns and Beside return another object for a new column of the same dialog. These
 * objects share the outer layout, so bottom buttons asked of any of them land below the columns.
 * Rows go into a current grid made on demand, and whatever is placed in the column outside that
 * grid ends it, so later rows start a new grid underneath.
 */
#include "DialogLayout.h"

#include "ScreenFitArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace varkel::programkit {
namespace {

// Columns of a block of rows.
constexpr int kLabelColumn = 0;
constexpr int kControlColumn = 1;
constexpr int kUnitColumn = 2;

} // namespace

DialogLayout::DialogLayout(QWidget* dialog)
    : DialogLayout(dialog, dialog, new QVBoxLayout(dialog), new QHBoxLayout)
{
    if (dialog->isWindow()) {
        // The columns scroll where the screen is too small for them; the
        // buttons below stay in view.
        auto* content = new QVBoxLayout(ScreenFitArea::AddTo(outer_)->Content());
        // The outer layout already has margins; a second set here would indent the columns twice.
        content->setContentsMargins(0, 0, 0, 0);
        content->addLayout(columns_);
        return;
    }
    outer_->addLayout(columns_);
    // A group box keeps its margins to hold the controls off its frame. Another embedded widget
    // gives them up, so its controls line up with what surrounds it.
    if (qobject_cast<QGroupBox*>(dialog) == nullptr)
        outer_->setContentsMargins(0, 0, 0, 0);
}

// The other ways to get a layout all come through here: it appends one new column at the right end
// of `columns`, which then owns it.
DialogLayout::DialogLayout(QWidget* dialog, QWidget* owner, QVBoxLayout* outer, QHBoxLayout* columns)
    : dialog_(dialog), owner_(owner), outer_(outer), columns_(columns), column_(new QVBoxLayout)
{
    // At its own height, top-aligned: beside a taller column its groups do
    // not stretch into empty frames.
    columns_->addLayout(column_);
    columns_->setAlignment(column_, Qt::AlignTop);
}

QGridLayout* DialogLayout::Rows()
{
    if (rows_ == nullptr) {
        // The block's own widget holds the grid, so a control's label is the
        // one left of it in its parent's layout.
        auto* block = new QWidget(owner_);
        rows_ = new QGridLayout(block);
        rows_->setContentsMargins(0, 0, 0, 0);
        // Spare width goes to the controls, while labels and units keep their own.
        rows_->setColumnStretch(kControlColumn, 1);
        column_->addWidget(block);
    }
    return rows_;
}

DialogLayout DialogLayout::Group(const char* title, int id)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), owner_);
    if (id != kUnnamed)
        group->setObjectName(IdName(id));
    column_->addWidget(group);
    // Without this, rows added after the group would go into the old grid and appear above the
    // group.
    rows_ = nullptr;
    return DialogLayout(dialog_, group, outer_, new QHBoxLayout(group));
}

// Splits the space below the current rows into columns of its own. The result is the first of
// them, and calling Beside on it adds the next.
DialogLayout DialogLayout::Columns()
{
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    column_->addLayout(columns);
    rows_ = nullptr;
    return DialogLayout(dialog_, owner_, outer_, columns);
}

// The new column goes to the right of those already there. This object's grid stays current, so
// the two columns can be filled in turns.
DialogLayout DialogLayout::Beside()
{
    return DialogLayout(dialog_, owner_, outer_, columns_);
}

void DialogLayout::Row(int id, const char* label, QWidget* control, const char* unit)
{
    // Labels are made in the dialog like its controls, so the focus chain
    // keeps the order the dialog built its controls in.
    const bool united = unit != nullptr && *unit != '\0';
    RowWith(id, label, control, united ? new QLabel(QString::fromLatin1(unit), dialog_) : nullptr);
}

void DialogLayout::RowWith(int id, const char* label, QWidget* control, QWidget* after)
{
    if (id != kUnnamed)
        control->setObjectName(IdName(id));
    QGridLayout* rows = Rows();
    // Taken once, before the label is added: the label makes the grid grow, and a later count
    // would put the control one row too low.
    const int row = rows->rowCount();
    const bool labelled = label != nullptr && *label != '\0';
    if (labelled)
        rows->addWidget(new QLabel(QString::fromLatin1(label), dialog_), row, kLabelColumn);
    // The control takes over the cells its row leaves free. With label and unit it spans column 1
    // only, with just a label columns 1 to 2, with just a unit 0 to 1, and with neither all three.
    const int first = labelled ? kControlColumn : kLabelColumn;
    const int last = after != nullptr ? kControlColumn : kUnitColumn;
    rows->addWidget(control, row, first, 1, last - first + 1);
    if (after != nullptr)
        rows->addWidget(after, row, kUnitColumn);
}

void DialogLayout::AtRight(int id, QWidget* control)
{
    if (id != kUnnamed)
        control->setObjectName(IdName(id));
    QGridLayout* rows = Rows();
    // The alignment also keeps the control at its own width; without it the control would fill the
    // column.
    rows->addWidget(control, rows->rowCount(), kControlColumn, Qt::AlignRight);
}

void DialogLayout::Line(const char* label, std::initializer_list<QWidget*> controls, const char* unit)
{
    // The grid has one cell for the control, so several controls share a holder widget, which
    // becomes their parent when the layout takes them.
    auto* line = new QWidget(dialog_);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls)
        layout->addWidget(control);
    // The holder gets no id; the controls inside keep whatever names they have.
    Row(kUnnamed, label, line, unit);
}

void DialogLayout::Stack(std::initializer_list<QWidget*> controls)
{
    auto* stack = new QWidget(dialog_);
    // Spaced as the rows around it: it looks as though each were a row.
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    // Rows() makes the grid if there is none yet, and the Row call below uses that same grid.
    layout->setSpacing(Rows()->verticalSpacing());
    for (QWidget* control : controls)
        layout->addWidget(control);
    ScreenFitArea::GiveWay(stack);
    Row(kUnnamed, nullptr, stack);
}

void DialogLayout::Grow(QWidget* control)
{
    column_->addWidget(control, 1);
    // The column was aligned to the top at its own height. Unless that is cleared, there is no
    // spare height for the control to grow into; the stretch factor then gives the column the
    // spare width too.
    columns_->setAlignment(column_, Qt::Alignment());
    columns_->setStretchFactor(column_, 1);
    rows_ = nullptr;
}

void DialogLayout::Stretch()
{
    column_->addStretch();
    // Rows added later belong below the empty space, so they need a new grid.
    rows_ = nullptr;
}

QComboBox* DialogLayout::Combo(int id, const char* label, bool editable)
{
    auto* combo = new QComboBox(dialog_);
    combo->setEditable(editable);
    Row(id, label, combo);
    return combo;
}

QLineEdit* DialogLayout::Edit(int id, const char* label, int maxLength)
{
    auto* edit = new QLineEdit(dialog_);
    // Zero or less leaves the edit's default limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    Row(id, label, edit);
    return edit;
}

QLineEdit* DialogLayout::ReadOnlyEdit(int id, const char* label)
{
    QLineEdit* edit = Edit(id, label);
    edit->setReadOnly(true);
    return edit;
}

QLineEdit* DialogLayout::UnitEdit(int id, const char* label, const char* unit)
{
    auto* edit = new QLineEdit(dialog_);
    Row(id, label, edit, unit);
    return edit;
}

QLineEdit* DialogLayout::DigitEdit(int id, const char* label, const char* unit)
{
    QLineEdit* edit = UnitEdit(id, label, unit);
    DigitsOnly(edit);
    return edit;
}

QPushButton* DialogLayout::Button(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), dialog_);
    // In a QDialog a push button is an auto-default button unless told otherwise, and Enter in an
    // edit could then press it.
    button->setAutoDefault(false);
    Row(id, nullptr, button);
    return button;
}

QCheckBox* DialogLayout::Check(int id, const char* text)
{
    auto* check = new QCheckBox(QString::fromLatin1(text), dialog_);
    Row(id, nullptr, check);
    return check;
}

// Qt makes radio buttons with the same parent exclude each other, and the parent here is the block
// of the current grid. Radios added in one run form one choice; a Group between two of them splits
// them into two.
QRadioButton* DialogLayout::Radio(int id, const char* text)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), dialog_);
    Row(id, nullptr, radio);
    return radio;
}

void DialogLayout::OkCancel()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog_);
    auto* dialog = qobject_cast<QDialog*>(dialog_);
    // An embedded page is no QDialog and has nothing to accept or reject, so no connection is made
    // for it.
    if (dialog != nullptr) {
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    outer_->addWidget(buttons);
}

void DialogLayout::ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* button : left)
        row->addWidget(button);
    // The stretch holds the two sets apart; with `left` empty, the rest sits at the right edge.
    row->addStretch(1);
    for (QWidget* button : right)
        row->addWidget(button);
    outer_->addLayout(row);
}

// Only Cancel is connected here. The action button is returned without a connection, so the caller
// decides what it does and when the dialog closes.
QPushButton* DialogLayout::ActionCancel(const char* action, QWidget* leading)
{
    auto* button = new QPushButton(QString::fromLatin1(action), dialog_);
    button->setObjectName(IdName(1));
    // Enter in an edit presses this button, which is why the row buttons turn auto-default off.
    button->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog_);
    cancel->setObjectName(IdName(2));
    if (auto* dialog = qobject_cast<QDialog*>(dialog_))
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (leading != nullptr)
        ButtonRow({leading}, {button, cancel});
    else
        ButtonRow({}, {button, cancel});
    return button;
}

QPushButton* DialogLayout::BottomButton(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), dialog_);
    button->setObjectName(IdName(id));
    button->setAutoDefault(false);
    // Each call adds a line of its own under what the outer layout already holds.
    outer_->addWidget(button, 0, Qt::AlignRight);
    return button;
}

void DialogLayout::DigitsOnly(QLineEdit* edit)
{
    // The pattern also takes an empty text, so the edit can be cleared, and it sets no upper
    // limit: the range has to be checked when the number is read.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

} // namespace varkel::programkit
