/*
 * Fills and reads drop-down lists whose entries carry a value as item data, and ends a dialog
 * according to the result of its write.
 */
#include "DialogControls.h"

#include "DialogHelpers.h"

#include <QComboBox>
#include <QDialog>

#include <algorithm>
#include <vector>

namespace viewer {

void EndOrReport(QDialog* dialog, VARKEL_RESULT result, const QString& failure)
{
    if (result == VARKEL_SUCCESS)
        dialog->accept();
    else
        varkel::programkit::ShowMessage(dialog, failure);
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
    // Sorting compares character codes, so capitals come before small letters, and equal texts
    // keep their given order.
    if (sorted)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return QString::fromLatin1(a.first) < QString::fromLatin1(b.first); });
    for (const auto& [text, value] : list)
        combo->addItem(QString::fromLatin1(text), value);
    // Qt selects the first entry added to an empty list; clearing that lets SelectedValue() return
    // its kept value until something is chosen.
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
