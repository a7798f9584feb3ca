#include "CAddEventSetupDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataExchange.h"
#include "LudrikControls.h"
#include "ResultTexts.h"

using namespace ludrik;
using varkel::programkit::CopyStringToBuffer;

CAddEventSetupDlg::CAddEventSetupDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add EventSetup"));
    eventId_ = MakeEdit(this, 1028);
    eventId_->setText(QStringLiteral("0"));
    eventType_ = MakeCombo(this, 1024, kEventTypes);
    inputPort_ = MakeCombo(this, 1025, kPortItems);
    description_ = MakeEdit(this, 1029);

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("event ID"), eventId_);
    rows->addRow(QStringLiteral("event Type"), eventType_);
    rows->addRow(QStringLiteral("inputIOPortID"), inputPort_);
    rows->addRow(QStringLiteral("eventDescription"), description_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(rows);
    connect(AddOkCancel(this, column), &QPushButton::clicked, this, &CAddEventSetupDlg::OnOK);
    eventId_->setFocus(Qt::OtherFocusReason);
}

void CAddEventSetupDlg::OnOK()
{
    // A new event needs its type and port chosen: OK does nothing until then.
    if (ChosenIndex(eventType_) < 0 || ChosenIndex(inputPort_) < 0)
        return;
    int32_t eventId = 0;
    varkel::programkit::DataExchange dx(this);
    dx.Integer(eventId_, eventId);
    if (!dx.Ok())
        return;
    record_ = {};
    record_.eId = eventId;
    CopyStringToBuffer(eventType_->currentText().toStdString(), record_.eventType);
    record_.inputIOPortID = ChosenIndex(inputPort_);
    CopyStringToBuffer(description_->text().toStdString(), record_.eventDescription);
    accept();
}
