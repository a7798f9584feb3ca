/*
 * Arranges a dialog as columns of rows and groups, with the buttons below. A DialogLayout is a
 * light set of pointers to one column: Group and Beside return a further one, and the earlier one
 * stays usable. The widgets and layouts belong to the dialog through Qt's parent links, so a
 * DialogLayout can go out of scope once the dialog is filled, but must not be used after the
 * dialog is gone.
 */
#include "DialogLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

DialogLayout::DialogLayout(QWidget* dialog)
    : DialogLayout(dialog, new QVBoxLayout(dialog), new QHBoxLayout)
{
    // Done only in this constructor: Group puts its columns inside the group box, and Beside
    // reuses columns that are already placed.
    outer_->addLayout(columns_);
}

DialogLayout::DialogLayout(QWidget* dialog, QVBoxLayout* outer, QHBoxLayout* columns)
    : dialog_(dialog), outer_(outer), columns_(columns), column_(new QVBoxLayout), rows_(new QFormLayout)
{
    // At its own height, top-aligned: beside a taller column its groups do
    // not stretch into empty frames.
    columns_->addLayout(column_);
    // Has to follow addLayout, since setAlignment looks for the column among the items already
    // added and otherwise changes nothing.
    columns_->setAlignment(column_, Qt::AlignTop);
    // The form goes in before any group, so a row added after a group still appears above it.
    column_->addLayout(rows_);
}

DialogLayout DialogLayout::Group(const char* title)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), dialog_);
    column_->addWidget(group);
    // The outer layout is handed on unchanged, so OkCancel called on a group still puts the
    // buttons at the bottom of the dialog.
    return DialogLayout(dialog_, outer_, new QHBoxLayout(group));
}

DialogLayout DialogLayout::Beside()
{
    // The new column goes after the last one present, even when this is called on an earlier
    // column.
    return DialogLayout(dialog_, outer_, columns_);
}

void DialogLayout::Row(int id, const char* label, QWidget* control)
{
    control->setObjectName(IdName(id));
    if (label != nullptr && *label != '\0')
        rows_->addRow(QString::fromLatin1(label), control);
    else
        rows_->addRow(control);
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
    // With 0 the edit keeps Qt's own default limit.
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

QPushButton* DialogLayout::Button(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), dialog_);
    // Keeps Enter, pressed in an edit of the dialog, from clicking this button.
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

QRadioButton* DialogLayout::Radio(int id, const char* text)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), dialog_);
    Row(id, nullptr, radio);
    return radio;
}

void DialogLayout::OkCancel()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog_);
    // The layout also accepts a plain widget; there the buttons appear but are connected to
    // nothing.
    auto* dialog = qobject_cast<QDialog*>(dialog_);
    if (dialog != nullptr) {
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    outer_->addWidget(buttons);
}

void DialogLayout::DigitsOnly(QLineEdit* edit)
{
    // The pattern also matches empty text, so the edit can be cleared. A validator restrains
    // typing only: setText from code is not checked.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}
