#include "LudrikControls.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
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

QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    SelectOrNone(combo, -1);
    return combo;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* ok = MakeButton(dialog, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(dialog, 2, QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

QString NumberString(int32_t value)
{
    return QString::fromStdString(varkel::programkit::DecimalText(value));
}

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
