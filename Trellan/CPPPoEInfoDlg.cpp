/*
 * Shows the PPPoE user name read from the camera and writes it back together with a typed
 * password. Both directions go through fixed character buffers, and the dialog closes once a
 * change is reported as done.
 */
#include "CPPPoEInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "ResultTexts.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

using namespace varkel::programkit;

namespace {
// Counts the ending zero, so the edits accept 31 characters.
constexpr int kTextSize = 32;
}

CPPPoEInfoDlg::CPPPoEInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PPPoE Info."));
    DialogLayout form(this);
    userName_ = form.Edit(1163, "ID", kTextSize - 1);
    password_ = form.Edit(1109, "Password", kTextSize - 1);
    password_->setEchoMode(QLineEdit::Password);
    modify_ = form.Button(1021, "Modify");
    form.OkCancel();
    connect(modify_, &QPushButton::clicked, this, &CPPPoEInfoDlg::OnModify);
    OnInitDialog();
}

void CPPPoEInfoDlg::OnInitDialog()
{
    char userName[kTextSize] = {};
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetPPPoE(CurrentCameraHandle(), userName); }) !=
        VARKEL_SUCCESS) {
        // Without a readable account there is nothing to start a change from, so the edits and
        // Modify are greyed; Cancel still works.
        userName_->setEnabled(false);
        password_->setEnabled(false);
        modify_->setEnabled(false);
        return;
    }
    // The camera reports no password: that edit stays empty.
    userName_->setText(QString::fromStdString(std::string(FieldText(userName))));
}

void CPPPoEInfoDlg::OnModify()
{
    char userName[kTextSize] = {};
    char password[kTextSize] = {};
    CopyStringToBuffer(userName_->text().toStdString(), userName);
    CopyStringToBuffer(password_->text().toStdString(), password);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetPPPoE(CurrentCameraHandle(), userName, password); });
    // Overwrites the plain password in the buffer, which must wait until the camera call has used
    // it.
    std::fill(std::begin(password), std::end(password), '\0');
    if (ReportChange(this, result))
        accept();
}
