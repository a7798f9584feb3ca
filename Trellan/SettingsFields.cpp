#include "SettingsFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "VarkelCtrl.h"

namespace varkel::trellan {

void ShowField(QLineEdit* edit, std::string_view field)
{
    if (IsNotReported(field)) {
        EmptyAndDisable(edit);
        return;
    }
    edit->setText(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
    edit->setEnabled(true);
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
    combo->setCurrentIndex(-1);
    return combo;
}

std::string EditText(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

int32_t LoadInterfaceIds(QComboBox* combo, std::vector<std::string>& ids)
{
    combo->clear();
    ids.clear();
    // Read off the UI thread; the combo is filled after.
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&ids] {
        const int32_t count = VARKEL_GetNetworkCount(CurrentCameraHandle());
        for (int32_t i = 0; i < count; ++i) {
            // The export writes up to 12 bytes.
            char id[12] = {};
            if (const VARKEL_RESULT code = VARKEL_GetNetworkInfo(CurrentCameraHandle(), i, id); code != 0)
                return code;
            ids.emplace_back(programkit::FieldText(id));
        }
        return VARKEL_RESULT{0};
    });
    for (const std::string& id : ids)
        combo->addItem(QString::fromStdString(id));
    return result;
}

} // namespace varkel::trellan
