#include "CNetworkIPAddrInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CTrellanApp.h"
#include "DataExchange.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// A flag is shown when the camera reported it (the marks are 65535 and -1);
// otherwise its box is unchecked and disabled, and the flag goes back as it came.
void ShowFlag(QCheckBox* box, int32_t value)
{
    const bool reported = !IsNotReported(static_cast<uint32_t>(value));
    box->setChecked(reported && value != 0);
    box->setEnabled(reported);
}

void TakeFlag(int32_t& value, const QCheckBox* box)
{
    if (!IsNotReported(static_cast<uint32_t>(value)))
        value = box->isChecked() ? 1 : 0;
}

QCheckBox* CheckBox(const char* text, int id)
{
    return Named(new QCheckBox(QString::fromUtf8(text)), id);
}

} // namespace

CNetworkIPAddrInfoDlg::CNetworkIPAddrInfoDlg(QWidget* parent)
    : QDialog(parent), interfaces_(MakeCombo(1124, {})),
      ipVersion_(MakeCombo(1125, {"V4", "V6", "Dual (V4 & V6)"})),
      addressingType_(MakeCombo(1126, {"Static", "Dynamic", "APIPA"})), ipAddress_(Named(new QLineEdit, 1013)),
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
    auto* top = new QGridLayout;
    AddRow(top, 0, "Network Interface ID", interfaces_);

    auto* addressGroup = new QGroupBox(QStringLiteral("IP Address"));
    auto* addressLayout = new QVBoxLayout(addressGroup);
    auto* kinds = new QGridLayout;
    AddRow(kinds, 0, "IP Version", ipVersion_);
    AddRow(kinds, 1, "IP Address Type", addressingType_);
    addressLayout->addLayout(kinds);
    auto* v4 = new QGroupBox(QStringLiteral("IPv4"));
    auto* v4Grid = new QGridLayout(v4);
    AddRow(v4Grid, 0, "IP Address", ipAddress_);
    AddRow(v4Grid, 1, "subnet mask", subnetMask_);
    AddRow(v4Grid, 2, "Gateway", gateway_);
    AddRow(v4Grid, 3, "Primary DNS", primaryDns_);
    AddRow(v4Grid, 4, "Secondary DNS", secondaryDns_);
    auto* v6 = new QGroupBox(QStringLiteral("IPv6"));
    auto* v6Grid = new QGridLayout(v6);
    AddRow(v6Grid, 0, "IP Address v6", ipv6Address_);
    AddRow(v6Grid, 1, "IPv6 BitMask", bitMask_);
    AddRow(v6Grid, 2, "Gateway v6", gatewayV6_);
    AddRow(v6Grid, 3, "Primary DNS v6 ", primaryDnsV6_);
    AddRow(v6Grid, 4, "Secondary DNS v6", secondaryDnsV6_);
    addressLayout->addWidget(v4);
    addressLayout->addWidget(v6);
    auto* modifyAddress = MakeButton("Modify", 1503);
    addressLayout->addWidget(modifyAddress, 0, Qt::AlignRight);

    auto* discoveryGroup = new QGroupBox(QStringLiteral("Discovery"));
    auto* discoveryGrid = new QGridLayout(discoveryGroup);
    discoveryGrid->addWidget(upnp_, 0, 0);
    discoveryGrid->addWidget(zeroconf_, 0, 1);
    discoveryGrid->addWidget(multicast_, 1, 0, 1, 2);
    AddRow(discoveryGrid, 2, "IP Address", multicastAddress_);
    AddRow(discoveryGrid, 3, "IP Address v6", multicastV6Address_);
    AddRow(discoveryGrid, 4, "Port Number", port_);
    AddRow(discoveryGrid, 5, "TTL", ttl_);
    auto* modifyDiscovery = MakeButton("Modify", 1504);
    discoveryGrid->addWidget(modifyDiscovery, 6, 1, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(addressGroup);
    layout->addWidget(discoveryGroup);

    connect(interfaces_, &QComboBox::activated, this, &CNetworkIPAddrInfoDlg::OnInterfaceChanged);
    connect(modifyAddress, &QPushButton::clicked, this, &CNetworkIPAddrInfoDlg::OnModifyAddress);
    connect(modifyDiscovery, &QPushButton::clicked, this, &CNetworkIPAddrInfoDlg::OnModifyDiscovery);
    OnInitDialog();
}

void CNetworkIPAddrInfoDlg::OnInitDialog()
{
    if (const VARKEL_RESULT failure = LoadInterfaceIds(interfaces_, interfaceIds_); failure != 0)
        ShowFailure(this, failure);
    interfaces_->setCurrentIndex(0);
    OnInterfaceChanged();
}

void CNetworkIPAddrInfoDlg::OnInterfaceChanged()
{
    const int selection = interfaces_->currentIndex();
    if (selection < 0 || static_cast<size_t>(selection) >= interfaceIds_.size())
        return;
    void* camera = CurrentCameraHandle();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetNetworkIPAddrInfo(camera, selection, &address_); })))
        return;
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetNetworkDiscoveryInfo(camera, selection, &discovery_); })))
        return;

    SelectComboItemByData(ipVersion_, address_.ipVersion, false);
    SelectComboItemByData(addressingType_, address_.addressingType, false);
    ShowField(ipAddress_, address_.ipAddress);
    ShowField(subnetMask_, address_.subnetMask);
    ShowField(gateway_, address_.defaultGatewayIPAddress);
    ShowField(primaryDns_, address_.primaryDNSIPAddress);
    ShowField(secondaryDns_, address_.secondaryDNSIPAddress);
    ShowField(ipv6Address_, address_.ipv6Address);
    ShowField(gatewayV6_, address_.defaultGatewayIPv6Address);
    ShowField(primaryDnsV6_, address_.primaryDNSIPv6Address);
    ShowField(secondaryDnsV6_, address_.secondaryDNSIPv6Address);
    SetEditNumber(bitMask_, address_.bitMask);

    ShowFlag(upnp_, discovery_.upnpEnabled);
    ShowFlag(zeroconf_, discovery_.zeroconfEnabled);
    ShowFlag(multicast_, discovery_.multicastDiscoveryEnabled);
    SetEditNumber(port_, discovery_.portNo);
    SetEditNumber(ttl_, discovery_.ttl);
    ShowField(multicastAddress_, discovery_.ipAddress);
    ShowField(multicastV6Address_, discovery_.ipv6Address);
    if (!multicast_->isEnabled()) {
        for (QWidget* control : std::initializer_list<QWidget*>{multicastAddress_, multicastV6Address_, port_, ttl_})
            control->setEnabled(false);
    }
}

void CNetworkIPAddrInfoDlg::OnModifyAddress()
{
    ST_VARKEL_NETWORK_IP_ADDR_INFO address = address_;
    if (!IsNotReported(address.ipVersion))
        address.ipVersion = ChosenIndexOr(ipVersion_, address.ipVersion);
    if (!IsNotReported(address.addressingType))
        address.addressingType = ChosenIndexOr(addressingType_, address.addressingType);
    TakeEdit(address.ipAddress, ipAddress_);
    TakeEdit(address.subnetMask, subnetMask_);
    TakeEdit(address.ipv6Address, ipv6Address_);
    TakeEdit(address.defaultGatewayIPAddress, gateway_);
    TakeEdit(address.defaultGatewayIPv6Address, gatewayV6_);
    TakeEdit(address.primaryDNSIPAddress, primaryDns_);
    TakeEdit(address.primaryDNSIPv6Address, primaryDnsV6_);
    TakeEdit(address.secondaryDNSIPAddress, secondaryDns_);
    TakeEdit(address.secondaryDNSIPv6Address, secondaryDnsV6_);
    DataExchange dx(this);
    address.bitMask = dx.Reported(bitMask_, address.bitMask);
    if (!dx.Ok())
        return;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetNetworkIPAddrInfo(CurrentCameraHandle(), interfaces_->currentIndex(), address); });
    ReportChange(this, result);
}

void CNetworkIPAddrInfoDlg::OnModifyDiscovery()
{
    ST_VARKEL_NETWORK_DISCOVERY_INFO discovery = discovery_;
    TakeFlag(discovery.upnpEnabled, upnp_);
    TakeFlag(discovery.zeroconfEnabled, zeroconf_);
    TakeFlag(discovery.multicastDiscoveryEnabled, multicast_);
    DataExchange dx(this);
    discovery.portNo = dx.Reported(port_, discovery.portNo);
    discovery.ttl = dx.Reported(ttl_, discovery.ttl);
    if (!dx.Ok())
        return;
    TakeEdit(discovery.ipAddress, multicastAddress_);
    TakeEdit(discovery.ipv6Address, multicastV6Address_);
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetNetworkDiscoveryInfo(CurrentCameraHandle(), interfaces_->currentIndex(), discovery); });
    ReportChange(this, result);
}
