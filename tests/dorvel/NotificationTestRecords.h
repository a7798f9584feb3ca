// Mailing, FTP and HTTP-host records for the notification tests: every
// optional field absent, or every field at its widest.
#pragma once

#include "DorvelTestSupport.h"

namespace dorvel_test {

// The id gets a short real text instead of the absent marker. authenticationMode and
// addressingFormatType keep the 0 from Zeroed, while portNo and popAddressingFormatType take
// 0xFFFF.
inline _DVL_MAILING_NOTIFICATION AbsentMailing() {
    auto r = Zeroed<_DVL_MAILING_NOTIFICATION>();
    SetText(r.id, "r");
    SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.popServerHostName);
    SetAbsent(r.popServerIPAddress), SetAbsent(r.popServerIPv6Address), SetAbsent(r.accountName);
    SetAbsent(r.password);
    r.portNo = 0xFFFF, r.popAddressingFormatType = 0xFFFF;
    return r;
}

inline _DVL_MAILING_NOTIFICATION FullMailing() {
    auto r = Zeroed<_DVL_MAILING_NOTIFICATION>();
    FillFull(r.id), FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address);
    FillFull(r.popServerHostName), FillFull(r.popServerIPAddress), FillFull(r.popServerIPv6Address);
    FillFull(r.accountName), FillFull(r.password);
    // 65534 is the highest port that still counts as given, because 65535 equals 0xFFFF, the
    // absent value used above.
    r.authenticationMode = 2, r.addressingFormatType = 1, r.portNo = 65534, r.popAddressingFormatType = 1;
    return r;
}

// userName and password carry real text here, whereas the mailing and HTTP host records mark their
// password as absent. addressingFormatType keeps 0.
inline _DVL_FTP_NOTIFICATION AbsentFtp() {
    auto r = Zeroed<_DVL_FTP_NOTIFICATION>();
    SetText(r.id, "r"), SetText(r.userName, "r"), SetText(r.password, "r");
    SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.uploadPath);
    SetAbsent(r.baseFileName);
    r.portNo = 0xFFFF, r.passiveModeEnabled = 0xFFFF;
    return r;
}

inline _DVL_FTP_NOTIFICATION FullFtp() {
    auto r = Zeroed<_DVL_FTP_NOTIFICATION>();
    FillFull(r.id), FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address), FillFull(r.userName);
    FillFull(r.password), FillFull(r.uploadPath), FillFull(r.baseFileName);
    r.addressingFormatType = 1, r.portNo = 65534, r.passiveModeEnabled = 1;
    return r;
}

// Only id and url are given as text. protocolType, parameterFormatType and addressingFormatType
// have no absent value set and stay 0, so these records are not made of absent markers throughout.
inline _DVL_HTTP_HOST_NOTIFICATION AbsentHttpHost() {
    auto r = Zeroed<_DVL_HTTP_HOST_NOTIFICATION>();
    SetText(r.id, "r"), SetText(r.url, "r");
    SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.userName);
    SetAbsent(r.password);
    r.portNo = 0xFFFF, r.httpAuthenticationMethod = 0xFFFF;
    return r;
}

inline _DVL_HTTP_HOST_NOTIFICATION FullHttpHost() {
    auto r = Zeroed<_DVL_HTTP_HOST_NOTIFICATION>();
    FillFull(r.id), FillFull(r.url), FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address);
    FillFull(r.userName), FillFull(r.password);
    r.protocolType = 1, r.parameterFormatType = 1, r.addressingFormatType = 1, r.portNo = 65534;
    // Uses 1 because the absent record keeps 0xFFFF for this field, which makes the two golden
    // forms differ here.
    r.httpAuthenticationMethod = 1;
    return r;
}

}  // namespace dorvel_test
