/*
 * Builds edits and buttons that can be found by id, and turns camera result codes into message
 * boxes. ReportResult passes failures on to ShowResultText, so both word an error alike.
 */
#include "LudrikControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "DialogHelpers.h"
#include "NumberText.h"
#include "ResultTexts.h"

using varkel::programkit::GetErrorCodeText;
using varkel::programkit::SampleTexts;
using varkel::programkit::ShowMessage;

namespace ludrik {

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the
    // focus. With this off, Enter is left to the button set as default.
    button->setAutoDefault(false);
    return button;
}

QString NumberString(int32_t value)
{
    return QString::fromStdString(varkel::programkit::DecimalText(value));
}

// findText gives -1 when nothing matches, and that index goes to SelectOrNone unchanged.
void SelectText(QComboBox* combo, const QString& text)
{
    // Fixed-string matching ignores case.
    SelectOrNone(combo, combo->findText(text, Qt::MatchFixedString));
}

bool ReportResult(QWidget* parent, VARKEL_RESULT code)
{
    if (code != VARKEL_SUCCESS) {
        ShowResultText(parent, code);
        return false;
    }
    ShowMessage(parent, QStringLiteral("Success"));
    return true;
}

void ShowResultText(QWidget* parent, VARKEL_RESULT code)
{
    ShowMessage(parent, GetErrorCodeText(static_cast<uint32_t>(code), SampleTexts::EventReceiver));
}

} // namespace ludrik
