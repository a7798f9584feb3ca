/*
 * Loads the camera's dynamic DNS settings into the edits and writes them back as one record.
 * Modify copies the edits into the members, builds a new record from these and sends it, then
 * closes the dialog through accept if the camera took it. Since accept checks the edits once more,
 * a period out of range is sent but still keeps the dialog open. OK sends nothing; it runs the
 * check and closes.
 */
#include "CDynamicDNSInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "ResultTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <initializer_list>

using namespace varkel::programkit;

namespace {

// The provider words the camera's DDNS settings carry, by index.
constexpr std::array<const char*, 4> kProviders = {"freedns.afraid.org", "dyndns.org", "zoneedit.com", "no-ip.com"};
// Seconds, up to one day. The edit's label repeats both numbers as text, so a change here needs
// one there.
constexpr int32_t kMinPeriod = 10;
constexpr int32_t kMaxPeriod = 86400;

} // namespace

CDynamicDNSInfoDlg::CDynamicDNSInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dynamic DNS Info."));
    DialogLayout form(this);
    enable_ = form.Combo(1058, "Enable");
    services_ = form.Combo(1124, "DDNS Services");
    hostName_ = form.Edit(1125, "Host Name", 31);
    varkel::programs::WidenToCharacters(hostName_, varkel::programs::kHostNameCharacters);
    userName_ = form.Edit(1164, "User Name", 15);
    password_ = form.Edit(1109, "Password", 15);
    password_->setEchoMode(QLineEdit::Password);
    hashCode_ = form.Edit(1128, "Hash code", 127);
    updatePeriod_ = form.Edit(1129, "Update Period (10~86400), Sec");
    DialogLayout::DigitsOnly(updatePeriod_);
    modify_ = form.Button(1115, "Modify");
    form.OkCancel();

    connect(enable_, &QComboBox::activated, this, &CDynamicDNSInfoDlg::OnSelchangeEnable);
    connect(modify_, &QPushButton::clicked, this, &CDynamicDNSInfoDlg::OnModify);
    OnInitDialog();
}

void CDynamicDNSInfoDlg::OnInitDialog()
{
    enable_->addItem(QStringLiteral("disable"));
    enable_->addItem(QStringLiteral("enable"));
    // Adding the first item to an empty combo box selects it, so the choice is cleared again; it
    // stays blank if the read below fails.
    enable_->setCurrentIndex(-1);
    for (const char* provider : kProviders)
        services_->addItem(QString::fromLatin1(provider));
    services_->setCurrentIndex(-1);

    ST_VARKEL_DDNS_INFO info{};
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetDDNS(CurrentCameraHandle(), &info); }) !=
        VARKEL_SUCCESS) {
        // Modify is in this list too, so after a failed read the blank controls cannot be written
        // over the camera's settings.
        for (QWidget* w : std::initializer_list<QWidget*>{enable_, services_, hostName_, userName_, password_,
                                                          hashCode_, updatePeriod_, modify_})
            w->setEnabled(false);
        return;
    }
    enable_->setCurrentIndex(info.enabled != 0 ? 1 : 0);
    // An index outside the table leaves the combo blank, and OnModify then sends 0 in its place.
    if (info.services >= 0 && info.services < static_cast<int32_t>(kProviders.size()))
        services_->setCurrentIndex(info.services);
    hostNameText_ = FieldText(info.hostName);
    userNameText_ = FieldText(info.userName);
    passwordText_ = FieldText(info.password);
    hashCodeText_ = FieldText(info.hashCode);
    updatePeriodValue_ = info.updatePeriod;
    hostName_->setText(QString::fromStdString(hostNameText_));
    userName_->setText(QString::fromStdString(userNameText_));
    password_->setText(QString::fromStdString(passwordText_));
    hashCode_->setText(QString::fromStdString(hashCodeText_));
    updatePeriod_->setText(QString::number(updatePeriodValue_));
    // setCurrentIndex does not emit activated, so the handler is called directly to match the
    // edits to the state just loaded.
    OnSelchangeEnable();
}

// Disabled edits keep their text, and OnModify still sends it. The Modify button is left out of
// the list, so that a choice of disable can be written.
void CDynamicDNSInfoDlg::OnSelchangeEnable()
{
    const bool on = enable_->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{services_, hostName_, userName_, password_, hashCode_,
                                                      updatePeriod_})
        w->setEnabled(on);
}

// The four texts are taken before the number is checked, so they are updated even when the result
// is false.
bool CDynamicDNSInfoDlg::UpdateMembers()
{
    hostNameText_ = hostName_->text().toStdString();
    userNameText_ = userName_->text().toStdString();
    passwordText_ = password_->text().toStdString();
    hashCodeText_ = hashCode_->text().toStdString();
    // A number out of range is kept as typed and prompted for; a text that
    // is no number is prompted for and leaves the member as it was.
    int32_t period = updatePeriodValue_;
    // The first pass has no limits: a typed 5 succeeds and is stored, and the second pass then
    // prompts because 5 is below 10.
    DataExchange number(this);
    number.Integer(updatePeriod_, period);
    if (!number.Ok())
        return false;
    updatePeriodValue_ = period;
    DataExchange range(this);
    range.Integer(updatePeriod_, period, kMinPeriod, kMaxPeriod);
    return range.Ok();
}

void CDynamicDNSInfoDlg::OnModify()
{
    UpdateMembers(); // sent whether or not the values passed
    ST_VARKEL_DDNS_INFO info{};
    info.enabled = enable_->currentIndex() == 1 ? 1 : 0;
    const int provider = services_->currentIndex();
    // A blank combo has index -1, which becomes 0 here.
    info.services = provider >= 0 && provider < static_cast<int>(kProviders.size()) ? provider : 0;
    CopyStringToBuffer(hostNameText_, info.hostName);
    CopyStringToBuffer(userNameText_, info.userName);
    CopyStringToBuffer(passwordText_, info.password);
    CopyStringToBuffer(hashCodeText_, info.hashCode);
    info.updatePeriod = updatePeriodValue_;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetDDNS(CurrentCameraHandle(), info); });
    // The record's password is blanked only after the call that needs it; passwordText_ and the
    // edit keep theirs.
    std::fill(std::begin(info.password), std::end(info.password), '\0');
    if (ReportChange(this, result))
        accept();
}

void CDynamicDNSInfoDlg::accept()
{
    if (UpdateMembers())
        QDialog::accept();
}
