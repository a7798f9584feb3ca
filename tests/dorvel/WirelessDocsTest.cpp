// Wireless and IEEE802_1x: readers, make-ups against the golden documents,
// the absent security blocks and credentials, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// The record a reader must leave for a document that gives none of the optional fields: 0xFFFF in
// the 16-bit numbers and the text NA in the strings. The enabled flag and encryptionKeyCount stay
// zero. It serves twice, as the expected result of a reading and as the input of a make-up, and it
// is compared byte for byte, so it starts from a zeroed record.
_DVL_WIRELESS AbsentWireless() {
    auto r = Zeroed<_DVL_WIRELESS>();
    SetText(r.ssid, "NA"), SetText(r.sharedKey, "NA");
    r.wirelessNetworkMode = r.channel = r.wmmEnabled = r.securityMode = r.authenticationType = 0xFFFF;
    // The transmit key index is wider than its neighbours, so its absent mark is 0xFFFFFFFF;
    // 0xFFFF there would count as an ordinary index.
    r.wepKeyLength = r.algorithmType = 0xFFFF, r.defaultTransmitKeyIndex = 0xFFFFFFFF;
    return r;
}

_DVL_WIRELESS FullWireless() {
    auto r = Zeroed<_DVL_WIRELESS>();
    FillFull(r.ssid), FillFull(r.sharedKey);
    r.enabled = 1, r.wirelessNetworkMode = 1, r.channel = 1, r.wmmEnabled = 1, r.securityMode = 6;
    r.authenticationType = 2, r.defaultTransmitKeyIndex = 3, r.wepKeyLength = 128, r.algorithmType = 2;
    // The count is 3 but only two keys are set. The third stays 0 from the zeroed record, the same
    // value the reader gives an EncryptionKey element without text.
    r.encryptionKeyCount = 3, r.encryptionKeys[0] = 0x1a2b, r.encryptionKeys[1] = 0xffffffff;
    return r;
}

// Here too enabled stays 0, as it has no absent mark. The protocol type does have one, although
// the reader insists on that element, so what is made up from this record cannot be read back.
_DVL_IEEE802_1X AbsentIeee() {
    auto r = Zeroed<_DVL_IEEE802_1X>();
    SetText(r.userName, "NA"), SetText(r.password, "NA"), SetText(r.anonymousID, "NA");
    r.authenticationProtocolType = r.innerTTLSAuthenticationMethod = r.innerEAPProtocolType = 0xFFFF;
    r.validateServerEnabled = r.autoPACProvisioningEnabled = 0xFFFF;
    return r;
}

_DVL_IEEE802_1X FullIeee() {
    auto r = Zeroed<_DVL_IEEE802_1X>();
    FillFull(r.userName), FillFull(r.password), FillFull(r.anonymousID);
    // The 0 in innerEAPProtocolType is a real value, the one the reader gives for EAP_POTP. Only
    // 0xFFFF stands for an absent type.
    r.enabled = 1, r.authenticationProtocolType = 4, r.innerTTLSAuthenticationMethod = 3, r.innerEAPProtocolType = 0;
    r.validateServerEnabled = 1, r.autoPACProvisioningEnabled = 1;
    return r;
}

// Three keys that cover the accepted spellings: with the 0x prefix and capitals, bare in lower
// case, and empty. The first two must read as the same number. Two reader cases share this block,
// one with a WPA block beside it and one without.
const std::string kWep = "<WEP><authenticationType>sharedkey</authenticationType><defaultTransmitKeyIndex>2"
                         "</defaultTransmitKeyIndex><wepKeyLength>64</wepKeyLength><EncryptionKeyList><EncryptionKey>"
                         "0x1A2B</EncryptionKey><EncryptionKey>1a2b</EncryptionKey><EncryptionKey/></EncryptionKeyList>"
                         "</WEP>";

}  // namespace

TEST(WirelessFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("Wireless", DVL_ParseWireless));
    ExpectNoRootRule(Reads("IEEE802_1x", DVL_ParseIeee802));
}

// Each row holds a name, a document, the expected code and a check of the record. Rows that expect
// DVL_ERR_MISSING pass nullptr for the check, so what a failed reading leaves in the record is not
// tested here.
TEST(Wireless, ReaderCases) {
    std::string eighteen;
    // The keys run from 0f to 17f, two more than the record keeps. Each has a different value, so
    // the case can tell which of them were kept and not just how many.
    for (int i = 0; i < 18; ++i) eighteen += "<EncryptionKey>" + std::to_string(i) + "f</EncryptionKey>";
    RunAnyCases<_DVL_WIRELESS>(
        DVL_ParseWireless,
        {
            {"WEP and WPA",
             Doc("Wireless", "<enabled>true</enabled><wirelessNetworkMode>adhoc</wirelessNetworkMode><channel>auto"
                             "</channel><ssid>yard</ssid><WirelessSecurity><securityMode>WPA2-personal</securityMode>" +
                                 kWep + "<WPA><algorithmType>AES</algorithmType><sharedKey>k3y</sharedKey></WPA>"
                                        "</WirelessSecurity>"),
             DVL_OK,
             [](const _DVL_WIRELESS& r) {
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.wirelessNetworkMode, 1);
                 // The word auto reads as 0, and so does the channel number 6 in the next case. An
                 // absent channel is 0xFFFF, so 0 must not be taken for absent.
                 EXPECT_EQ(r.channel, 0);
                 EXPECT_EQ(Field(r.ssid), "yard");
                 // The document has no wmmEnabled element, so this one field is marked absent
                 // although the fields around it were read.
                 EXPECT_EQ(r.wmmEnabled, 0xFFFF);
                 EXPECT_EQ(r.securityMode, 3);
                 EXPECT_EQ(r.authenticationType, 1);
                 EXPECT_EQ(r.defaultTransmitKeyIndex, 2u);
                 EXPECT_EQ(r.wepKeyLength, 64);
                 // An ASSERT, because the three key checks below mean nothing when the count is
                 // wrong. It leaves only this lambda.
                 ASSERT_EQ(r.encryptionKeyCount, 3);
                 EXPECT_EQ(r.encryptionKeys[0], 0x1a2bu);
                 EXPECT_EQ(r.encryptionKeys[1], 0x1a2bu);
                 EXPECT_EQ(r.encryptionKeys[2], 0u);  // a key without text keeps its place
                 EXPECT_EQ(r.algorithmType, 1);
                 EXPECT_EQ(Field(r.sharedKey), "k3y");
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"a channel number reads as auto", Doc("Wireless", "<enabled>1</enabled><channel>6</channel>"), DVL_OK,
             [](const _DVL_WIRELESS& r) { EXPECT_EQ(r.channel, 0); }},
            {"at most 16 keys",
             Doc("Wireless", "<enabled>1</enabled><WirelessSecurity><WEP><EncryptionKeyList>" + eighteen +
                                 "</EncryptionKeyList></WEP></WirelessSecurity>"),
             DVL_OK,
             [](const _DVL_WIRELESS& r) {
                 // Surplus keys are dropped without an error: the reading still returns DVL_OK,
                 // and the count is the number kept, not the 18 sent.
                 EXPECT_EQ(r.encryptionKeyCount, 16);
                 // The sixteenth key has the text 15f and is read as hexadecimal. Had the last
                 // sixteen been kept instead of the first, 17f would stand here.
                 EXPECT_EQ(r.encryptionKeys[15], 0x15fu);
                 // A WirelessSecurity block is present but holds no WPA, so absence is decided for
                 // each inner block and not for the outer one alone.
                 EXPECT_EQ(r.algorithmType, 0xFFFF);
             }},
            {"without security every security field is absent", Doc("Wireless", "<enabled>false</enabled>"), DVL_OK,
             [](const _DVL_WIRELESS& r) { EXPECT_TRUE(SameBytes(r, AbsentWireless())); }},
            {"WEP without WPA: the WPA fields are absent",
             Doc("Wireless", "<enabled>1</enabled><WirelessSecurity><securityMode>WEP</securityMode>" + kWep +
                                 "</WirelessSecurity>"),
             DVL_OK,
             [](const _DVL_WIRELESS& r) {
                 EXPECT_EQ(r.authenticationType, 1);
                 EXPECT_EQ(r.algorithmType, 0xFFFF);
                 EXPECT_EQ(Field(r.sharedKey), "NA");
             }},
            {"without enabled", Doc("Wireless", "<ssid>yard</ssid>"), DVL_ERR_MISSING, nullptr},
        });
}

// This reader requires two elements, enabled and authenticationProtocolType. The last two rows
// leave out one each, and both must give DVL_ERR_MISSING.
TEST(Ieee802, ReaderCases) {
    RunAnyCases<_DVL_IEEE802_1X>(
        DVL_ParseIeee802,
        {
            {"PEAP with credentials",
             Doc("IEEE802_1x", "<enabled>true</enabled><authenticationProtocolType>EAP-PEAP"
                               "</authenticationProtocolType><innerEAPProtocolType>EAP_POTP</innerEAPProtocolType>"
                               "<userName>cam01</userName><password>p@ss</password><autoPACProvisioningEnabled>false"
                               "</autoPACProvisioningEnabled>"),
             DVL_OK,
             [](const _DVL_IEEE802_1X& r) {
                 EXPECT_EQ(r.authenticationProtocolType, 2);
                 EXPECT_EQ(r.innerTTLSAuthenticationMethod, 0xFFFF);
                 // EAP_POTP reads as 0 while the missing TTLS method above reads as 0xFFFF, so a
                 // caller must compare with 0xFFFF and not with zero to learn whether the camera
                 // sent a type.
                 EXPECT_EQ(r.innerEAPProtocolType, 0);
                 EXPECT_EQ(Field(r.userName), "cam01");
                 EXPECT_EQ(Field(r.password), "p@ss");
                 EXPECT_EQ(Field(r.anonymousID), "NA");
                 EXPECT_EQ(r.autoPACProvisioningEnabled, 0);
                 EXPECT_EQ(Field(r.reserved), "");
             }},
            {"the hyphenated word matches nothing",
             Doc("IEEE802_1x", "<enabled>1</enabled><authenticationProtocolType>EAP-TTLS</authenticationProtocolType>"
                               "<innerTTLSAuthenticationMethod>PAP</innerTTLSAuthenticationMethod>"
                               "<innerEAPProtocolType>MS-CHAPv2</innerEAPProtocolType>"),
             DVL_OK,
             [](const _DVL_IEEE802_1X& r) {
                 // The two inner fields number their words separately: PAP is 2 among the TTLS
                 // methods, MS-CHAPv2 is 1 among the EAP types.
                 EXPECT_EQ(r.innerTTLSAuthenticationMethod, 2);
                 EXPECT_EQ(r.innerEAPProtocolType, 1);
             }},
            {"without authenticationProtocolType", Doc("IEEE802_1x", "<enabled>1</enabled>"), DVL_ERR_MISSING, nullptr},
            {"without enabled", Doc("IEEE802_1x", "<authenticationProtocolType>EAP-TLS</authenticationProtocolType>"),
             DVL_ERR_MISSING, nullptr},
        });
}

// Three records for each document. Zeroed and absent are separate goldens because 0 is a value to
// be written, while 0xFFFF and NA mark a field as not given.
TEST(WirelessFamily, GoldenMakeUps) {
    ExpectGoldens({
        {"Wireless.zeroed.xml", MakeUpOf(DVL_MakeUpWireless, Zeroed<_DVL_WIRELESS>())},
        {"Wireless.absent.xml", MakeUpOf(DVL_MakeUpWireless, AbsentWireless())},
        {"Wireless.full.xml", MakeUpOf(DVL_MakeUpWireless, FullWireless())},
        {"IEEE802_1x.zeroed.xml", MakeUpOf(DVL_MakeUpIeee802, Zeroed<_DVL_IEEE802_1X>())},
        {"IEEE802_1x.absent.xml", MakeUpOf(DVL_MakeUpIeee802, AbsentIeee())},
        {"IEEE802_1x.full.xml", MakeUpOf(DVL_MakeUpIeee802, FullIeee())},
    });
}

// A settings change read, edited and written back must not invent security
// blocks or credentials the camera did not send.
TEST(WirelessFamily, ReadModifyWriteKeepsAbsentBlocksAndCredentialsOut) {
    auto wireless = Patterned<_DVL_WIRELESS>();
    ASSERT_EQ(DVL_ParseWireless(Doc("Wireless", "<enabled>true</enabled><ssid>yard</ssid>").c_str(), &wireless), DVL_OK);
    // The only edit. Whatever else is written back comes from what the reading left in the record,
    // absent marks included.
    wireless.enabled = 0;
    const std::string written = MakeUp(DVL_MakeUpWireless, wireless);
    EXPECT_EQ(written.find("<WPA>"), std::string::npos) << written;
    EXPECT_EQ(written.find("<WEP>"), std::string::npos) << written;
    // Searched without angle brackets, so an opening, a closing or an empty element of that name
    // would be caught alike.
    EXPECT_EQ(written.find("sharedKey"), std::string::npos) << written;

    // Read here but made up only at the end of the test. EAP-TLS is given because the reader
    // refuses a document without a protocol type; no credentials are sent.
    auto ieee = Patterned<_DVL_IEEE802_1X>();
    ASSERT_EQ(DVL_ParseIeee802(Doc("IEEE802_1x", "<enabled>true</enabled><authenticationProtocolType>EAP-TLS"
                                                 "</authenticationProtocolType>")
                                   .c_str(),
                               &ieee),
              DVL_OK);
    // Without any security block sent, none is written back, not even empty.
    auto plain = Patterned<_DVL_WIRELESS>();
    // The root carries neither a version nor a namespace, and the reading must still succeed. The
    // make-up below adds both by itself.
    ASSERT_EQ(DVL_ParseWireless("<Wireless><enabled>false</enabled></Wireless>", &plain), DVL_OK);
    // The whole text is compared, so it also fixes the declaration, the one-space indent and the
    // final newline. The missing ssid and channel must leave no element either.
    EXPECT_EQ(MakeUp(DVL_MakeUpWireless, plain),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Wireless version=\"1.0\" "
              "xmlns=\"urn:psialliance-org\">\n <enabled>false</enabled>\n</Wireless>\n");

    const std::string eap = MakeUp(DVL_MakeUpIeee802, ieee);
    // NA marks an absent text inside the record only. If it were written out, the camera would
    // take it for a user name or an identity. The search is case-sensitive, so userName would not
    // match it.
    EXPECT_EQ(eap.find("NA"), std::string::npos) << eap;
    EXPECT_EQ(eap.find("password"), std::string::npos) << eap;
}

TEST(WirelessFamily, RoundTripsAndCorpus) {
    // An absent protocol type is left out, and the reader requires it.
    auto ieeeBack = Patterned<_DVL_IEEE802_1X>();
    EXPECT_EQ(DVL_ParseIeee802(MakeUp(DVL_MakeUpIeee802, AbsentIeee()).c_str(), &ieeeBack), DVL_ERR_MISSING);
    auto absentBack = Patterned<_DVL_WIRELESS>();
    // This round trip succeeds where the one above fails, because the only element the Wireless
    // reader is shown to require is enabled, which the absent record holds as 0 and which is
    // written as false.
    ASSERT_EQ(DVL_ParseWireless(MakeUp(DVL_MakeUpWireless, AbsentWireless()).c_str(), &absentBack), DVL_OK);
    EXPECT_TRUE(SameBytes(absentBack, AbsentWireless()));

    auto wireless = Zeroed<_DVL_WIRELESS>();
    ASSERT_EQ(DVL_ParseWireless(ReadFile(DataPath("corpus/Wireless/wpa2-personal.xml")).c_str(), &wireless), DVL_OK);
    EXPECT_EQ(wireless.securityMode, 3);
    EXPECT_EQ(wireless.algorithmType, 1);
    EXPECT_EQ(Field(wireless.sharedKey), "correct horse battery");
    // A WPA2 document without WEP leaves the WEP fields absent, the mirror of the reader case that
    // has WEP without WPA.
    EXPECT_EQ(wireless.authenticationType, 0xFFFF);
    auto corpusIeee = Zeroed<_DVL_IEEE802_1X>();
    ASSERT_EQ(DVL_ParseIeee802(ReadFile(DataPath("corpus/IEEE802_1x/peap.xml")).c_str(), &corpusIeee), DVL_OK);
    EXPECT_EQ(corpusIeee.authenticationProtocolType, 2);
    EXPECT_EQ(Field(corpusIeee.anonymousID), "anonymous");
    auto corpusBack = Patterned<_DVL_IEEE802_1X>();
    ASSERT_EQ(DVL_ParseIeee802(MakeUp(DVL_MakeUpIeee802, corpusIeee).c_str(), &corpusBack), DVL_OK);
    // The comparison covers the whole record, so a field lost or altered by the make-up fails here
    // even though only two fields have expectations of their own.
    EXPECT_TRUE(SameBytes(corpusBack, corpusIeee));
}
