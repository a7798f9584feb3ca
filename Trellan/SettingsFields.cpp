/*
 * Makes the dialogs' buttons and reads the camera's interface ids into a list that mirrors a
 * combo.
 */
#include "SettingsFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "VarkelCtrl.h"

namespace varkel::trellan {

QPushButton* MakeButton(const char* text, int id)
{
    // Made without a parent; placing it in a widget's layout gives it one.
    auto* button = Named(new QPushButton(QString::fromUtf8(text)), id);
    button->setAutoDefault(false);
    return button;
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
            // A failure at position 2 of 4 ends the read but keeps the first two ids, which the
            // combo then shows.
            if (const VARKEL_RESULT code = VARKEL_GetNetworkInfo(CurrentCameraHandle(), i, id); code != 0)
                return code;
            ids.emplace_back(programkit::FieldText(id));
        }
        return VARKEL_RESULT{0};
    });
    // Filled in the order of ids, so a combo index is also the index into ids.
    for (const std::string& id : ids)
        combo->addItem(QString::fromStdString(id));
    return result;
}

} // namespace varkel::trellan
