// Where a make-up writes what its own reader does not read back, as the
// cameras expect: each case makes a document up, finds the written form and
// reads the document again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Builds a document for each table row, looks for an exact fragment of the written text and then
// hands the same text to the matching reader. The lambdas before the test fill the records and the
// rows pair them with a fragment and a check. The rows are of two kinds: in some the reader loses
// or changes a value, in others only the layout is odd and the read still succeeds. The read-back
// record starts from Patterned rather than from the record that was written, so the values checked
// come out of the read.
struct Asymmetry {
    const char* name;
    std::function<std::string()> makeUp;
    std::string written;                           // a piece of the made-up document
    std::function<void(const std::string&)> read;  // reads it back and checks
};

// cosCount has to match the filled entries: with 1, cos[0] is written and the CoS row finds its
// element. The row on the closing QoS tag uses the same record.
_DVL_QOS OneCos() {
    auto r = Zeroed<_DVL_QOS>();
    r.cosCount = 1, SetText(r.cos[0].id, "1"), SetText(r.cos[0].vlanID, "10");
    return r;
}

// Serves two rows. Key 0x1a2b must appear as the text 0x1a2b, and channel 0 must appear as 1-14.
_DVL_WIRELESS KeyedWireless() {
    auto r = Zeroed<_DVL_WIRELESS>();
    r.enabled = 1, r.channel = 0, r.encryptionKeyCount = 1, r.encryptionKeys[0] = 0x1a2b;
    return r;
}

// The flag is 1 so that the misspelt element is written with the word true. The chained assignment
// gives the three remaining numbers the same 0xFFFF.
_DVL_IEEE802_1X PacIeee() {
    auto r = Zeroed<_DVL_IEEE802_1X>();
    r.enabled = 1, r.autoPACProvisioningEnabled = 1;
    SetText(r.userName, "NA"), SetText(r.password, "NA"), SetText(r.anonymousID, "NA");
    r.innerTTLSAuthenticationMethod = r.innerEAPProtocolType = r.validateServerEnabled = 0xFFFF;
    return r;
}

// productGroup is the field the row follows: it is written one level down, inside ManufactInfo,
// and comes back empty.
_DVL_PRODUCT_INFO GroupedProduct() {
    auto r = Zeroed<_DVL_PRODUCT_INFO>();
    SetText(r.passString, "p"), SetText(r.productGroup, "IPC");
    return r;
}

// Preset 7 and delay 5 differ, so the expected fragment shows which value went into which element.
_DVL_PTZ_PATROL OneStepPatrol() {
    auto r = Zeroed<_DVL_PTZ_PATROL>();
    SetText(r.id, "1"), SetText(r.patrolName, "p"), r.sequenceCount = 1;
    SetText(r.patrolSequence[0].presetID, "7"), r.patrolSequence[0].delay = 5;
    return r;
}

// protocolType 1 is the value written as HTTPS, which the row looks for.
_DVL_EVENT_NOTIFICATION_ALERT HttpsAlert() {
    auto r = Zeroed<_DVL_EVENT_NOTIFICATION_ALERT>();
    SetText(r.ipAddress, "NA"), SetText(r.ipv6Address, "NA"), SetText(r.macAddress, "NA"), SetText(r.channelID, "NA");
    SetText(r.eventDescription, "NA"), SetText(r.inputIOPortID, "NA"), SetText(r.dateTime, "t");
    r.portNo = 0xFFFF, r.protocolType = 1;
    return r;
}

}  // namespace

TEST(Asymmetry, WrittenFormsTheReadersDoNotTakeBack) {
    const Asymmetry cases[] = {
        {"CoS entries are written as CoS, read as Cos", [] { return MakeUp(DVL_MakeUpQos, OneCos()); },
         "<CoSList>\n <CoS version=\"1.0\"",
         [](const std::string& text) {
             auto back = Patterned<_DVL_QOS>();
             ASSERT_EQ(DVL_ParseQos(text.c_str(), &back), DVL_OK);
             // The read reports success although the entry was not recognised, so the count is the
             // only sign of the loss.
             EXPECT_EQ(back.cosCount, 0);
         }},
        {"WEP keys are written as encryptionKey, read as EncryptionKey",
         [] { return MakeUp(DVL_MakeUpWireless, KeyedWireless()); }, "     <encryptionKey>0x1a2b</encryptionKey>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_WIRELESS>();
             ASSERT_EQ(DVL_ParseWireless(text.c_str(), &back), DVL_OK);
             EXPECT_EQ(back.encryptionKeyCount, 0);
         }},
        {"the wireless channel is numbered the other way round",
         [] { return MakeUp(DVL_MakeUpWireless, KeyedWireless()); }, " <channel>1-14</channel>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_WIRELESS>();
             ASSERT_EQ(DVL_ParseWireless(text.c_str(), &back), DVL_OK);
             // Channel 0 went out as 1-14 and the reader turns that text into 1, so a value
             // changes on each trip through make-up and reader.
             EXPECT_EQ(back.channel, 1);
         }},
        {"the PAC flag is written misspelt", [] { return MakeUp(DVL_MakeUpIeee802, PacIeee()); },
         " <autoPACProvistioningEnabled>true</autoPACProvistioningEnabled>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_IEEE802_1X>();
             ASSERT_EQ(DVL_ParseIeee802(text.c_str(), &back), DVL_OK);
             // 0xFFFF is what the reader gives when it finds no element under the name it knows,
             // so the true in the document is lost.
             EXPECT_EQ(back.autoPACProvisioningEnabled, 0xFFFF);
         }},
        {"manufacturing details are written inside ManufactInfo",
         [] { return MakeUp(DVL_MakeUpCustomProductInfo, GroupedProduct()); },
         " <ManufactInfo>\n   <productGroup>IPC</productGroup>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_PRODUCT_INFO>();
             ASSERT_EQ(DVL_ParseCustomProductInfo(text.c_str(), &back), DVL_OK);
             EXPECT_EQ(Field(back.productGroup), "");
         }},
        {"a patrol step's preset is written as id", [] { return MakeUp(DVL_MakeUpPTZPatrol, OneStepPatrol()); },
         "    <id>7</id>\n    <delay>5</delay>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_PTZ_PATROL>();
             // Here the mismatch costs the whole read, not one field: the step holds an id where
             // the reader wants its preset, and the call fails with DVL_ERR_MISSING.
             EXPECT_EQ(DVL_ParsePTZPatrol(text.c_str(), &back), DVL_ERR_MISSING);
         }},
        {"the alert's protocol is written as protocol, read as protocolType",
         [] { return MakeUp(DVL_MakeUpEventNotificationAlertStream, HttpsAlert()); }, " <protocol>HTTPS</protocol>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_EVENT_NOTIFICATION_ALERT>();
             ASSERT_EQ(DVL_ParseEventNotificationAlertStream(text.c_str(), 0, &back), DVL_OK);
             EXPECT_EQ(back.protocolType, 0xFFFF);
         }},
        {"a single access protocol has its declaration and root on one line",
         [] { return MakeUp(DVL_MakeUpAdminAccessProtocol, Zeroed<_DVL_ADMIN_ACCESS_PROTOCOL>()); },
         "?><AdminAccessProtocol version=\"1.0\"",
         [](const std::string& text) {
             auto back = Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>();
             EXPECT_EQ(DVL_ParseAdminAccessProtocol(text.c_str(), &back), DVL_OK);
         }},
        {"the QoS root closes one blank in", [] { return MakeUp(DVL_MakeUpQos, OneCos()); }, " </DSCPList>\n </QoS>\n",
         [](const std::string& text) {
             auto back = Patterned<_DVL_QOS>();
             // The extra blank before the closing tag is only layout, so this reader must still
             // accept the document.
             EXPECT_EQ(DVL_ParseQos(text.c_str(), &back), DVL_OK);
         }},
        {"an input port ends without a line feed",
         [] { return MakeUp(DVL_MakeUpIOInputPorts, Zeroed<_DVL_IO_INPUT_PORT>()); }, "</triggeringType>\n</IOInputPort>",
         [](const std::string& text) {
             // The fragment search alone would also pass if a line feed followed the closing tag.
             // Looking at the last character rules that out.
             EXPECT_EQ(text.back(), '>');
             auto back = Patterned<_DVL_IO_INPUT_PORT>();
             EXPECT_EQ(DVL_ParseIOInputPorts(text.c_str(), 0, &back), DVL_OK);
         }},
    };
    for (const Asymmetry& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.makeUp();
        // A missing fragment does not stop the case: the failure prints the whole document and the
        // read still runs.
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        // An ASSERT that fails inside a read lambda leaves only that lambda, so the loop goes on
        // with the next row.
        c.read(text);
    }
}
