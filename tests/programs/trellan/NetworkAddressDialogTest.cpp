// The network address dialog against the simulated camera: what each
// interface shows, and the address and discovery documents it sends.
#include "CNetworkIPAddrInfoDlg.h"
#include "SettingsDialogTest.h"

#include <QCheckBox>

using namespace trellantest;

namespace {

// Runs the network address dialog against a simulated camera that holds canned XML documents. Each
// test stores the documents first, because the dialog reads them while it is constructed, then
// works the controls by numeric id and presses 1503 to send the address document or 1504 to send
// the discovery one. Results are checked three ways: the message boxes, the log of changing
// requests, and single elements of the documents sent. Reading the boxes or the change log also
// empties it, so the order of those calls matters and Sent(0, ...) refers to the batch last
// fetched with Changes().
constexpr const char* kInterfacesPath = "/PSIA/System/Network/interfaces";

// The two interfaces differ in what they leave out as well as in their values, since a missing
// value and an empty one are treated differently. Several tests depend on those gaps.
class NetworkAddressDialog : public SettingsDialogTest {
protected:
    // Interfaces "0" and "1": the first with IPv4 settings and no bit mask,
    // the second dual with an IPv6 address and bit mask.
    void ServeInterfaces()
    {
        // The list carries ids only. An interface also needs its own ipAddress and discovery
        // documents, stored below under the same id.
        cam.Store(kInterfacesPath, "<NetworkInterfaceList version=\"1.0\" xmlns=\"urn:psialliance-org\">"
                                   "<NetworkInterface><id>0</id></NetworkInterface>"
                                   "<NetworkInterface><id>1</id></NetworkInterface></NetworkInterfaceList>");
        cam.Store(Path(0, "ipAddress"),
                  "<IPAddress version=\"1.0\" xmlns=\"urn:psialliance-org\"><ipVersion>v4</ipVersion>"
                  "<addressingType>static</addressingType><ipAddress>192.0.2.40</ipAddress>"
                  "<subnetMask>255.255.255.0</subnetMask>"
                  "<DefaultGateway><ipAddress>192.0.2.1</ipAddress></DefaultGateway>"
                  "<PrimaryDNS><ipAddress>192.0.2.53</ipAddress></PrimaryDNS></IPAddress>");
        // There is no portNo here, which is what disables the port control for interface 0. Adding
        // one would defeat the not-reported checks.
        cam.Store(Path(0, "discovery"),
                  "<Discovery version=\"1.0\" xmlns=\"urn:psialliance-org\"><UPnP><enabled>false</enabled></UPnP>"
                  "<Zeroconf><enabled>true</enabled></Zeroconf><MulticastDiscovery><enabled>true</enabled>"
                  "<ipAddress>239.255.255.250</ipAddress><ttl>4</ttl></MulticastDiscovery></Discovery>");
        cam.Store(Path(1, "ipAddress"),
                  "<IPAddress version=\"1.0\" xmlns=\"urn:psialliance-org\"><ipVersion>dual</ipVersion>"
                  "<addressingType>dynamic</addressingType><ipAddress>198.51.100.7</ipAddress>"
                  "<ipv6Address>2001:db8::7</ipv6Address><bitMask>64</bitMask></IPAddress>");
        // Both portNo and ttl are present, so both controls are enabled on this interface. The
        // digit tests need that.
        cam.Store(Path(1, "discovery"),
                  "<Discovery version=\"1.0\" xmlns=\"urn:psialliance-org\"><UPnP><enabled>true</enabled></UPnP>"
                  "<MulticastDiscovery><enabled>false</enabled><portNo>1900</portNo><ttl>2</ttl>"
                  "</MulticastDiscovery></Discovery>");
    }
    static std::string Path(int interfaceId, const char* leaf)
    {
        // Path(1, "discovery") gives "/PSIA/System/Network/interfaces/1/discovery". Stored
        // documents and expected PUT targets are both built here, so they cannot drift apart.
        return std::string(kInterfacesPath) + "/" + std::to_string(interfaceId) + "/" + leaf;
    }
    static QCheckBox* Check(QWidget* dialog, int id) { return Control<QCheckBox>(dialog, id); }
};

TEST_F(NetworkAddressDialog, NoInterfacesLeaveTheInitialState)
{
    // A well-formed list without entries is a successful read, so no box is expected from the
    // constructor.
    cam.Store(kInterfacesPath, "<NetworkInterfaceList version=\"1.0\" xmlns=\"urn:psialliance-org\"/>");
    CNetworkIPAddrInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(Combo(&dialog, 1124)->count(), 0);
    // Nothing read: no entry chosen.
    EXPECT_EQ(Combo(&dialog, 1125)->currentIndex(), -1);
    EXPECT_EQ(Combo(&dialog, 1126)->currentIndex(), -1);
    // Being empty does not disable a control: 1131 and 1134 are in this list, yet they are
    // disabled once an interface that lacks their value is shown.
    for (int id : {1013, 1014, 1015, 1016, 1165, 1136, 1131, 1138, 1139, 1066, 1023, 1137, 1134, 1135}) {
        EXPECT_EQ(Text(&dialog, id), "") << id;
        EXPECT_TRUE(Enabled(&dialog, id)) << id;
    }
    // With no interface chosen the update fails inside the program: the box appears, but no
    // changing request reaches the camera.
    Click(&dialog, 1503);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("FAILED_UPDATE_CAMERA\t\t")});
    EXPECT_EQ(Changes(), std::vector<std::string>{});
}

TEST_F(NetworkAddressDialog, ShowsEachInterface)
{
    ServeInterfaces();
    CNetworkIPAddrInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    QComboBox* interfaces = Combo(&dialog, 1124);
    ASSERT_EQ(interfaces->count(), 2);
    EXPECT_EQ(interfaces->itemText(1).toStdString(), "1");

    // Index 0 stands for v4 and static. Interface 1 below gives 2 for dual and 1 for dynamic.
    EXPECT_EQ(Combo(&dialog, 1125)->currentIndex(), 0);
    EXPECT_EQ(Combo(&dialog, 1126)->currentIndex(), 0);
    EXPECT_EQ(Text(&dialog, 1013), "192.0.2.40");
    EXPECT_EQ(Text(&dialog, 1015), "192.0.2.1");
    EXPECT_EQ(Text(&dialog, 1016), "192.0.2.53");
    EXPECT_EQ(Text(&dialog, 1131), "");  // no bit mask reported
    EXPECT_FALSE(Enabled(&dialog, 1131));
    // UPnP is the only one of the three switches that is off in this document, so swapping 1132
    // with either of the others would show.
    EXPECT_FALSE(Check(&dialog, 1132)->isChecked());
    EXPECT_TRUE(Check(&dialog, 1010)->isChecked());
    EXPECT_TRUE(Check(&dialog, 1133)->isChecked());
    EXPECT_EQ(Text(&dialog, 1023), "239.255.255.250");
    EXPECT_EQ(Text(&dialog, 1134), "");  // no port reported
    EXPECT_FALSE(Enabled(&dialog, 1134));
    EXPECT_EQ(Text(&dialog, 1135), "4");

    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sets the
    // index and then emits the signal itself. Without the emit the controls would still show
    // interface 0.
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(Combo(&dialog, 1125)->currentIndex(), 2);
    EXPECT_EQ(Combo(&dialog, 1126)->currentIndex(), 1);
    EXPECT_EQ(Text(&dialog, 1013), "198.51.100.7");
    EXPECT_EQ(Text(&dialog, 1136), "2001:db8::7");
    EXPECT_EQ(Text(&dialog, 1131), "64");
    EXPECT_TRUE(Enabled(&dialog, 1131));
    EXPECT_TRUE(Check(&dialog, 1132)->isChecked());
    EXPECT_FALSE(Check(&dialog, 1133)->isChecked());
    EXPECT_EQ(Text(&dialog, 1134), "1900");
    // Enabling is worked out again for each interface: this control was disabled a moment ago for
    // interface 0.
    EXPECT_TRUE(Enabled(&dialog, 1134));
}

TEST_F(NetworkAddressDialog, ModifyAddressSendsTheControlsAndKeepsAnUnreportedBitMask)
{
    ServeInterfaces();
    CNetworkIPAddrInfoDlg dialog;
    // Discards whatever was logged during construction, so the next Changes() holds only what
    // Modify sent.
    Changes();
    Combo(&dialog, 1126)->setCurrentIndex(1);
    Type(&dialog, 1013, "192.0.2.41");
    Type(&dialog, 1131, "48");  // disabled: the camera did not report one
    Click(&dialog, 1503);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    // Must come before the Sent calls: it fetches the batch they look into, and stops the test if
    // there is none.
    ASSERT_EQ(Changes(), std::vector<std::string>{"PUT " + Path(0, "ipAddress")});
    EXPECT_EQ(Sent(0, "ipVersion"), "v4");
    EXPECT_EQ(Sent(0, "addressingType"), "dynamic");
    EXPECT_EQ(Sent(0, "ipAddress"), "192.0.2.41");
    EXPECT_EQ(Sent(0, "subnetMask"), "255.255.255.0");
    EXPECT_EQ(Sent(0, "bitMask"), "-1");  // the not-reported mark, unchanged

    // The second interface's bit mask is reported: the typed digits go.
    QComboBox* interfaces = Combo(&dialog, 1124);
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    // Reading stops at the slash, so 56 is sent while the control keeps the full text.
    Type(&dialog, 1131, "56/x");
    // Makes the camera refuse the PUT. The request is still logged, so its body can be checked
    // along with the failure box.
    cam.SetPutStatus(4);
    Click(&dialog, 1503);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("FAILED_UPDATE_CAMERA\t\t")});
    ASSERT_EQ(Changes(), std::vector<std::string>{"PUT " + Path(1, "ipAddress")});
    EXPECT_EQ(Sent(0, "bitMask"), "56");
    EXPECT_EQ(Text(&dialog, 1131), "56/x");  // nothing is read back
}

TEST_F(NetworkAddressDialog, ModifyDiscoverySendsTheLeadingDigitsAndKeepsWhatWasNotReported)
{
    ServeInterfaces();
    CNetworkIPAddrInfoDlg dialog;
    Changes();
    Check(&dialog, 1132)->setChecked(true);
    Type(&dialog, 1135, "12ab");
    Type(&dialog, 1023, "239.1.2.3");
    Click(&dialog, 1504);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{"PUT " + Path(0, "discovery")});
    EXPECT_EQ(Sent(0, "ttl"), "12");
    EXPECT_EQ(Sent(0, "portNo"), "65535");  // the not-reported mark, unchanged
    EXPECT_EQ(Sent(0, "ipAddress"), "239.1.2.3");
    // The served document has an enabled element under UPnP, Zeroconf and MulticastDiscovery, so
    // the search includes the parent tag to pick the right one.
    const std::string& body = bodies.at(0);
    EXPECT_NE(body.find("<UPnP><enabled>true</enabled>"), std::string::npos) << body;
}

// The multicast port and TTL as typed: their leading digits, 0 without
// any, and a number beyond the 16-bit field is refused with the prompt and
// nothing is sent, never cut to 16 bits.
TEST_F(NetworkAddressDialog, PortAndTtlAreReadByTheirDigitsAndRefusedWhenTheyDoNotFit)
{
    ServeInterfaces();
    CNetworkIPAddrInfoDlg dialog;
    QComboBox* interfaces = Combo(&dialog, 1124);
    // Interface 1 is used because it reports both values. On interface 0 the port is disabled and
    // typed text would be ignored.
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    // SentAfterTyping yields the element's value when a document went out, and the box's title and
    // text when the input was refused, so one comparison covers both outcomes.
    const char* const prompt = "Trellan: Enter an integer between 0 and 65535.";
    for (const auto& [id, element] : {std::pair{1134, "portNo"}, std::pair{1135, "ttl"}}) {
        SCOPED_TRACE(element);
        ASSERT_TRUE(Enabled(&dialog, id));
        EXPECT_EQ(SentAfterTyping(&dialog, id, "587x", 1504, element), "587");
        EXPECT_EQ(SentAfterTyping(&dialog, id, " 4 hops", 1504, element), "4");
        EXPECT_EQ(SentAfterTyping(&dialog, id, "nan", 1504, element), "0");
        // Cut to 16 bits, 70000 would become 4464, 65536 would become 0 and -1 would become 65535,
        // the not-reported mark. Each would look like a legitimate value.
        EXPECT_EQ(SentAfterTyping(&dialog, id, "70000", 1504, element), prompt);
        EXPECT_EQ(SentAfterTyping(&dialog, id, "65536", 1504, element), prompt);
        EXPECT_EQ(SentAfterTyping(&dialog, id, "-1", 1504, element), prompt);
        // A good value after three refusals shows that the dialog still sends.
        EXPECT_EQ(SentAfterTyping(&dialog, id, "2", 1504, element), "2");
    }
}

} // namespace
