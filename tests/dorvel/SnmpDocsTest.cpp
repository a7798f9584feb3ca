// SNMPv2c, SNMPAdvanced and their items: readers, make-ups against the
// golden documents, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Checks the readers and make-ups for SNMPv2c and SNMPAdvanced and for the items in their lists.
// The builders produce each item in an absent and a full state, and V2c and Advanced put such
// items into the containers. Reader cases assemble texts from shared fragments and look at the
// resulting numbers, absent markers and limits. The golden, round-trip and corpus tests use the
// same builders or stored documents to tie the written text and the read structure together. The
// fragments are constants that the tests do not change.
_DVL_SNMP_TRAP_RECEIVER AbsentTrap() {
    auto r = Zeroed<_DVL_SNMP_TRAP_RECEIVER>();
    SetText(r.id, "r"), SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.communityString);
    r.addressingFormatType = 0xFFFF, r.portNo = 0xFFFF, r.notificationType = 0xFFFF;
    return r;
}

_DVL_SNMP_TRAP_RECEIVER FullTrap() {
    auto r = Zeroed<_DVL_SNMP_TRAP_RECEIVER>();
    FillFull(r.id), FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address), FillFull(r.communityString);
    // 65534 is the highest port that can be told from the absent marker 0xFFFF.
    r.addressingFormatType = 1, r.portNo = 65534, r.notificationType = 1;
    return r;
}

_DVL_SNMP_USER AbsentUser() {
    auto r = Zeroed<_DVL_SNMP_USER>();
    // id and userName keep ordinary texts because the reader requires them; the keys and passwords
    // are optional and get the absent marker.
    SetText(r.id, "r"), SetText(r.userName, "r");
    SetAbsent(r.snmpAuthenticationKey), SetAbsent(r.snmpAuthenticationPassword), SetAbsent(r.snmpPrivacyKey);
    SetAbsent(r.snmpPrivacyPassword);
    // remoteEngineID is 32 bits wide and needs the longer marker; 0xFFFF there would be an
    // ordinary id.
    r.remoteEngineID = 0xFFFFFFFF, r.snmpAuthenticationMethod = 0xFFFF, r.snmpPrivacyMethod = 0xFFFF;
    return r;
}

_DVL_SNMP_USER FullUser() {
    auto r = Zeroed<_DVL_SNMP_USER>();
    FillFull(r.id), FillFull(r.userName), FillFull(r.snmpAuthenticationKey), FillFull(r.snmpAuthenticationPassword);
    FillFull(r.snmpPrivacyKey), FillFull(r.snmpPrivacyPassword);
    // The engine id fills all eight hexadecimal digits. The methods 2 and 1 are the numbers the
    // reader gives for SHA and DES.
    r.remoteEngineID = 0x1A2B3C4D, r.snmpAuthenticationMethod = 2, r.snmpPrivacyMethod = 1;
    return r;
}

_DVL_SNMP_NOTIFICATION_FILTER AbsentFilter() {
    auto r = Zeroed<_DVL_SNMP_NOTIFICATION_FILTER>();
    SetText(r.id, "r"), SetText(r.filterName, "r");
    // The count has to be 1 for the absent subtree to belong to the filter; with 0 the entry would
    // lie outside the list.
    r.oidCount = 1, SetAbsent(r.oid[0].oidSubtree), r.oid[0].filterAction = 0xFFFF;
    return r;
}

_DVL_SNMP_NOTIFICATION_FILTER FullFilter() {
    auto r = Zeroed<_DVL_SNMP_NOTIFICATION_FILTER>();
    FillFull(r.id), FillFull(r.filterName);
    // The first subtree is filled to its limit with action 1, which the reader gives for excluded.
    // The second has a short text and action 0, so both action values appear in one document.
    r.oidCount = 2, FillFull(r.oid[0].oidSubtree), r.oid[0].filterAction = 1;
    SetText(r.oid[1].oidSubtree, "1.3.6.1.4.1"), r.oid[1].filterAction = 0;
    return r;
}

_DVL_SNMP_NOTIFICATION_RECEIVER AbsentReceiver() {
    auto r = Zeroed<_DVL_SNMP_NOTIFICATION_RECEIVER>();
    // userID and filterName get ordinary texts here, while the host name and the two addresses get
    // the absent marker.
    SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetText(r.userID, "r"), SetText(r.filterName, "r");
    r.addressingFormatType = 0xFFFF, r.portNo = 0xFFFF, r.notificationType = 0xFFFF, r.securityType = 0xFFFF;
    // timeout is the one 32-bit number in this structure's absent state, hence the longer marker.
    r.filterEnabled = 0xFFFF, r.timeout = 0xFFFFFFFF, r.retries = 0xFFFF;
    return r;
}

_DVL_SNMP_NOTIFICATION_RECEIVER FullReceiver() {
    auto r = Zeroed<_DVL_SNMP_NOTIFICATION_RECEIVER>();
    FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address), FillFull(r.userID), FillFull(r.filterName);
    r.addressingFormatType = 1, r.portNo = 65534, r.notificationType = 1, r.securityType = 2, r.filterEnabled = 1;
    // timeout takes the largest signed 32-bit number, and retries stops one below its absent
    // marker 0xFFFF.
    r.timeout = 2147483647, r.retries = 65534;
    return r;
}

_DVL_SNMP_V2C V2c(uint16_t enabled, const std::vector<_DVL_SNMP_TRAP_RECEIVER>& traps) {
    auto r = Zeroed<_DVL_SNMP_V2C>();
    r.notificationEnabled = enabled;
    // The count starts at 0 and is raised after each copy, so receivers keep their order. The
    // caller must not pass more than the array holds.
    for (const auto& t : traps) r.trapReceiver[r.trapReceiverCount++] = t;
    return r;
}

// A null pointer leaves that list empty, and any other pointer adds one copied item, so the
// arguments need to live only until the call returns.
_DVL_SNMP_ADVANCED Advanced(uint32_t engine, uint16_t authNotify, uint16_t notify, const _DVL_SNMP_USER* user,
                            const _DVL_SNMP_NOTIFICATION_FILTER* filter, const _DVL_SNMP_NOTIFICATION_RECEIVER* receiver) {
    auto r = Zeroed<_DVL_SNMP_ADVANCED>();
    r.localEngineID = engine, r.authenticationNotificationEnabled = authNotify, r.notificationEnabled = notify;
    if (user != nullptr) r.user[r.userCount++] = *user;
    if (filter != nullptr) r.notificationFilter[r.notificationFilterCount++] = *filter;
    if (receiver != nullptr) r.notificationReceiver[r.notificationReceiverCount++] = *receiver;
    return r;
}

// The address gives a host name but neither IP address, so the readers should report those as
// absent. It must be defined before kReceiverBody, which copies it during start-up in the order of
// definition.
const std::string kAddress =
    "<ReceiverAddress><addressingFormatType>hostname</addressingFormatType><hostName>nms.example.com</hostName>"
    "<portNo>162</portNo></ReceiverAddress>";

// extra replaces the notificationType element as a whole; an empty string gives a receiver that
// lacks a required element.
std::string Trap(const std::string& id, const std::string& extra = "<notificationType>trap</notificationType>") {
    return "<SNMPTrapReceiver><id>" + id + "</id>" + kAddress + extra + "</SNMPTrapReceiver>";
}

// The text ends before retries, so a case can append its own value or leave the element out to get
// DVL_ERR_MISSING.
const std::string kReceiverBody = kAddress +
                                  "<notificationType>inform</notificationType><userID>u1</userID><securityType>"
                                  "privacy</securityType><filterEnabled>1</filterEnabled><filterName>all</filterName>"
                                  "<timeout>1500</timeout>";

}  // namespace

TEST(SnmpFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    // Container and item readers are checked alike, since an item can also be a document with its
    // own root.
    ExpectNoRootRule(Reads("SNMPv2c", DVL_ParseSNMPv2c));
    ExpectNoRootRule(Reads("SNMPAdvanced", DVL_ParseSNMPAdvanced));
    ExpectNoRootRule(Reads("SNMPTrapReceiver", DVL_ParseSNMPTrapReceiver));
    ExpectNoRootRule(Reads("SNMPUser", DVL_ParseSNMPUser));
    ExpectNoRootRule(Reads("SNMPNotificationFilter", DVL_ParseSNMPNotiFilter));
    ExpectNoRootRule(Reads("SNMPNotificationReceiver", DVL_ParseSNMPNotiReceiver));
}

TEST(SnmpTrapReceiver, ReaderCases) {
    RunAnyCases<_DVL_SNMP_TRAP_RECEIVER>(
        DVL_ParseSNMPTrapReceiver,
        {
            {"an inform receiver by host name",
             Doc("SNMPTrapReceiver", "<id>1</id>" + kAddress +
                                         "<notificationType>inform</notificationType><communityString>public"
                                         "</communityString>"),
             DVL_OK,
             [](const _DVL_SNMP_TRAP_RECEIVER& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 // The word hostname reads as 1, and inform likewise reads as 1 further down.
                 EXPECT_EQ(r.addressingFormatType, 1);
                 EXPECT_EQ(Field(r.hostName), "nms.example.com");
                 // The address block was read, so its missing optional text becomes "NA". The next
                 // case shows the other outcome, an empty text when the block is skipped.
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(r.portNo, 162);
                 EXPECT_EQ(r.notificationType, 1);
                 EXPECT_EQ(Field(r.communityString), "public");
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"an address without a format is not read",
             Doc("SNMPTrapReceiver", "<id>2</id><ReceiverAddress><hostName>h</hostName><portNo>9</portNo>"
                                     "</ReceiverAddress><notificationType>trap</notificationType>"),
             DVL_OK,
             [](const _DVL_SNMP_TRAP_RECEIVER& r) {
                 // Without addressingFormatType the whole address is passed over, so host name h
                 // and port 9 in the text leave no trace. The fields stay zero or empty instead of
                 // getting absent markers, and the call still succeeds.
                 EXPECT_EQ(r.addressingFormatType, 0);
                 EXPECT_EQ(Field(r.hostName), "");
                 EXPECT_EQ(Field(r.ipv6Address), "");
                 EXPECT_EQ(r.portNo, 0);
                 // communityString lies outside the address block and is therefore marked absent
                 // as usual.
                 EXPECT_EQ(Field(r.communityString), "NA");
             }},
            {"a format without text is absent",
             Doc("SNMPTrapReceiver", "<id>3</id><ReceiverAddress><addressingFormatType/><ipAddress>192.0.2.9"
                                     "</ipAddress></ReceiverAddress><notificationType>Inform</notificationType>"),
             DVL_OK,
             [](const _DVL_SNMP_TRAP_RECEIVER& r) {
                 // An empty format element is enough for the address to be read: the format itself
                 // becomes 0xFFFF, but ipAddress is taken and the missing port gets its marker.
                 EXPECT_EQ(r.addressingFormatType, 0xFFFF);
                 EXPECT_EQ(Field(r.ipAddress), "192.0.2.9");
                 EXPECT_EQ(Field(r.hostName), "NA");
                 EXPECT_EQ(r.portNo, 0xFFFF);
                 EXPECT_EQ(r.notificationType, 0);  // words match in their case only
             }},
            {"without ReceiverAddress", Doc("SNMPTrapReceiver", "<id>4</id><notificationType>trap</notificationType>"),
             DVL_ERR_MISSING, nullptr},
            {"without notificationType", Doc("SNMPTrapReceiver", "<id>5</id>" + kAddress), DVL_ERR_MISSING, nullptr},
            {"without id", Doc("SNMPTrapReceiver", kAddress + "<notificationType>trap</notificationType>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(SnmpUserFilterReceiver, ReaderCases) {
    // The two required texts are kept apart from the methods so that a case can leave out one
    // group and keep the other.
    const std::string user = "<id>u1</id><userName>monitor</userName>";
    const std::string methods = "<snmpAuthenticationMethod>SHA</snmpAuthenticationMethod>"
                                "<snmpPrivacyMethod>DES</snmpPrivacyMethod>";
    RunAnyCases<_DVL_SNMP_USER>(
        DVL_ParseSNMPUser,
        {
            {"engine id with a prefix, keys kept",
             Doc("SNMPUser", user + "<remoteEngineID>0x1A2B</remoteEngineID>" + methods +
                                 "<snmpAuthenticationKey>8f3c</snmpAuthenticationKey><snmpPrivacyPassword>pr1v"
                                 "</snmpPrivacyPassword>"),
             DVL_OK,
             [](const _DVL_SNMP_USER& r) {
                 // The engine id is hexadecimal with or without 0x; a later case reads 80001f88
                 // without a prefix. If it is empty it stays 0 and gets no all-ones marker.
                 EXPECT_EQ(r.remoteEngineID, 0x1A2Bu);
                 EXPECT_EQ(r.snmpAuthenticationMethod, 2);
                 EXPECT_EQ(r.snmpPrivacyMethod, 1);
                 EXPECT_EQ(Field(r.snmpAuthenticationKey), "8f3c");
                 // The optional secrets are marked one by one: giving the authentication key does
                 // not affect the password beside it.
                 EXPECT_EQ(Field(r.snmpAuthenticationPassword), "NA");
                 EXPECT_EQ(Field(r.snmpPrivacyKey), "NA");
                 EXPECT_EQ(Field(r.snmpPrivacyPassword), "pr1v");
             }},
            {"engine id without a prefix, lower case", Doc("SNMPUser", user + "<remoteEngineID>80001f88</remoteEngineID>" + methods),
             DVL_OK, [](const _DVL_SNMP_USER& r) { EXPECT_EQ(r.remoteEngineID, 0x80001f88u); }},
            {"engine id absent or empty stays 0", Doc("SNMPUser", user + "<remoteEngineID/>" + methods), DVL_OK,
             [](const _DVL_SNMP_USER& r) { EXPECT_EQ(r.remoteEngineID, 0u); }},
            {"without snmpPrivacyMethod",
             Doc("SNMPUser", user + "<snmpAuthenticationMethod>none</snmpAuthenticationMethod>"), DVL_ERR_MISSING,
             nullptr},
            {"without userName", Doc("SNMPUser", "<id>u1</id>" + methods), DVL_ERR_MISSING, nullptr},
        });

    std::string oids;
    // Seventeen subtrees are one more than the array holds. The extra one is dropped without an
    // error, so slot 15 must hold the subtree ending in 15.
    for (int i = 0; i < 17; ++i) {
        oids += "<OID><oidSubtree>1.3.6.1." + std::to_string(i) + "</oidSubtree><filterAction>excluded</filterAction></OID>";
    }
    // The list itself may be missing, which gives a count of 0, but a subtree that is present must
    // have its action, or the whole filter is refused.
    RunAnyCases<_DVL_SNMP_NOTIFICATION_FILTER>(
        DVL_ParseSNMPNotiFilter,
        {
            {"at most 16 subtrees",
             Doc("SNMPNotificationFilter", "<id>f</id><filterName>all</filterName><OIDSubtreeList>" + oids +
                                               "</OIDSubtreeList>"),
             DVL_OK,
             [](const _DVL_SNMP_NOTIFICATION_FILTER& r) {
                 EXPECT_EQ(r.oidCount, 16);
                 EXPECT_EQ(Field(r.oid[15].oidSubtree), "1.3.6.1.15");
                 EXPECT_EQ(r.oid[15].filterAction, 1);
             }},
            {"no subtree list", Doc("SNMPNotificationFilter", "<id>f</id><filterName>all</filterName>"), DVL_OK,
             [](const _DVL_SNMP_NOTIFICATION_FILTER& r) { EXPECT_EQ(r.oidCount, 0); }},
            {"a subtree without its action",
             Doc("SNMPNotificationFilter", "<id>f</id><filterName>all</filterName><OIDSubtreeList><OID><oidSubtree>1"
                                           "</oidSubtree></OID></OIDSubtreeList>"),
             DVL_ERR_MISSING, nullptr},
        });

    RunAnyCases<_DVL_SNMP_NOTIFICATION_RECEIVER>(
        DVL_ParseSNMPNotiReceiver,
        {
            {"every element", Doc("SNMPNotificationReceiver", kReceiverBody + "<retries>3</retries>"), DVL_OK,
             [](const _DVL_SNMP_NOTIFICATION_RECEIVER& r) {
                 EXPECT_EQ(Field(r.hostName), "nms.example.com");
                 EXPECT_EQ(r.notificationType, 1);
                 // The word privacy reads as 2.
                 EXPECT_EQ(r.securityType, 2);
                 EXPECT_EQ(r.filterEnabled, 1);
                 EXPECT_EQ(Field(r.filterName), "all");
                 EXPECT_EQ(r.timeout, 1500u);
                 EXPECT_EQ(r.retries, 3);
                 // No element supplies reserved; the byte comparison of the round trips needs it
                 // to be 0.
                 EXPECT_EQ(r.reserved, 0u);
             }},
            {"without retries", Doc("SNMPNotificationReceiver", kReceiverBody), DVL_ERR_MISSING, nullptr},
        });
}

TEST(SnmpContainers, ReaderCases) {
    std::string seventeen;
    // The ids run from 0 to 16, so the receiver that no longer fits is the one with id 16.
    for (int i = 0; i < 17; ++i) seventeen += Trap(std::to_string(i));
    // notificationEnabled is required and the receiver list is not. One receiver without its
    // notificationType is enough to fail the document, even when the receiver before it is
    // complete.
    RunAnyCases<_DVL_SNMP_V2C>(
        DVL_ParseSNMPv2c,
        {
            {"at most 16 receivers",
             Doc("SNMPv2c", "<notificationEnabled>true</notificationEnabled><SNMPTrapReceiverList>" + seventeen +
                                "</SNMPTrapReceiverList>"),
             DVL_OK,
             [](const _DVL_SNMP_V2C& r) {
                 EXPECT_EQ(r.notificationEnabled, 1);
                 EXPECT_EQ(r.trapReceiverCount, 16);
                 EXPECT_EQ(Field(r.trapReceiver[15].id), "15");
             }},
            {"no receiver list", Doc("SNMPv2c", "<notificationEnabled>false</notificationEnabled>"), DVL_OK,
             [](const _DVL_SNMP_V2C& r) { EXPECT_EQ(r.trapReceiverCount, 0); }},
            {"the second receiver lacks its type",
             Doc("SNMPv2c", "<notificationEnabled>true</notificationEnabled><SNMPTrapReceiverList>" + Trap("1") +
                                Trap("2", "") + "</SNMPTrapReceiverList>"),
             DVL_ERR_MISSING, nullptr},
            {"without notificationEnabled", Doc("SNMPv2c", "<SNMPTrapReceiverList/>"), DVL_ERR_MISSING, nullptr},
        });
    // Among these cases localEngineID is the element whose absence fails the document, while the
    // three lists may be missing. An error inside a list item, such as a filter without
    // filterName, becomes the result of the whole call.
    RunAnyCases<_DVL_SNMP_ADVANCED>(
        DVL_ParseSNMPAdvanced,
        {
            {"the three lists",
             Doc("SNMPAdvanced",
                 "<localEngineID>0x80001F8804</localEngineID><notificationEnabled>true</notificationEnabled>"
                 "<SNMPNotificationReceiverList><SNMPNotificationReceiver>" + kReceiverBody +
                     "<retries>2</retries></SNMPNotificationReceiver></SNMPNotificationReceiverList><SNMPUserList>"
                     "<SNMPUser><id>1</id><userName>a</userName><snmpAuthenticationMethod>MD5"
                     "</snmpAuthenticationMethod><snmpPrivacyMethod>none</snmpPrivacyMethod></SNMPUser></SNMPUserList>"),
             DVL_OK,
             [](const _DVL_SNMP_ADVANCED& r) {
                 EXPECT_EQ(r.localEngineID, 0xFFFFFFFFu);  // ten digits saturate
                 // The text has no authenticationNotificationEnabled, so this switch shows the
                 // absent marker, in contrast to notificationEnabled on the next line, which stays
                 // 0 although the text says true.
                 EXPECT_EQ(r.authenticationNotificationEnabled, 0xFFFF);
                 EXPECT_EQ(r.notificationEnabled, 0);  // never read
                 EXPECT_EQ(r.userCount, 1);
                 // MD5 reads as 1, next to 2 for SHA in the user cases.
                 EXPECT_EQ(r.user[0].snmpAuthenticationMethod, 1);
                 EXPECT_EQ(r.notificationFilterCount, 0);
                 // The receiver list stands before the user list in this text, and both are found.
                 EXPECT_EQ(r.notificationReceiverCount, 1);
                 EXPECT_EQ(r.notificationReceiver[0].retries, 2);
             }},
            {"engine id in hexadecimal", Doc("SNMPAdvanced", "<localEngineID>1f88</localEngineID>"), DVL_OK,
             [](const _DVL_SNMP_ADVANCED& r) { EXPECT_EQ(r.localEngineID, 0x1f88u); }},
            {"without localEngineID", Doc("SNMPAdvanced", "<SNMPUserList/>"), DVL_ERR_MISSING, nullptr},
            {"a failing filter",
             Doc("SNMPAdvanced", "<localEngineID>1</localEngineID><SNMPNotificationFilterList><SNMPNotificationFilter>"
                                 "<id>1</id></SNMPNotificationFilter></SNMPNotificationFilterList>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(SnmpFamily, GoldenMakeUps) {
    // These are named variables because Advanced takes addresses, and a temporary returned by a
    // builder has none to give. The same objects also serve the single-item goldens, so an item
    // has the same content alone and inside its container.
    const auto full = FullUser();
    const auto fullFilter = FullFilter();
    const auto fullReceiver = FullReceiver();
    const auto absentUser = AbsentUser();
    const auto absentFilter = AbsentFilter();
    const auto absentReceiver = AbsentReceiver();
    // Zeroed containers have empty lists, the absent ones hold one absent item per list, and the
    // full SNMPv2c adds a zeroed receiver after the full one. A change in a builder needs matching
    // changes in both the item's golden file and the container's.
    ExpectGoldens({
        {"SNMPTrapReceiver.zeroed.xml", MakeUpOf(DVL_MakeUpSNMPTrapReceiver, Zeroed<_DVL_SNMP_TRAP_RECEIVER>())},
        {"SNMPTrapReceiver.absent.xml", MakeUpOf(DVL_MakeUpSNMPTrapReceiver, AbsentTrap())},
        {"SNMPTrapReceiver.full.xml", MakeUpOf(DVL_MakeUpSNMPTrapReceiver, FullTrap())},
        {"SNMPUser.zeroed.xml", MakeUpOf(DVL_MakeUpSNMPUser, Zeroed<_DVL_SNMP_USER>())},
        {"SNMPUser.absent.xml", MakeUpOf(DVL_MakeUpSNMPUser, absentUser)},
        {"SNMPUser.full.xml", MakeUpOf(DVL_MakeUpSNMPUser, full)},
        {"SNMPNotificationFilter.zeroed.xml", MakeUpOf(DVL_MakeUpSNMPNotiFilter, Zeroed<_DVL_SNMP_NOTIFICATION_FILTER>())},
        {"SNMPNotificationFilter.absent.xml", MakeUpOf(DVL_MakeUpSNMPNotiFilter, absentFilter)},
        {"SNMPNotificationFilter.full.xml", MakeUpOf(DVL_MakeUpSNMPNotiFilter, fullFilter)},
        {"SNMPNotificationReceiver.zeroed.xml",
         MakeUpOf(DVL_MakeUpSNMPNotiReceiver, Zeroed<_DVL_SNMP_NOTIFICATION_RECEIVER>())},
        {"SNMPNotificationReceiver.absent.xml", MakeUpOf(DVL_MakeUpSNMPNotiReceiver, absentReceiver)},
        {"SNMPNotificationReceiver.full.xml", MakeUpOf(DVL_MakeUpSNMPNotiReceiver, fullReceiver)},
        {"SNMPv2c.zeroed.xml", MakeUpOf(DVL_MakeUpSNMPv2c, V2c(0, {}))},
        {"SNMPv2c.absent.xml", MakeUpOf(DVL_MakeUpSNMPv2c, V2c(0xFFFF, {AbsentTrap()}))},
        {"SNMPv2c.full.xml", MakeUpOf(DVL_MakeUpSNMPv2c, V2c(1, {FullTrap(), Zeroed<_DVL_SNMP_TRAP_RECEIVER>()}))},
        {"SNMPAdvanced.zeroed.xml", MakeUpOf(DVL_MakeUpSNMPAdvanced, Advanced(0, 0, 0, nullptr, nullptr, nullptr))},
        {"SNMPAdvanced.absent.xml", MakeUpOf(DVL_MakeUpSNMPAdvanced, Advanced(0xFFFFFFFF, 0xFFFF, 0xFFFF, &absentUser,
                                                                              &absentFilter, &absentReceiver))},
        {"SNMPAdvanced.full.xml",
         MakeUpOf(DVL_MakeUpSNMPAdvanced, Advanced(0xABCDEF01, 1, 1, &full, &fullFilter, &fullReceiver))},
    });
}

TEST(SnmpFamily, CountsPastTheArraysWriteSixteenItems) {
    auto v2c = V2c(1, {});
    // The whole array is filled, not only the first slots, so that each receiver written has the
    // elements the reader requires.
    for (auto& t : v2c.trapReceiver) t = FullTrap();
    // 0xFFFF is the largest count the field can hold. The make-up has to stop at the end of the
    // array instead of following it.
    v2c.trapReceiverCount = 0xFFFF;
    auto back = Patterned<_DVL_SNMP_V2C>();
    ASSERT_EQ(DVL_ParseSNMPv2c(MakeUp(DVL_MakeUpSNMPv2c, v2c).c_str(), &back), DVL_OK);
    EXPECT_EQ(back.trapReceiverCount, 16);
    auto filter = FullFilter();
    // FullFilter fills two subtrees and the remaining slots are zero. They are still written and
    // read as entries, so 40 is cut to 16 and not to 2.
    filter.oidCount = 40;
    auto filterBack = Patterned<_DVL_SNMP_NOTIFICATION_FILTER>();
    ASSERT_EQ(DVL_ParseSNMPNotiFilter(MakeUp(DVL_MakeUpSNMPNotiFilter, filter).c_str(), &filterBack), DVL_OK);
    EXPECT_EQ(filterBack.oidCount, 16);
}

TEST(SnmpFamily, RoundTrips) {
    const auto trap = FullTrap();
    // The target starts from Patterned, so the comparison also covers bytes that no element sets,
    // such as reserved.
    auto trapBack = Patterned<_DVL_SNMP_TRAP_RECEIVER>();
    ASSERT_EQ(DVL_ParseSNMPTrapReceiver(MakeUp(DVL_MakeUpSNMPTrapReceiver, trap).c_str(), &trapBack), DVL_OK);
    EXPECT_TRUE(SameBytes(trapBack, trap));
    // The zeroed receiver must come back as zeros too, which means its empty texts may not turn
    // into "NA" on the way.
    const auto v2c = V2c(1, {FullTrap(), Zeroed<_DVL_SNMP_TRAP_RECEIVER>()});
    auto v2cBack = Patterned<_DVL_SNMP_V2C>();
    ASSERT_EQ(DVL_ParseSNMPv2c(MakeUp(DVL_MakeUpSNMPv2c, v2c).c_str(), &v2cBack), DVL_OK);
    EXPECT_TRUE(SameBytes(v2cBack, v2c));
    const auto user = FullUser();
    const auto filter = FullFilter();
    const auto receiver = FullReceiver();
    // notificationEnabled is 0 here, unlike in the golden test, because the reader does not take
    // it from the text. With 1 the structure read back would differ in that field and the
    // comparison would fail.
    const auto advanced = Advanced(0xABCDEF01, 1, 0, &user, &filter, &receiver);
    auto advancedBack = Patterned<_DVL_SNMP_ADVANCED>();
    ASSERT_EQ(DVL_ParseSNMPAdvanced(MakeUp(DVL_MakeUpSNMPAdvanced, advanced).c_str(), &advancedBack), DVL_OK);
    // One comparison covers the scalars, the three counts, the copied items and the unused slots
    // behind them.
    EXPECT_TRUE(SameBytes(advancedBack, advanced));
}

TEST(SnmpFamily, CorpusDocumentsReadAndRoundTrip) {
    auto v2c = Zeroed<_DVL_SNMP_V2C>();
    ASSERT_EQ(DVL_ParseSNMPv2c(ReadFile(DataPath("corpus/SNMPv2c/two-receivers.xml")).c_str(), &v2c), DVL_OK);
    // Stops the test before slot 1 is used if the count is wrong.
    ASSERT_EQ(v2c.trapReceiverCount, 2);
    EXPECT_EQ(Field(v2c.trapReceiver[1].ipAddress), "192.0.2.162");
    EXPECT_EQ(Field(v2c.trapReceiver[0].communityString), "monitoring");
    // The stored document need not match the written text. What must survive is the structure:
    // read, written and read again, it has to be equal in its bytes.
    auto v2cBack = Patterned<_DVL_SNMP_V2C>();
    ASSERT_EQ(DVL_ParseSNMPv2c(MakeUp(DVL_MakeUpSNMPv2c, v2c).c_str(), &v2cBack), DVL_OK);
    EXPECT_TRUE(SameBytes(v2cBack, v2c));

    auto advanced = Zeroed<_DVL_SNMP_ADVANCED>();
    ASSERT_EQ(DVL_ParseSNMPAdvanced(ReadFile(DataPath("corpus/SNMPAdvanced/v3-user.xml")).c_str(), &advanced), DVL_OK);
    // The engine id keeps its highest bit, so it must be handled as an unsigned 32-bit number.
    EXPECT_EQ(advanced.localEngineID, 0x80001f88u);
    // The user and filter counts are asserted because the following lines look into slot 0; the
    // receiver count is merely compared.
    ASSERT_EQ(advanced.userCount, 1);
    EXPECT_EQ(Field(advanced.user[0].snmpAuthenticationPassword), "auth-pass1");
    ASSERT_EQ(advanced.notificationFilterCount, 1);
    EXPECT_EQ(advanced.notificationFilter[0].oidCount, 2);
    EXPECT_EQ(advanced.notificationReceiverCount, 1);
    auto advancedBack = Patterned<_DVL_SNMP_ADVANCED>();
    ASSERT_EQ(DVL_ParseSNMPAdvanced(MakeUp(DVL_MakeUpSNMPAdvanced, advanced).c_str(), &advancedBack), DVL_OK);
    // This comparison can hold whatever the document says about notificationEnabled, since the
    // reader leaves the field at 0 both times.
    EXPECT_TRUE(SameBytes(advancedBack, advanced));
}
