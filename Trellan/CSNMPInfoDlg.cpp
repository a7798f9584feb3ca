/*
 * Shows and changes the camera's SNMP switch, its cold start trap switch and the trap address. The
 * three depend on one another: the trap can be chosen while SNMP is on, and the address typed
 * while the trap is on too. The start-up code applies this rule to the values it read, and the
 * combo handlers apply it again after a choice by the user.
 */
#include "CSNMPInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "ResultTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

using namespace varkel::programkit;

CSNMPInfoDlg::CSNMPInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("SNMP Info."));
    DialogLayout form(this);
    enable_ = form.Combo(1120, "Enable");
    trap_ = form.Combo(1121, "Cold Start Trap Enable");
    address_ = form.Edit(1122, "Cold Start Trap IP Address", VARKEL_SNMP_TRAP_ADDRESS_SIZE - 1);
    TakeAddressOnly(address_);
    modify_ = form.Button(1021, "Modify");
    form.OkCancel();
    connect(enable_, &QComboBox::activated, this, &CSNMPInfoDlg::OnSelchangeEnable);
    connect(trap_, &QComboBox::activated, this, &CSNMPInfoDlg::OnSelchangeTrap);
    connect(modify_, &QPushButton::clicked, this, &CSNMPInfoDlg::OnModify);
    OnInitDialog();
}

void CSNMPInfoDlg::OnInitDialog()
{
    for (QComboBox* list : {enable_, trap_}) {
        list->addItem(QStringLiteral("disable"));
        list->addItem(QStringLiteral("enable"));
        // Adding the first item to an empty combo box selects it, so the selection is cleared
        // afterwards; if the read below fails, the boxes stay blank instead of showing "disable".
        list->setCurrentIndex(-1);
    }
    int32_t enabled = 0;
    int32_t trapEnabled = 0;
    char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE] = {};
    if (varkel::programs::UnderWaitCursor(
            [&] { return VARKEL_GetSNMP(CurrentCameraHandle(), &enabled, &trapEnabled, address); }) != VARKEL_SUCCESS) {
        for (QWidget* w : std::initializer_list<QWidget*>{enable_, trap_, address_, modify_})
            w->setEnabled(false);
        return;
    }
    // Any value other than 0 counts as enabled.
    enable_->setCurrentIndex(enabled != 0 ? 1 : 0);
    trap_->setCurrentIndex(trapEnabled != 0 ? 1 : 0);
    reported_ = FieldText(address);
    address_->setText(QString::fromStdString(reported_));
    // Setting an index from code does not emit activated, so the greying is applied by hand. Both
    // indexes must be set first, because the handler reads them.
    OnSelchangeEnable();
}

void CSNMPInfoDlg::OnSelchangeEnable()
{
    const bool on = enable_->currentIndex() == 1;
    trap_->setEnabled(on);
    // With SNMP off and the trap on, both controls are greyed, yet the trap keeps its choice, so
    // switching SNMP on makes the address editable again.
    address_->setEnabled(on && trap_->currentIndex() == 1);
}

void CSNMPInfoDlg::OnSelchangeTrap()
{
    address_->setEnabled(trap_->currentIndex() == 1);
}

void CSNMPInfoDlg::OnModify()
{
    if (enable_->currentIndex() < 0 || trap_->currentIndex() < 0)
        return;
    // Starts from the address the camera reported; a refused entry returns before anything is
    // sent.
    std::string trap = reported_;
    if (!varkel::programkit::DataExchange(this).Address(address_, trap, "Cold Start Trap IP Address").Ok())
        return;
    char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE] = {};
    CopyStringToBuffer(trap, address);
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor(
        [&, value1 = enable_->currentIndex() == 1 ? 1 : 0, value2 = trap_->currentIndex() == 1 ? 1 : 0] {
            return VARKEL_SetSNMP(CurrentCameraHandle(), value1, value2, address);
        });
    if (ReportChange(this, result))
        accept();
}
