/*
 * Shows two records of the chosen network interface, its addresses and its discovery settings, and
 * sends each back through its own Modify button. The constructor builds and connects the controls,
 * then OnInitDialog fills the interface list and calls OnInterfaceChanged, which reads both
 * records into address_ and discovery_ and from there into the controls. Each Modify handler
 * copies its record, lays the controls over the copy and sends the copy, so the members stay as
 * the camera gave them. The kit is addressed by the position in the interface combo, so the combo
 * has to keep the kit's order.
 */
#include "CNetworkIPAddrInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CTrellanApp.h"
#include "DataExchange.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// A flag not reported (65535 or -1) goes back as it came.
void TakeFlag(int32_t& value, const QCheckBox* box)
{
    // The cast makes -1 into 4294967295 for the check. A reported 0 or 1 gives way to the state of
    // the box.
    if (!IsNotReported(static_cast<uint32_t>(value)))
        value = box->isChecked() ? 1 : 0;
}

QCheckBox* CheckBox(const char* text, int id)
{
    return Named(new QCheckBox(QString::fromUtf8(text)), id);
}

} // namespace

// Item order in the two fixed combos carries meaning: OnModifyAddress stores the chosen index, so
// "Dual (V4 & V6)", the third item, goes out as 2. The id given to a control here is repeated
// where its row is laid out below, so a renumbering has to touch both places.
CNetworkIPAddrInfoDlg::CNetworkIPAddrInfoDlg(QWidget* parent)
    : QDialog(parent), interfaces_(MakeCombo(nullptr, 1124, {})),
      ipVersion_(MakeCombo(nullptr, 1125, {"V4", "V6", "Dual (V4 & V6)"})),
      addressingType_(MakeCombo(nullptr, 1126, {"Static", "Dynamic", "APIPA"})), ipAddress_(Named(new QLineEdit, 1013)),
      subnetMask_(Named(new QLineEdit, 1014)), gateway_(Named(new QLineEdit, 1015)),
      primaryDns_(Named(new QLineEdit, 1016)), secondaryDns_(Named(new QLineEdit, 1165)),
      ipv6Address_(Named(new QLineEdit, 1136)), bitMask_(Named(new QLineEdit, 1131)),
      gatewayV6_(Named(new QLineEdit, 1138)), primaryDnsV6_(Named(new QLineEdit, 1139)),
      secondaryDnsV6_(Named(new QLineEdit, 1066)), upnp_(CheckBox("Upnp", 1132)),
      zeroconf_(CheckBox("ZeroConf", 1010)), multicast_(CheckBox("Multicast Discovery", 1133)),
      multicastAddress_(Named(new QLineEdit, 1023)), multicastV6Address_(Named(new QLineEdit, 1137)),
      port_(Named(new QLineEdit, 1134)), ttl_(Named(new QLineEdit, 1135))
{
    setWindowTitle(QStringLiteral("Network IP Address Info"));
    // The discovery beside the addresses: the dialog fits a 1366x768 screen.
    DialogLayout form(this);
    form.Row(1124, "Network Interface ID", interfaces_);

    DialogLayout address = form.Group("IP Address");
    address.Row(1125, "IP Version", ipVersion_);
    address.Row(1126, "IP Address Type", addressingType_);
    DialogLayout v4 = address.Group("IPv4");
    v4.Row(1013, "IP Address", ipAddress_);
    v4.Row(1014, "subnet mask", subnetMask_);
    v4.Row(1015, "Gateway", gateway_);
    v4.Row(1016, "Primary DNS", primaryDns_);
    v4.Row(1165, "Secondary DNS", secondaryDns_);
    DialogLayout v6 = address.Group("IPv6");
    v6.Row(1136, "IP Address v6", ipv6Address_);
    v6.Row(1131, "IPv6 BitMask", bitMask_);
    v6.Row(1138, "Gateway v6", gatewayV6_);
    v6.Row(1139, "Primary DNS v6 ", primaryDnsV6_);
    v6.Row(1066, "Secondary DNS v6", secondaryDnsV6_);
    auto* modifyAddress = MakeButton("Modify", 1503);
    address.AtRight(1503, modifyAddress);

    DialogLayout discovery = form.Beside().Group("Discovery");
    discovery.Line(nullptr, {upnp_, zeroconf_});
    discovery.Row(1133, nullptr, multicast_);
    discovery.Row(1023, "IP Address", multicastAddress_);
    discovery.Row(1137, "IP Address v6", multicastV6Address_);
    discovery.Row(1134, "Port Number", port_);
    discovery.Row(1135, "TTL", ttl_);
    auto* modifyDiscovery = MakeButton("Modify", 1504);
    // Every address is read whole.
    for (QLineEdit* edit : {ipAddress_, subnetMask_, gateway_, primaryDns_, secondaryDns_, multicastAddress_})
        varkel::programs::WidenToValue(edit, varkel::programs::kWidestIPv4);
    for (QLineEdit* edit : {ipv6Address_, gatewayV6_, primaryDnsV6_, secondaryDnsV6_, multicastV6Address_})
        varkel::programs::WidenToValue(edit, varkel::programs::kWidestIPv6);
    discovery.AtRight(1504, modifyDiscovery);

    // activated fires when the user picks an item, not on setCurrentIndex, which is why
    // OnInitDialog calls OnInterfaceChanged itself.
    connect(interfaces_, &QComboBox::activated, this, &CNetworkIPAddrInfoDlg::OnInterfaceChanged);
    connect(modifyAddress, &QPushButton::clicked, this, &CNetworkIPAddrInfoDlg::OnModifyAddress);
    connect(modifyDiscovery, &QPushButton::clicked, this, &CNetworkIPAddrInfoDlg::OnModifyDiscovery);
    // Has to stay last, because it fills the controls created and laid out above.
    OnInitDialog();
}

void CNetworkIPAddrInfoDlg::OnInitDialog()
{
    // A failure is shown but does not end the method. If the combo is left empty, its index stays
    // -1 and OnInterfaceChanged returns before any read.
    if (const VARKEL_RESULT failure = LoadInterfaceIds(interfaces_, interfaceIds_); failure != 0)
        ShowFailure(this, failure);
    interfaces_->setCurrentIndex(0);
    OnInterfaceChanged();
}

void CNetworkIPAddrInfoDlg::OnInterfaceChanged()
{
    const int selection = interfaces_->currentIndex();
    // The ids serve here as a bound; the calls below take the position itself, not the id.
    if (selection < 0 || static_cast<size_t>(selection) >= interfaceIds_.size())
        return;
    void* camera = CurrentCameraHandle();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetNetworkIPAddrInfo(camera, selection, &address_); })))
        return;
    // Both reads come before the first control is filled, so a failed one leaves the texts on
    // screen as they were.
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetNetworkDiscoveryInfo(camera, selection, &discovery_); })))
        return;

    SelectComboItemByData(ipVersion_, address_.ipVersion, false);
    SelectComboItemByData(addressingType_, address_.addressingType, false);
    ShowText(ipAddress_, address_.ipAddress);
    ShowText(subnetMask_, address_.subnetMask);
    ShowText(gateway_, address_.defaultGatewayIPAddress);
    ShowText(primaryDns_, address_.primaryDNSIPAddress);
    ShowText(secondaryDns_, address_.secondaryDNSIPAddress);
    ShowText(ipv6Address_, address_.ipv6Address);
    ShowText(gatewayV6_, address_.defaultGatewayIPv6Address);
    ShowText(primaryDnsV6_, address_.primaryDNSIPv6Address);
    ShowText(secondaryDnsV6_, address_.secondaryDNSIPv6Address);
    SetEditNumber(bitMask_, address_.bitMask);

    ShowFlag(upnp_, discovery_.upnpEnabled);
    ShowFlag(zeroconf_, discovery_.zeroconfEnabled);
    ShowFlag(multicast_, discovery_.multicastDiscoveryEnabled);
    SetEditNumber(port_, discovery_.portNo);
    SetEditNumber(ttl_, discovery_.ttl);
    ShowText(multicastAddress_, discovery_.ipAddress);
    ShowText(multicastV6Address_, discovery_.ipv6Address);
    // Tests the state ShowFlag left on the box, so it has to come after that call. When the
    // multicast box is greyed, its addresses, port and TTL are greyed with it. Standing after the
    // fields are filled, the greying cannot be undone by the filling.
    if (!multicast_->isEnabled()) {
        for (QWidget* control : std::initializer_list<QWidget*>{multicastAddress_, multicastV6Address_, port_, ttl_})
            control->setEnabled(false);
    }
}

void CNetworkIPAddrInfoDlg::OnModifyAddress()
{
    // Works on a copy, so that a refused number or a failed write leaves address_ as it was read.
    ST_VARKEL_NETWORK_IP_ADDR_INFO address = address_;
    // A value that was not reported is kept, whatever the combo shows. Otherwise the chosen index
    // is stored, with the present value as the fallback.
    if (!IsNotReported(address.ipVersion))
        address.ipVersion = ChosenIndexOr(ipVersion_, address.ipVersion);
    if (!IsNotReported(address.addressingType))
        address.addressingType = ChosenIndexOr(addressingType_, address.addressingType);
    TakeText(address.ipAddress, ipAddress_);
    TakeText(address.subnetMask, subnetMask_);
    TakeIPv6Text(address.ipv6Address, ipv6Address_);
    TakeText(address.defaultGatewayIPAddress, gateway_);
    TakeIPv6Text(address.defaultGatewayIPv6Address, gatewayV6_);
    TakeText(address.primaryDNSIPAddress, primaryDns_);
    TakeIPv6Text(address.primaryDNSIPv6Address, primaryDnsV6_);
    TakeText(address.secondaryDNSIPAddress, secondaryDns_);
    TakeIPv6Text(address.secondaryDNSIPv6Address, secondaryDnsV6_);
    DataExchange dx(this);
    // A refused number is remembered in dx, and the check below then returns before anything is
    // sent.
    address.bitMask = dx.Reported(bitMask_, address.bitMask);
    if (!dx.Ok())
        return;
    // The combo's index is captured when the lambda is built, before UnderWaitCursor runs it, so
    // the call itself touches no widget.
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_SetNetworkIPAddrInfo(CurrentCameraHandle(), selected, address); });
    // address_ still holds the last read. A second Modify starts from that older record again, and
    // the controls supply what has changed since.
    ReportChange(this, result);
}

void CNetworkIPAddrInfoDlg::OnModifyDiscovery()
{
    ST_VARKEL_NETWORK_DISCOVERY_INFO discovery = discovery_;
    TakeFlag(discovery.upnpEnabled, upnp_);
    TakeFlag(discovery.zeroconfEnabled, zeroconf_);
    TakeFlag(discovery.multicastDiscoveryEnabled, multicast_);
    DataExchange dx(this);
    // Both numbers go through one DataExchange, so a single Ok() covers the port and the TTL.
    discovery.portNo = dx.Reported(port_, discovery.portNo);
    discovery.ttl = dx.Reported(ttl_, discovery.ttl);
    if (!dx.Ok())
        return;
    TakeText(discovery.ipAddress, multicastAddress_);
    TakeIPv6Text(discovery.ipv6Address, multicastV6Address_);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&, selected = interfaces_->currentIndex()] { return VARKEL_SetNetworkDiscoveryInfo(CurrentCameraHandle(), selected, discovery); });
    ReportChange(this, result);
}
