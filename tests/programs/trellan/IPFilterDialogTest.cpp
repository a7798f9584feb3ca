// The IP filter dialog against the simulated camera: the filter switch, the
// address list with its address texts, and the documents the camera receives.
#include "CNetworkIPFilterInfoDlg.h"
#include "ServeDirectory.h"
#include "SettingsDialogTest.h"

#include <QCheckBox>
#include <QRadioButton>

#include <sstream>

using namespace trellantest;

namespace {

// The filter switch with its permission is one document and the addresses are another resource
// below it. Button 1023 is expected to write this one; 1528, 1020 and 236 work on single
// addresses.
constexpr const char* kFilterPath = "/PSIA/System/Network/interfaces/0/ipFilter";
// A single address is written and deleted at this path followed by its id.
constexpr const char* kAddressesPath = "/PSIA/System/Network/interfaces/0/ipFilter/filterAddresses";

// Tests call Changes() once before acting, to drop what was recorded so far, and again afterwards
// to get the new writes alone. Sent(0, ...) then reads a field from the first of those, so it has
// to come after that second call.
class IPFilterDialog : public SettingsDialogTest {
protected:
    // Interface "0" with its filter on ("allow"), and three addresses: a mask
    // with only an IPv6 address, a range with IPv6 bounds, and a range whose
    // IPv6 end is not reported.
    void Serve(bool withFilter = true)
    {
        cam.Store("/PSIA/System/Network/interfaces",
                  "<NetworkInterfaceList version=\"1.0\" xmlns=\"urn:psialliance-org\">"
                  "<NetworkInterface><id>0</id></NetworkInterface></NetworkInterfaceList>");
        // Without this document the filter's read fails while the addresses are still stored. An
        // empty list then follows from the failed read and not from a lack of addresses.
        if (withFilter)
            cam.Store(kFilterPath, "<IPFilter version=\"1.0\" xmlns=\"urn:psialliance-org\"><enabled>true</enabled>"
                                   "<permissionType>allow</permissionType></IPFilter>");
        // Ids must run from 0 in step with the position, because the dialog reads the addresses by
        // position.
        const std::vector<std::pair<std::string, std::string>> items = {
            {"0", "<permissionType>allow</permissionType><addressFilterType>mask</addressFilterType>"
                  "<AddressMask><ipAddress></ipAddress><ipv6Address>2001:db8::</ipv6Address>"
                  "<bitMask>48</bitMask></AddressMask>"},
            {"1", "<permissionType>deny</permissionType><addressFilterType>range</addressFilterType>"
                  "<AddressRange><startIPAddress>203.0.113.10</startIPAddress><endIPAddress>203.0.113.20"
                  "</endIPAddress><startIPv6Address>2001:db8::a</startIPv6Address>"
                  "<endIPv6Address>2001:db8::14</endIPv6Address></AddressRange>"},
            {"2", "<permissionType>deny</permissionType><addressFilterType>range</addressFilterType>"
                  "<AddressRange><startIPAddress>198.51.100.1</startIPAddress><endIPAddress>198.51.100.9"
                  "</endIPAddress><startIPv6Address>2001:db8::1</startIPv6Address></AddressRange>"},
        };
        std::string list = "<IPFilterAddressList version=\"1.0\" xmlns=\"urn:psialliance-org\">";
        for (const auto& [id, inner] : items) {
            // The list holds ids alone; permission and address texts are found only in the single
            // documents. Rows that show them prove that each address was read at its own path.
            list += "<IPFilterAddress><id>" + id + "</id></IPFilterAddress>";
            cam.Store(std::string(kAddressesPath) + "/" + id,
                      "<IPFilterAddress version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + id + "</id>" + inner +
                          "</IPFilterAddress>");
        }
        cam.Store(kAddressesPath, list + "</IPFilterAddressList>");
    }
    static QRadioButton* Radio(QWidget* dialog, int id) { return Control<QRadioButton>(dialog, id); }
};

TEST_F(IPFilterDialog, ShowsTheFilterAndTheAddresses)
{
    Serve();
    CNetworkIPFilterInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_TRUE(Control<QCheckBox>(&dialog, 1331)->isChecked());
    // Place 1 is "allow" and place 0 is "deny", for this combo as for 1333 of the address.
    EXPECT_EQ(Combo(&dialog, 1015)->currentIndex(), 1);
    // The last column prefers IPv6. Address 1 has both kinds of bounds and shows the IPv6 pair;
    // address 2 lacks its IPv6 end, so the row falls back to the IPv4 pair and does not show half
    // a range.
    EXPECT_EQ(Rows(&dialog, 1282), (std::vector<std::vector<std::string>>{
                                       {"1", "0", "allow", "2001:db8::"},
                                       {"2", "1", "deny", "2001:db8::a - 2001:db8::14"},
                                       {"3", "2", "deny", "198.51.100.1 - 198.51.100.9"},
                                   }));
    // Row 0 shown: a mask.
    EXPECT_TRUE(Radio(&dialog, 1025)->isChecked());
    EXPECT_FALSE(Radio(&dialog, 1026)->isChecked());
    EXPECT_EQ(Text(&dialog, 1332), "2001:db8::");
    EXPECT_EQ(Text(&dialog, 1063), "48");

    SelectRow(&dialog, 1282, 2);
    EXPECT_EQ(Text(&dialog, 1163), "2");
    EXPECT_EQ(Combo(&dialog, 1333)->currentIndex(), 0);
    EXPECT_FALSE(Radio(&dialog, 1025)->isChecked());
    EXPECT_TRUE(Radio(&dialog, 1026)->isChecked());
    EXPECT_EQ(Text(&dialog, 1018), "198.51.100.1");
    EXPECT_EQ(Text(&dialog, 1064), "2001:db8::1");
    EXPECT_EQ(Text(&dialog, 1065), "");
    // Each bound is judged alone in the edits: the absent end is empty and greyed while the start
    // beside it stays open, although the list row shows neither of them.
    EXPECT_FALSE(Enabled(&dialog, 1065));
    EXPECT_TRUE(Enabled(&dialog, 1064));
}

TEST_F(IPFilterDialog, ModifyFilterSendsTheSwitchAndThePermission)
{
    Serve();
    CNetworkIPFilterInfoDlg dialog;
    Changes();
    Control<QCheckBox>(&dialog, 1331)->setChecked(false);
    Combo(&dialog, 1015)->setCurrentIndex(0);
    Click(&dialog, 1023);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kFilterPath});
    EXPECT_EQ(Sent(0, "enabled"), "false");
    // Only the first four characters are compared, which leaves open what the sent value holds
    // after "deny".
    EXPECT_EQ(Sent(0, "permissionType").substr(0, 4), "deny");

    // The second round uses the same dialog without a new load. A value fixed at either state
    // would fail one of the two rounds.
    Control<QCheckBox>(&dialog, 1331)->setChecked(true);
    Click(&dialog, 1023);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0, "enabled"), "true");
}

TEST_F(IPFilterDialog, ModifyAddressSendsThirtyTwoForAnEmptyBitMaskAndKeepsTheTypeWithoutARadio)
{
    Serve();
    CNetworkIPFilterInfoDlg dialog;
    Changes();
    // The edit showed the served 48. Emptied, it is not refused and does not fall back to 48; the
    // write carries 32.
    Type(&dialog, 1063, "");
    Type(&dialog, 1332, "2001:db8:1::");
    Click(&dialog, 1528);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kAddressesPath + "/0"});
    EXPECT_EQ(Sent(0, "bitMask"), "32");
    EXPECT_EQ(Sent(0, "ipv6Address"), "2001:db8:1::");
    EXPECT_EQ(Sent(0, "addressFilterType"), "mask");
    // Not read back: the list shows the values of the last load.
    EXPECT_EQ(Rows(&dialog, 1282)[0][3], "2001:db8::");

    SelectRow(&dialog, 1282, 1);
    // With neither radio on, the screen names no type, so "range" in the write has to come from
    // the address's record.
    Radio(&dialog, 1026)->setChecked(false);
    Combo(&dialog, 1333)->setCurrentIndex(1);
    Click(&dialog, 1528);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kAddressesPath + "/1"});
    EXPECT_EQ(Sent(0, "addressFilterType"), "range");
    EXPECT_EQ(Sent(0, "permissionType"), "allow");
    EXPECT_EQ(Sent(0, "startIPv6Address"), "2001:db8::a");
}

TEST_F(IPFilterDialog, AddCopiesTheFirstRowAndDeleteNamesThePosition)
{
    Serve();
    CNetworkIPFilterInfoDlg dialog;
    Changes();
    // Row 1 is a "deny" range and row 0 an "allow" mask, so the write shows where each value comes
    // from: "mask" can only be row 0's type, while "deny" is the permission on the screen.
    SelectRow(&dialog, 1282, 1);
    Radio(&dialog, 1026)->setChecked(false);  // no type chosen: the first row's
    Type(&dialog, 1022, "192.0.2.0");
    Type(&dialog, 1063, "24");
    Click(&dialog, 1020);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    // Ids 0 to 2 are taken, so the new address is put at 3, a path the camera did not hold before.
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kAddressesPath + "/3"});
    EXPECT_EQ(Sent(0, "id"), "3");
    EXPECT_EQ(Sent(0, "addressFilterType"), "mask");
    EXPECT_EQ(Sent(0, "permissionType"), "deny");  // the shown row's choice
    EXPECT_EQ(Sent(0, "ipAddress"), "192.0.2.0");
    EXPECT_EQ(Sent(0, "bitMask"), "24");
    ASSERT_EQ(Rows(&dialog, 1282).size(), 4u);
    // The first column counts rows from 1, while the second is the camera's id, here 3 for row 4.
    EXPECT_EQ(Rows(&dialog, 1282)[3], (std::vector<std::string>{"4", "3", "deny", "192.0.2.0"}));

    SelectRow(&dialog, 1282, 1);
    Click(&dialog, 236);
    // The reload reads by position: with ids "0", "2", "3" left, position 1
    // is not found and the list ends there.
    EXPECT_EQ(boxes.Take(), (std::vector<Box>{Success(), Fail("NOT_SUPPORTED\t\t\t\t")}));
    EXPECT_EQ(Changes(), std::vector<std::string>{std::string("DELETE ") + kAddressesPath + "/1"});
    // Row 0 was read before the list ended and stays, though the delete itself succeeded and
    // addresses 2 and 3 still exist.
    EXPECT_EQ(Rows(&dialog, 1282), (std::vector<std::vector<std::string>>{{"1", "0", "allow", "2001:db8::"}}));
}

TEST_F(IPFilterDialog, AFailedFilterReadLeavesTheListEmpty)
{
    Serve(false);
    CNetworkIPFilterInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("NOT_SUPPORTED\t\t\t\t")});
    EXPECT_EQ(List(&dialog, 1282)->topLevelItemCount(), 0);
    // With an empty list there is no row to modify or delete, so both clicks must pass without a
    // box and without a request.
    Click(&dialog, 1528);
    Click(&dialog, 236);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    // Changes() has not been called before in this test, so the empty result covers the load as
    // well as the two clicks.
    EXPECT_EQ(Changes(), std::vector<std::string>{});
}

// The shipped camera's filter address 0 writes its range's IPv6 bounds out
// in full, 39 characters where the record holds 29: the dialog shows them in
// their shortest form, editable. Left alone they go back as the camera wrote
// them; a bound typed out in full goes in its shortest form, also one
// longer than the kit's own 23 characters.
TEST_F(IPFilterDialog, TheShippedCamerasFullFormRangeShowsShortestAndEditable)
{
    std::ostringstream errors;
    // Both the result and the collected error text are checked, and either ends the test, so the
    // dialog is not judged against a partly loaded camera.
    ASSERT_TRUE(varkel::test::ServeDirectory(cam, VARKEL_CANNED_CAMERA, errors));
    ASSERT_EQ(errors.str(), "");
    // The full form is eight groups of four digits with seven colons. The shortest form drops
    // leading zeros and folds the run of zero groups: 0db8 becomes db8, 0000:0000 becomes "::",
    // 0370 becomes 370 and 0001 becomes 1.
    const std::string start = "2001:0db8:85a3:0000:0000:8a2e:0370:0001";
    const std::string end = "2001:0db8:85a3:0000:0000:8a2e:0370:ffff";
    CNetworkIPFilterInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(Text(&dialog, 1163), "0");
    EXPECT_EQ(Text(&dialog, 1064), "2001:db8:85a3::8a2e:370:1");
    EXPECT_TRUE(Enabled(&dialog, 1064));
    EXPECT_EQ(Text(&dialog, 1065), "2001:db8:85a3::8a2e:370:ffff");
    EXPECT_TRUE(Enabled(&dialog, 1065));
    EXPECT_EQ(Rows(&dialog, 1282).at(0).at(3), "2001:db8:85a3::8a2e:370:1 - 2001:db8:85a3::8a2e:370:ffff");

    Changes();
    // The permission is set and the bounds are left untouched, so the write below shows what
    // happens to bounds nobody typed into: the camera's spelling goes back, not the one on the
    // screen.
    Combo(&dialog, 1333)->setCurrentIndex(1);
    Click(&dialog, 1528);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kAddressesPath + "/0"});
    EXPECT_EQ(Sent(0, "permissionType"), "allow");
    EXPECT_EQ(Sent(0, "startIPv6Address"), start);
    EXPECT_EQ(Sent(0, "endIPv6Address"), end);

    // Groups four to seven are zero here and fold into one "::", which leaves only the final 2.
    EXPECT_EQ(SentAfterTyping(&dialog, 1064, "2001:0db8:85a3:0000:0000:0000:0000:0002", 1528, "startIPv6Address"),
              "2001:db8:85a3::2");
    // Rewriting the start does not touch the end, which still goes out in the camera's full form.
    EXPECT_EQ(Sent(0, "endIPv6Address"), end);
    // 27 characters in its shortest form, past the kit's own 23: sent whole.
    EXPECT_EQ(SentAfterTyping(&dialog, 1064, "2001:0db8:85a3:0000:0000:8a2e:0370:0abc", 1528, "startIPv6Address"),
              "2001:db8:85a3::8a2e:370:abc");
}

} // namespace
