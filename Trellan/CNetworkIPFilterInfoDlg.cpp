/*
 * Shows the IP filter of the chosen network interface and lets the user change the filter, or
 * change, add and delete its addresses. LoadFilter is the centre: it reads the packed setting into
 * filter_ and the address records into addresses_, builds one list row per record, and has
 * ShowSelectedAddress copy the marked record into the edit fields. The list and addresses_ are
 * cleared and filled together, so a row number is also the index of its record. The handlers rely
 * on that to find the record for a row, and a delete passes the row itself to the kit.
 */
#include "CNetworkIPFilterInfoDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// Tells whether one end of an IPv6 range can be shown. FormatFilterAddress needs this of both ends
// before it prefers IPv6 to IPv4.
bool Bounded(std::string_view text)
{
    return !text.empty() && !IsNotReported(text);
}

// A value other than 0 or 1, such as 65535 for not reported, gives an empty cell.
QString PermissionText(uint16_t permissionType)
{
    if (permissionType == 0)
        return QStringLiteral("deny");
    if (permissionType == 1)
        return QStringLiteral("allow");
    return {};
}

} // namespace

// In both permission combos the item order is the stored value, deny 0 and allow 1, since the
// handlers write back the chosen index. Each list column has a title, a starting width and a
// sample of its widest text.
CNetworkIPFilterInfoDlg::CNetworkIPFilterInfoDlg(QWidget* parent)
    : QDialog(parent), interfaces_(MakeCombo(nullptr, 1124, {})),
      enabled_(Named(new QCheckBox(QStringLiteral("Enable")), 1331)),
      allPermission_(MakeCombo(nullptr, 1015, {"deny", "allow"})),
      list_(MakeList(1282, {{"Index", 50, "000"},
                             {"ID", 50, "00000"},
                             {"Permission", 70, "allow"},
                             {"Address", 250, varkel::programs::kWidestIPv6In30Range}})),
      id_(Named(new QLineEdit, 1163)), permission_(MakeCombo(nullptr, 1333, {"deny", "allow"})),
      mask_(Named(new QRadioButton(QStringLiteral("mask")), 1025)),
      range_(Named(new QRadioButton(QStringLiteral("range")), 1026)), maskIp_(Named(new QLineEdit, 1022)),
      maskIpv6_(Named(new QLineEdit, 1332)), bitMask_(Named(new QLineEdit, 1063)),
      startIp_(Named(new QLineEdit, 1018)), endIp_(Named(new QLineEdit, 1019)),
      startIpv6_(Named(new QLineEdit, 1064)), endIpv6_(Named(new QLineEdit, 1065))
{
    setWindowTitle(QStringLiteral("Network IP Filter Info"));
    // TakeAddressEdits does not read this field, so a modified entry goes back under the id it
    // came with.
    id_->setReadOnly(true);

    DialogLayout form(this);
    form.Row(1124, "Network Interface ID", interfaces_);

    DialogLayout filter = form.Group("IP Filter");
    filter.Row(1331, nullptr, enabled_);
    filter.Row(1015, "All Address Permission Type", allPermission_);
    auto* modifyFilter = MakeButton("Modify", 1023);
    filter.AtRight(1023, modifyFilter);

    // The entry's fields beside the list: the dialog fits a 1366x768 screen.
    DialogLayout list = form.Group("Address List");
    list.Grow(list_);
    auto* add = MakeButton("Add", 1020);
    auto* remove = MakeButton("Delete", 236);
    list.Line(nullptr, {add, remove});
    DialogLayout entry = list.Beside();
    entry.Row(1163, "ID", id_);
    entry.Row(1333, "Permission Type", permission_);
    // Both may be unchecked (an address of neither type): no exclusive group.
    mask_->setAutoExclusive(false);
    range_->setAutoExclusive(false);
    // With auto-exclusion off, a click on a checked button would clear it. Each handler therefore
    // clears the other button and checks its own again, so a click leaves one of the two set.
    // setChecked does not emit clicked, so the handlers do not set each other off.
    connect(mask_, &QRadioButton::clicked, range_, [this] { range_->setChecked(false); mask_->setChecked(true); });
    connect(range_, &QRadioButton::clicked, mask_, [this] { mask_->setChecked(false); range_->setChecked(true); });
    entry.Group("Address Filter Type").Line(nullptr, {mask_, range_});
    entry.Row(1022, "IP V4", maskIp_);
    entry.Row(1332, "IP V6", maskIpv6_);
    entry.Row(1063, "bit mask", bitMask_);
    // Every address is read whole.
    for (QLineEdit* v4 : {maskIp_, startIp_, endIp_})
        varkel::programs::WidenToValue(v4, varkel::programs::kWidestIPv4);
    for (QLineEdit* v6 : {maskIpv6_, startIpv6_, endIpv6_})
        varkel::programs::WidenToValue(v6, varkel::programs::kWidestIPv6);
    entry.Row(1018, "Start IP V4", startIp_);
    entry.Row(1019, "End IP V4", endIp_);
    entry.Row(1064, "Start IP V6", startIpv6_);
    entry.Row(1065, "End IP V6", endIpv6_);
    auto* modifyAddress = MakeButton("Modify", 1528);
    entry.AtRight(1528, modifyAddress);

    connect(interfaces_, &QComboBox::activated, this, &CNetworkIPFilterInfoDlg::LoadFilter);
    connect(list_, &QTreeWidget::itemClicked, this, &CNetworkIPFilterInfoDlg::ShowSelectedAddress);
    connect(modifyFilter, &QPushButton::clicked, this, &CNetworkIPFilterInfoDlg::OnModifyFilter);
    connect(modifyAddress, &QPushButton::clicked, this, &CNetworkIPFilterInfoDlg::OnModifyAddress);
    connect(add, &QPushButton::clicked, this, &CNetworkIPFilterInfoDlg::OnAddAddress);
    connect(remove, &QPushButton::clicked, this, &CNetworkIPFilterInfoDlg::OnDeleteAddress);
    OnInitDialog();
}

void CNetworkIPFilterInfoDlg::OnInitDialog()
{
    // A failure is shown and the method goes on. If the combo is left empty, LoadFilter finds
    // index -1 and stops after clearing the list.
    if (const VARKEL_RESULT failure = LoadInterfaceIds(interfaces_, interfaceIds_); failure != 0)
        ShowFailure(this, failure);
    interfaces_->setCurrentIndex(0);
    LoadFilter();
}

// For type 0 an empty IPv4 mask address gives way to the IPv6 one. For type 1, a range with an
// IPv6 start but no IPv6 end falls back to the IPv4 pair. Another type, such as 65535, gives an
// empty text. The views are copied into a std::string before returning.
std::string CNetworkIPFilterInfoDlg::FormatFilterAddress(const ST_VARKEL_IP_FILTER_ADDRESS_INFO& address)
{
    if (address.addressFilterType == 0) {
        const std::string_view ipv4 = FieldText(address.maskIPAddress);
        return std::string(ipv4.empty() ? FieldText(address.maskIPv6Address) : ipv4);
    }
    if (address.addressFilterType == 1) {
        const std::string_view startV6 = FieldText(address.startIPv6Address);
        const std::string_view endV6 = FieldText(address.endIPv6Address);
        if (Bounded(startV6) && Bounded(endV6))
            return std::string(startV6) + " - " + std::string(endV6);
        return std::string(FieldText(address.startIPAddress)) + " - " + std::string(FieldText(address.endIPAddress));
    }
    return {};
}

void CNetworkIPFilterInfoDlg::LoadFilter()
{
    const int selection = interfaces_->currentIndex();
    // Records and rows go together, before the first return, so that no row of the previous
    // interface is left to be modified or deleted under the new one.
    addresses_.clear();
    list_->clear();
    if (selection < 0 || static_cast<size_t>(selection) >= interfaceIds_.size())
        return;
    int32_t setting = 0;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetNetworkIPFilterInfo(CurrentCameraHandle(), selection, &setting); });
    if (!ReportRead(this, result))
        return;
    // The low half is the switch and the high half the permission: 65537 (0x00010001) gives
    // enabled 1 and allow, 65536 gives enabled 0 and allow. A setting of -1 gives 65535 in both
    // halves, which OnModifyFilter sends back unchanged.
    const auto packed = static_cast<uint32_t>(setting);
    filter_.enabled = static_cast<uint16_t>(packed & 0xFFFFu);
    filter_.permissionType = static_cast<uint16_t>(packed >> 16);
    SelectComboItemByData(allPermission_, filter_.permissionType, false);
    enabled_->setEnabled(true);
    enabled_->setChecked(filter_.enabled == 1);

    // The addresses are read off the UI thread; the list is filled after.
    const VARKEL_RESULT failure = varkel::programs::UnderWaitCursor([this, selection] {
        const int32_t count = VARKEL_GetNetworkIPFilterAddressCount(CurrentCameraHandle(), selection);
        // A count of zero or below skips the loop and ends as a success with an empty list.
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_IP_FILTER_ADDRESS_INFO address{};
            const VARKEL_RESULT code = VARKEL_GetNetworkIPFilterAddressInfo(CurrentCameraHandle(), selection, i, &address);
            // Stops at the first failed record but keeps those before it: if the third read fails,
            // two rows are still listed and the failure is shown after them.
            if (code != 0)
                return code;
            addresses_.push_back(address);
        }
        // The type is spelled out because both returns of the lambda have to deduce the same one.
        return VARKEL_RESULT{0};
    });
    for (size_t i = 0; i < addresses_.size(); ++i) {
        const auto& address = addresses_[i];
        // The constructor adds the item to the list, which then owns it.
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::number(i + 1));
        item->setText(1, QString::fromUtf8(FieldText(address.id)));
        item->setText(2, PermissionText(address.permissionType));
        item->setText(3, QString::fromStdString(FormatFilterAddress(address)));
    }
    if (failure != 0)
        ShowFailure(this, failure);
    // itemClicked comes from the user's click, not from marking a row in code, so the fields are
    // filled by a direct call. Without addresses that call returns early and the fields keep their
    // contents.
    SetSelectionMark(list_, 0);
    ShowSelectedAddress();
}

void CNetworkIPFilterInfoDlg::ShowSelectedAddress()
{
    const int row = SelectedRecord(list_, addresses_.size());
    if (row < 0)
        return;
    const auto& address = addresses_[static_cast<size_t>(row)];
    ShowText(id_, address.id);
    SelectComboItemByData(permission_, address.permissionType, false);
    ShowText(maskIp_, address.maskIPAddress);
    ShowText(maskIpv6_, address.maskIPv6Address);
    ShowText(bitMask_, address.bitMask);
    ShowText(startIp_, address.startIPAddress);
    ShowText(endIp_, address.endIPAddress);
    ShowText(startIpv6_, address.startIPv6Address);
    ShowText(endIpv6_, address.endIPv6Address);
    // For a type other than 0 and 1 both buttons end up cleared, which works because they are not
    // auto-exclusive.
    mask_->setChecked(address.addressFilterType == 0);
    range_->setChecked(address.addressFilterType == 1);
}

void CNetworkIPFilterInfoDlg::OnModifyFilter()
{
    FilterInfo filter = filter_;
    if (!IsNotReported(filter.permissionType))
        filter.permissionType = ChosenIndexOr(allPermission_, filter.permissionType);
    if (!IsNotReported(filter.enabled))
        filter.enabled = enabled_->isChecked() ? 1 : 0;
    // The widening to 32 bits comes before the shift: a uint16_t would be promoted to a signed
    // int, which 65535 shifted by 16 does not fit. Allow with the switch off packs to 65536.
    const auto setting = static_cast<int32_t>((static_cast<uint32_t>(filter.permissionType) << 16) | filter.enabled);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_SetNetworkIPFilterInfo(CurrentCameraHandle(), selected, setting); });
    ReportChange(this, result);
}

// Shared by modify and add. The caller passes its own copy, so addresses_ is not touched, and the
// id is left as the caller set it.
void CNetworkIPFilterInfoDlg::TakeAddressEdits(ST_VARKEL_IP_FILTER_ADDRESS_INFO& address) const
{
    if (!IsNotReported(address.permissionType))
        address.permissionType = ChosenIndexOr(permission_, address.permissionType);
    TakeText(address.maskIPAddress, maskIp_);
    TakeIPv6Text(address.maskIPv6Address, maskIpv6_);
    TakeText(address.bitMask, bitMask_);
    TakeText(address.startIPAddress, startIp_);
    TakeText(address.endIPAddress, endIp_);
    TakeIPv6Text(address.startIPv6Address, startIpv6_);
    TakeIPv6Text(address.endIPv6Address, endIpv6_);
    // Comes after the texts are taken, because the user may have just emptied the field. An empty
    // bit mask goes out as "32", for range entries as well.
    if (FieldText(address.bitMask).empty())
        CopyStringToBuffer("32", address.bitMask);
    // With neither button checked the type stays as it was, so an entry of another type is not
    // turned into a mask or a range.
    if (!IsNotReported(address.addressFilterType)) {
        if (mask_->isChecked())
            address.addressFilterType = 0;
        else if (range_->isChecked())
            address.addressFilterType = 1;
    }
}

void CNetworkIPFilterInfoDlg::OnModifyAddress()
{
    const int row = SelectedRecord(list_, addresses_.size());
    if (row < 0)
        return;
    ST_VARKEL_IP_FILTER_ADDRESS_INFO address = addresses_[static_cast<size_t>(row)];
    TakeAddressEdits(address);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_SetNetworkIPFilterAddressInfo(CurrentCameraHandle(), selected, address); });
    // The list row and addresses_ keep the old values until the next LoadFilter, so clicking the
    // row again shows those.
    ReportChange(this, result);
}

void CNetworkIPFilterInfoDlg::OnAddAddress()
{
    ST_VARKEL_IP_FILTER_ADDRESS_INFO address = NewListItem(addresses_);
    TakeAddressEdits(address);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_AddNetworkIPFilterAddressInfo(CurrentCameraHandle(), selected, address); });
    ReportChange(this, result);
    // Runs after a failed add too. The list is rebuilt from the camera, and the mark returns to
    // the first row.
    LoadFilter();
}

void CNetworkIPFilterInfoDlg::OnDeleteAddress()
{
    const int row = SelectedRecord(list_, addresses_.size());
    if (row < 0)
        return;
    // The kit takes the zero-based row, the same position LoadFilter read the record from, not the
    // number in the Index column. Reading the list again afterwards brings rows and positions back
    // into step.
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_DeleteNetworkIPFilterAddressInfo(CurrentCameraHandle(), selected, row); });
    ReportChange(this, result);
    LoadFilter();
}
