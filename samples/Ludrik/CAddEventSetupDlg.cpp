/*
 * Builds the form for a new event and fills a record from it when OK is clicked. Nothing is sent
 * here: the opener reads Record() after exec() returned Accepted, and a refused event id keeps the
 * dialog open with the record still zeroed.
 */
#include "CAddEventSetupDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
    // A new record reads nothing from the camera: each list starts at item 0.
    SelectOrNone(eventType_, 0);
    SelectOrNone(inputPort_, 0);
    description_ = MakeEdit(this, 1029);

    DialogLayout form(this);
    form.Row(DialogLayout::kUnnamed, "event ID", eventId_);
    form.Row(DialogLayout::kUnnamed, "event Type", eventType_);
    form.Row(DialogLayout::kUnnamed, "inputIOPortID", inputPort_);
    form.Row(DialogLayout::kUnnamed, "eventDescription", description_);
    connect(form.ActionCancel("OK"), &QPushButton::clicked, this, &CAddEventSetupDlg::OnOK);
    eventId_->setFocus(Qt::OtherFocusReason);
}

void CAddEventSetupDlg::OnOK()
{
    int32_t eventId = 0;
    varkel::programkit::DataExchange dx(this);
    dx.Integer(eventId_, eventId);
    if (!dx.Ok())
        return;
    // Cleared before the fill, so the notification fields, which this form does not ask for, go
    // out as zero.
    record_ = {};
    record_.eId = eventId;
    CopyStringToBuffer(eventType_->currentText().toStdString(), record_.eventType);
    // The list position itself is the port value, unlike the type, which is sent as its text.
    record_.inputIOPortID = ChosenIndex(inputPort_);
    CopyStringToBuffer(description_->text().toStdString(), record_.eventDescription);
    accept();
}
