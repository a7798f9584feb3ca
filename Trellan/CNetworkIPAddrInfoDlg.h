// "Network IP Address Info": for one network interface of the current
// camera, its IP address settings and its discovery settings. Both writes
// send the record as last read with what the controls hold now; fields the
// camera did not report go back unchanged. Nothing is read back.
#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CNetworkIPAddrInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the interface list and shows the first interface.
    explicit CNetworkIPAddrInfoDlg(QWidget* parent = nullptr);

    void OnInterfaceChanged();
    void OnModifyAddress();
    void OnModifyDiscovery();

private:
    void OnInitDialog();

    std::vector<std::string> interfaceIds_;
    ST_VARKEL_NETWORK_IP_ADDR_INFO address_{};
    ST_VARKEL_NETWORK_DISCOVERY_INFO discovery_{};

    QComboBox* interfaces_;
    QComboBox* ipVersion_;
    QComboBox* addressingType_;
    QLineEdit* ipAddress_;
    QLineEdit* subnetMask_;
    QLineEdit* gateway_;
    QLineEdit* primaryDns_;
    QLineEdit* secondaryDns_;
    QLineEdit* ipv6Address_;
    QLineEdit* bitMask_;
    QLineEdit* gatewayV6_;
    QLineEdit* primaryDnsV6_;
    QLineEdit* secondaryDnsV6_;
    QCheckBox* upnp_;
    QCheckBox* zeroconf_;
    QCheckBox* multicast_;
    QLineEdit* multicastAddress_;
    QLineEdit* multicastV6Address_;
    QLineEdit* port_;
    QLineEdit* ttl_;
};
