// Network services: RS-485, dynamic DNS, PPPoE and SNMP.
#include "CHttpApiInfo.h"

#include "CgiExchange.h"
#include "FieldText.h"
#include "KeyValueText.h"
#include "ScopedWipe.h"
#include "Text.h"

#include <cstddef>

using namespace varkel;
using cgi::Conv;
using cgi::Form;
using cgi::Need;
using cgi::Omit;

namespace {

// The camera's names of the four dynamic-DNS services, in its order; the
// first is also sent for an index it does not know.
constexpr cgi::WordEntry kDdnsServiceWords[] = {
    {0, "freedns.afraid.org"}, {1, "dyndns.org"}, {2, "zoneedit.com"}, {3, "no-ip.com"}};
const cgi::WordTable kDdnsServices{kDdnsServiceWords, "freedns.afraid.org"};

// SetRS485Info and GetRS485Info both put the address first and the protocol second, to match this
// table and the key table below.
constexpr cgi::Param kRs485Params[] = {{"address", Form::Number}, {"protocol", Form::Text}};
constexpr cgi::Key kRs485Keys[] = {{"address=", Conv::Number}, {"protocol=", Conv::Text}};

const cgi::Param kDdnsParams[] = {
    {"enabled", Form::Word, &cgi::kFlagWords},
    {"services", Form::Word, &kDdnsServices},
    {"hostName", Form::Text, nullptr, Omit::WhenEmpty},
    // A user name and its password go together or not at all (see SetDDNS).
    {"userName", Form::Text, nullptr, Omit::WhenEmpty},
    {"password", Form::Text},
    {"hashCode", Form::Text, nullptr, Omit::WhenEmpty},
    {"updatePeriod", Form::Number, nullptr, Omit::OutsideRange, 10, 86400},
};
// Place of "password" in kDdnsParams, counted from 0: enabled, services, hostName, userName,
// password. SetDDNS uses it for the parameter table and for the arguments, so a row added before
// it means changing this number.
constexpr size_t kDdnsPasswordParam = 4;
// Password and hash code are optional, so a reply that holds neither of them can still succeed.
const cgi::Key kDdnsKeys[] = {
    {"enabled=", Conv::Word, Need::Required, &cgi::kFalseIsZero},
    {"services=", Conv::Word, Need::Required, &kDdnsServices},
    {"hostName=", Conv::Text},
    {"userName=", Conv::Text},
    {"password=", Conv::Text, Need::Optional},
    {"hashCode=", Conv::Text, Need::Optional},
    {"updatePeriod=", Conv::Number},
};

constexpr cgi::Param kPppoeParams[] = {{"userName", Form::Text}, {"password", Form::Text}};

const cgi::Param kSnmpParams[] = {
    {"enabled", Form::Word, &cgi::kFlagWords},
    {"cst_enabled", Form::Word, &cgi::kFlagWords},
    {"cst_ipAddress", Form::Text},
};
// The trap address is optional: the two flags can be read without it, so true does not prove that
// an address was given.
const cgi::Key kSnmpKeys[] = {
    {"enabled=", Conv::Word, Need::Required, &cgi::kTrueIsOne},
    {"cst_enabled=", Conv::Word, Need::Required, &cgi::kTrueIsOne},
    {"cst_ipAddress=", Conv::Text, Need::Optional},
};

constexpr cgi::Service kRs485Get{"custom", "rs485", "gets"};
constexpr cgi::Service kRs485Set{"custom", "rs485", "sets", kRs485Params};
constexpr cgi::Service kDdnsGet{"custom", "ddns", "gets"};
const cgi::Service kDdnsSet{"custom", "ddns", "sets", kDdnsParams};
constexpr cgi::Service kPppoeGet{"custom", "pppoe", "gets"};
constexpr cgi::Service kPppoeSet{"custom", "pppoe", "sets", kPppoeParams};
constexpr cgi::Service kSnmpGet{"custom", "snmp", "gets"};
const cgi::Service kSnmpSet{"custom", "snmp", "sets", kSnmpParams};

} // namespace

// protocol must have room for VARKEL_RS485_PROTOCOL_SIZE bytes, the bound given to the text
// output.
bool CHttpApiInfo::GetRS485Info(int32_t* address, char* protocol)
{
    const cgi::Out outs[] = {address, cgi::Out::Text(protocol, VARKEL_RS485_PROTOCOL_SIZE)};
    return cgi::Read(*client_, kRs485Get, kRs485Keys, outs).ok;
}

bool CHttpApiInfo::SetRS485Info(int32_t address, const char* protocol)
{
    const cgi::Arg args[] = {address, text::View(protocol)};
    return cgi::Send(*client_, kRs485Set, args);
}

bool CHttpApiInfo::GetDDNS(ST_VARKEL_DDNS_INFO* info)
{
    if (info == nullptr)
        return false;
    using D = ST_VARKEL_DDNS_INFO;
    // The numbers are addressed by byte offset from here and not through int32_t pointers, so the
    // writing does not depend on how the record aligns them.
    unsigned char* r = cgi::Bytes(info);
    const cgi::Out outs[] = {
        cgi::Out::PackedI32(r + offsetof(D, enabled)),
        cgi::Out::PackedI32(r + offsetof(D, services)),
        cgi::Out::Text(info->hostName, sizeof info->hostName),
        cgi::Out::Text(info->userName, sizeof info->userName),
        cgi::Out::Text(info->password, sizeof info->password),
        cgi::Out::Text(info->hashCode, sizeof info->hashCode),
        cgi::Out::PackedI32(r + offsetof(D, updatePeriod)),
    };
    // The outputs pair with kDdnsKeys by position; a new key needs its output in the same place.
    return cgi::Read(*client_, kDdnsGet, kDdnsKeys, outs).ok;
}

// Sends the settings in one of two forms. With a user name the normal table is used; without one,
// a changed copy of the table drops the password, even if the record holds one.
bool CHttpApiInfo::SetDDNS(const ST_VARKEL_DDNS_INFO& info)
{
    // The text arguments are views into this copy, so it has to live until Send has returned.
    ST_VARKEL_DDNS_INFO copy = info;
    // Declared right after the copy, so it acts on both return paths, after the request has been
    // sent and before the copy goes away.
    psia::ScopedWipe wipeCopy(copy);
    const std::string_view user = psia::FieldText(copy.userName);
    cgi::Arg args[] = {copy.enabled,
                       copy.services,
                       psia::FieldText(copy.hostName),
                       user,
                       psia::FieldText(copy.password),
                       psia::FieldText(copy.hashCode),
                       copy.updatePeriod};
    if (!user.empty())
        return cgi::Send(*client_, kDdnsSet, args);
    // Without a user name its password is not sent either.
    cgi::Param params[std::size(kDdnsParams)];
    // The table is copied because kDdnsParams is shared and constant; only this call gets the
    // changed rule.
    std::copy(std::begin(kDdnsParams), std::end(kDdnsParams), params);
    // This and the next line work together: the rule drops an empty password, and the argument is
    // made empty. Either one alone would not keep the password out of the request.
    params[kDdnsPasswordParam].omit = Omit::WhenEmpty;
    args[kDdnsPasswordParam] = std::string_view();
    // Keeps the page, name and verb of kDdnsSet and swaps only the table. It refers to the local
    // params, so it must not outlive this call.
    const cgi::Service withoutAccount{kDdnsSet.page, kDdnsSet.service, kDdnsSet.verb, params};
    return cgi::Send(*client_, withoutAccount, args);
}

bool CHttpApiInfo::GetPPPoE(char* userName)
{
    if (userName == nullptr)
        return false;
    // The first user-name line counts, an empty one included.
    std::string reply;
    // The reply holds account data, so it is wiped on every way out, the failures included.
    psia::ScopedWipe wipeReply(reply);
    if (!cgi::Query(*client_, kPppoeGet, reply))
        return false;
    // Reads the line directly and not through a key table, so that an empty value is told apart
    // from no line: empty text is a success, a missing line a failure.
    const auto value = kv::FirstValue(kv::SplitLines(reply), "userName=");
    if (!value)
        return false;
    // Copies through the bounded text output, so the user name is held to the size of the caller's
    // buffer.
    cgi::Out::Text(userName, VARKEL_PPPOE_USER_NAME_SIZE).Text(*value);
    return true;
}

bool CHttpApiInfo::SetPPPoE(const char* userName, const char* password)
{
    const cgi::Arg args[] = {text::View(userName), text::View(password)};
    return cgi::Send(*client_, kPppoeSet, args);
}

bool CHttpApiInfo::GetSNMP(int32_t* enabled, int32_t* trapEnabled, char* trapAddress)
{
    const cgi::Out outs[] = {enabled, trapEnabled, cgi::Out::Text(trapAddress, VARKEL_SNMP_TRAP_ADDRESS_SIZE)};
    return cgi::Read(*client_, kSnmpGet, kSnmpKeys, outs).ok;
}

// The address follows the two flags, as in kSnmpParams, and is passed even when both flags are 0.
bool CHttpApiInfo::SetSNMP(int32_t enabled, int32_t trapEnabled, const char* trapAddress)
{
    const cgi::Arg args[] = {enabled, trapEnabled, text::View(trapAddress)};
    return cgi::Send(*client_, kSnmpSet, args);
}
