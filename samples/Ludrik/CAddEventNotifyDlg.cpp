/*
 * Builds the form for a new notification and turns its controls into a record when OK is clicked.
 * The constructor sets the defaults; OnOK reads the controls back and accepts the dialog only
 * after a complete read, so the opener takes Record() once exec() has returned Accepted.
 */
#include "CAddEventNotifyDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DataExchange.h"
#include "LudrikControls.h"
#include "ResultTexts.h"

using namespace ludrik;
using varkel::programkit::CopyStringToBuffer;

CAddEventNotifyDlg::CAddEventNotifyDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Notification"));
    notifyId_ = MakeEdit(this, 1030);
    notifyId_->setText(QStringLiteral("0"));
    method_ = MakeCombo(this, 1026, kNotificationMethods);
    outputPort_ = MakeCombo(this, 1027, kPortItems);
    // A new record reads nothing from the camera: each list starts at item 0.
    SelectOrNone(method_, 0);
    SelectOrNone(outputPort_, 0);
    interval_ = MakeEdit(this, 1031);
    interval_->setText(QStringLiteral("0"));

    DialogLayout form(this);
    form.Row(DialogLayout::kUnnamed, "notificaion ID", notifyId_);
    form.Row(DialogLayout::kUnnamed, "notificationMethod", method_);
    form.Row(DialogLayout::kUnnamed, "outputIOPortID", outputPort_);
    form.Row(DialogLayout::kUnnamed, "notificationInterval", interval_);
    connect(form.ActionCancel("OK"), &QPushButton::clicked, this, &CAddEventNotifyDlg::OnOK);
    notifyId_->setFocus(Qt::OtherFocusReason);
}

void CAddEventNotifyDlg::OnOK()
{
    int32_t notifyId = 0;
    int32_t interval = 0;
    varkel::programkit::DataExchange dx(this);
    // Both numbers go into locals first: a refused entry leaves the record untouched and the
    // dialog open.
    dx.Integer(notifyId_, notifyId).Integer(interval_, interval);
    if (!dx.Ok())
        return;
    record_ = {};
    record_.nId = notifyId;
    CopyStringToBuffer(method_->currentText().toStdString(), record_.notificationMethod);
    // The port is sent as its position in the list, so the order of kPortItems matters.
    record_.outputIOPortID = ChosenIndex(outputPort_);
    record_.notificationInterval = interval;
    accept();
}
