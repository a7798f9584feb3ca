// "Network IP Filter Info": for one network interface of the current
// camera, the IP filter switch, the permission for all addresses and the
// filter addresses, with changing, adding and deleting addresses. The list
// is read again after an add or a delete and on each interface change; a
// modified filter or address is not read back.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class CNetworkIPFilterInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the interface list and the first interface's filter.
    explicit CNetworkIPFilterInfoDlg(QWidget* parent = nullptr);

    // The address column's text: the mask address (IPv4, else IPv6), or the
    // range's bounds joined by " - " (IPv6 when both are reported, else IPv4).
    static std::string FormatFilterAddress(const ST_VARKEL_IP_FILTER_ADDRESS_INFO& address);

    void LoadFilter();
    void ShowSelectedAddress();
    void OnModifyFilter();
    void OnModifyAddress();
    void OnAddAddress();
    void OnDeleteAddress();

private:
    // The filter setting as the kit packs it into one 32-bit value: enabled
    // in the low half, permissionType in the high half.
    struct FilterInfo {
        uint16_t enabled = 0;          // 1 on, 0 off
        uint16_t permissionType = 0;   // 0 deny, 1 allow
    };

    void OnInitDialog();
    // The permission, text and type controls into the record, unless a field
    // is not reported.
    void TakeAddressEdits(ST_VARKEL_IP_FILTER_ADDRESS_INFO& address) const;

    std::vector<std::string> interfaceIds_;
    FilterInfo filter_;
    std::vector<ST_VARKEL_IP_FILTER_ADDRESS_INFO> addresses_;

    QComboBox* interfaces_;
    QCheckBox* enabled_;
    QComboBox* allPermission_;
    QTreeWidget* list_;
    QLineEdit* id_;
    QComboBox* permission_;
    QRadioButton* mask_;
    QRadioButton* range_;
    QLineEdit* maskIp_;
    QLineEdit* maskIpv6_;
    QLineEdit* bitMask_;
    QLineEdit* startIp_;
    QLineEdit* endIp_;
    QLineEdit* startIpv6_;
    QLineEdit* endIpv6_;
};
