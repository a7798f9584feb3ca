#include "SettingsFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "NumberText.h"
#include "VarkelCtrl.h"

namespace varkel::trellan {

bool IsNotReported(std::string_view field)
{
    return field == "NA";
}

void ShowField(QLineEdit* edit, std::string_view field)
{
    if (IsNotReported(field)) {
        EmptyAndDisable(edit);
        return;
    }
    edit->setText(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
    edit->setEnabled(true);
}

void EmptyAndDisable(QLineEdit* edit)
{
    edit->setText(QString());
    edit->setEnabled(false);
}

QPushButton* MakeButton(const char* text, int id)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text)), id);
    button->setAutoDefault(false);
    return button;
}

QComboBox* MakeCombo(int id, std::initializer_list<const char*> entries)
{
    auto* combo = Named(new QComboBox, id);
    for (const char* entry : entries)
        combo->addItem(QString::fromUtf8(entry));
    combo->setCurrentIndex(0);
    return combo;
}

std::string EditText(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

int32_t LeadingNumber(const QString& text)
{
    return programkit::LeadingInteger(text.toStdString());
}

std::string NextFreeId(const std::vector<std::string>& ids)
{
    for (int64_t k = 0;; ++k) {
        std::string text = programkit::DecimalText(k);
        if (std::find(ids.begin(), ids.end(), text) == ids.end())
            return text;
    }
}

int32_t LoadInterfaceIds(QComboBox* combo, std::vector<std::string>& ids)
{
    combo->clear();
    ids.clear();
    varkel::programs::WaitCursor wait;
    const int32_t count = VARKEL_GetNetworkCount(CurrentCameraHandle());
    for (int32_t i = 0; i < count; ++i) {
        // The export writes up to 12 bytes.
        char id[12] = {};
        const VARKEL_RESULT result = VARKEL_GetNetworkInfo(CurrentCameraHandle(), i, id);
        if (result != 0)
            return result;
        ids.emplace_back(programkit::FieldText(id));
        combo->addItem(QString::fromStdString(ids.back()));
    }
    return 0;
}

void AddRow(QGridLayout* grid, int row, const char* label, QWidget* control)
{
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(control, row, 1);
}

QTreeWidget* MakeList(int id, const std::vector<std::pair<const char*, int>>& columns)
{
    auto* list = Named(new QTreeWidget, id);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList labels;
    for (const auto& column : columns)
        labels << QString::fromUtf8(column.first);
    list->setHeaderLabels(labels);
    for (size_t i = 0; i < columns.size(); ++i)
        list->header()->resizeSection(static_cast<int>(i), columns[i].second);
    return list;
}

int SelectedRecord(const QTreeWidget* list, size_t records)
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() && static_cast<size_t>(current.row()) < records ? current.row() : -1;
}

void SetSelectionMark(QTreeWidget* list, int row)
{
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        list->setCurrentItem(item);
}

} // namespace varkel::trellan
