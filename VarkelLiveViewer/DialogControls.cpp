#include "DialogControls.h"

#include "DialogHelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <vector>

namespace viewer {

QLineEdit* NewDigitEdit(QWidget* parent, int id)
{
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

void EndOrReport(QDialog* dialog, VARKEL_RESULT result, const QString& failure)
{
    if (result == VARKEL_SUCCESS)
        dialog->accept();
    else
        varkel::programkit::ShowMessage(dialog, failure);
}

QBoxLayout* NewModifyCancelRow(QDialog* dialog, QPushButton** modify)
{
    *modify = Named(new QPushButton(QStringLiteral("Modify"), dialog), 1);
    (*modify)->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), 2);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(*modify);
    row->addWidget(cancel);
    return row;
}

void AddGridRow(QGridLayout* grid, int row, const char* label, QWidget* control, const char* unit)
{
    QWidget* owner = grid->parentWidget();
    grid->addWidget(new QLabel(QString::fromLatin1(label), owner), row, 0);
    grid->addWidget(control, row, 1);
    if (unit != nullptr)
        grid->addWidget(new QLabel(QString::fromLatin1(unit), owner), row, 2);
}

QComboBox* NewValueCombo(QWidget* parent, int id)
{
    auto* combo = Named(new QComboBox(parent), id);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

void AddEntries(QComboBox* combo, ComboEntries entries, bool sorted)
{
    std::vector<std::pair<const char*, int>> list(entries);
    if (sorted)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return QString::fromLatin1(a.first) < QString::fromLatin1(b.first); });
    for (const auto& [text, value] : list)
        combo->addItem(QString::fromLatin1(text), value);
    combo->setCurrentIndex(-1);
}

int FindValue(const QComboBox* combo, int value)
{
    return combo->findData(value);
}

int SelectedValue(const QComboBox* combo, int kept)
{
    const int index = combo->currentIndex();
    return index < 0 ? kept : combo->itemData(index).toInt();
}

} // namespace viewer
