// The time dialog against the simulated camera: the clock settings, the NTP
// server list with its address rules, and the documents the camera receives.
#include "CTimeInfoDlg.h"
#include "SettingsDialogTest.h"

using namespace trellantest;

namespace {

constexpr const char* kTimePath = "/PSIA/System/time";
// Also the prefix of each server's own document: the server with id 1 is at
// /PSIA/System/time/ntpServers/1.
constexpr const char* kServersPath = "/PSIA/System/time/ntpServers";

// Both texts go into the XML as they stand, without escaping, so inner must be well-formed
// elements. The id also becomes the last part of the server's path.
struct Server {
    std::string id;
    std::string inner;  // the elements after <id>
};

class TimeDialog : public SettingsDialogTest {
protected:
    // Has to run before the dialog is constructed, because the constructor already reads the
    // camera. Only the mode varies in the time document; the clock texts are fixed and the tests
    // compare against them. An empty vector gives a list without servers.
    void Serve(const char* mode, const std::vector<Server>& servers)
    {
        cam.Store(kTimePath, std::string("<Time version=\"1.0\" xmlns=\"urn:psialliance-org\"><timeMode>") + mode +
                                 "</timeMode><localTime>2025-03-09T14:22:05</localTime>"
                                 "<timeZone>CET-1CEST</timeZone></Time>");
        std::string list = "<NTPServerList version=\"1.0\" xmlns=\"urn:psialliance-org\">";
        for (const Server& server : servers) {
            // The list entry carries only the id, so the addresses and ports the dialog shows can
            // come only from the document stored for each server below.
            list += "<NTPServer version=\"1.0\"><id>" + server.id + "</id></NTPServer>";
            cam.Store(std::string(kServersPath) + "/" + server.id,
                      "<NTPServer version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + server.id + "</id>" +
                          server.inner + "</NTPServer>");
        }
        cam.Store(kServersPath, list + "</NTPServerList>");
    }

    // An IPv4-format server with only an IPv6 address, a host name without a
    // port. (The kit reads every server with format 0 or 1, so the dialog's
    // branch for other formats cannot be reached through a camera.)
    const std::vector<Server> twoServers = {
        {"0", "<addressingFormatType>ipaddress</addressingFormatType><ipAddress></ipAddress>"
              "<ipv6Address>2001:db8::7b</ipv6Address><hostName>NA</hostName><portNo>123</portNo>"},
        {"1", "<addressingFormatType>hostname</addressingFormatType><hostName>time.example.net</hostName>"},
    };
};

TEST_F(TimeDialog, ListsTheServersByTheirFormat)
{
    Serve("NTP", twoServers);
    CTimeInfoDlg dialog;
    // An empty log means the opening reads raised no failure box; a failed read shows one, as in
    // AFailedReadLeavesTheInitialState.
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(Combo(&dialog, 1140)->currentIndex(), 0);
    EXPECT_EQ(Text(&dialog, 1141), "2025-03-09T14:22:05");
    EXPECT_EQ(Text(&dialog, 1142), "CET-1CEST");
    // The columns are the position counted from 1, the format, the port and the address. Row 1 has
    // an empty IPv4 address, so its IPv6 address stands there; row 2 has no portNo, so its port
    // stays blank instead of becoming 0.
    EXPECT_EQ(Rows(&dialog, 1143), (std::vector<std::vector<std::string>>{
                                       {"1", "0", "123", "2001:db8::7b"},
                                       {"2", "1", "", "time.example.net"},
                                   }));
    for (int id : {1143, 1167, 1009, 1010, 1146})
        EXPECT_TRUE(Enabled(&dialog, id)) << id;

    struct Shown {
        int row;
        int format;
        std::string port, ipv4, ipv6, host;
        bool portOn, ipv4On, ipv6On, hostOn;
    };
    // Format 0 opens the port and both address edits, format 1 only the host name. The host name
    // "NA" of the first server is a marker for none and shows as an empty edit.
    const Shown cases[] = {
        {0, 0, "123", "", "2001:db8::7b", "", true, true, true, false},
        {1, 1, "", "", "", "time.example.net", false, false, false, true},
    };
    for (const Shown& c : cases) {
        SelectRow(&dialog, 1143, c.row);
        // This edit counts from 0, unlike the list's first column: the row listed as "1" shows "0"
        // here.
        EXPECT_EQ(Text(&dialog, 1145), std::to_string(c.row));
        EXPECT_EQ(Combo(&dialog, 1144)->currentIndex(), c.format) << c.row;
        EXPECT_EQ(Text(&dialog, 1146), c.port) << c.row;
        EXPECT_EQ(Text(&dialog, 1147), c.ipv4) << c.row;
        EXPECT_EQ(Text(&dialog, 1148), c.ipv6) << c.row;
        EXPECT_EQ(Text(&dialog, 1149), c.host) << c.row;
        EXPECT_EQ(Enabled(&dialog, 1146), c.portOn) << c.row;
        EXPECT_EQ(Enabled(&dialog, 1147), c.ipv4On) << c.row;
        EXPECT_EQ(Enabled(&dialog, 1148), c.ipv6On) << c.row;
        EXPECT_EQ(Enabled(&dialog, 1149), c.hostOn) << c.row;
    }
}

// The servers are still read and listed in manual mode; only their controls are locked. The format
// combo shows the first row's format even so.
TEST_F(TimeDialog, ManualModeDisablesTheServers)
{
    Serve("manual", twoServers);
    CTimeInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(Combo(&dialog, 1140)->currentIndex(), 1);
    EXPECT_EQ(Rows(&dialog, 1143).size(), 2u);
    for (int id : {1143, 1167, 1009, 1010, 1145, 1144, 1146, 1147, 1148, 1149})
        EXPECT_FALSE(Enabled(&dialog, id)) << id;
    EXPECT_EQ(Combo(&dialog, 1144)->currentIndex(), 0);
}

TEST_F(TimeDialog, ModifyTimeSendsTheModeAndTheTexts)
{
    Serve("NTP", {});
    CTimeInfoDlg dialog;
    // Called for its effect: each call returns the changes since the one before, so the check
    // after the click sees only what the click sent.
    Changes();
    Combo(&dialog, 1140)->setCurrentIndex(1);
    Type(&dialog, 1141, "2026-12-17T08:00:00");
    Click(&dialog, 1011);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kTimePath});
    // Sent counts within the batch the latest Changes() returned, so Changes() has to come first.
    // Index 0 is the PUT just checked.
    EXPECT_EQ(Sent(0, "timeMode"), "manual");
    EXPECT_EQ(Sent(0, "localTime"), "2026-12-17T08:00:00");
    // The time zone was not edited, yet it goes out too: the three values travel in one document.
    EXPECT_EQ(Sent(0, "timeZone"), "CET-1CEST");
    // Nothing is read again: the server controls follow the mode read.
    EXPECT_TRUE(Enabled(&dialog, 1167));
}

TEST_F(TimeDialog, ModifyServerKeepsAnUnreportedPortAndReloads)
{
    Serve("NTP", twoServers);
    CTimeInfoDlg dialog;
    Changes();
    // Server 1 is the one stored without a portNo, and its host name format leaves the host edit
    // open for typing.
    SelectRow(&dialog, 1143, 1);
    Type(&dialog, 1149, "pool.example.org");
    Click(&dialog, 1010);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kServersPath + "/1"});
    EXPECT_EQ(Sent(0, "hostName"), "pool.example.org");
    EXPECT_EQ(Sent(0, "addressingFormatType"), "hostname");
    // "(none)" means the element is absent from the body. A port the camera never reported is left
    // out, not sent as 0.
    EXPECT_EQ(Sent(0, "portNo"), "(none)");
    // Reloaded: row 2 shows the new name, the selection is back on row 1.
    EXPECT_EQ(Rows(&dialog, 1143)[1], (std::vector<std::string>{"2", "1", "", "pool.example.org"}));
    EXPECT_EQ(Text(&dialog, 1145), "0");

    // A port typed with trailing letters sends its leading digits.
    Type(&dialog, 1146, "1230x");
    // The reload put the selection back on the first row, so this click modifies server 0, whose
    // format has the port enabled.
    Click(&dialog, 1010);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0, "portNo"), "1230");
}

// Ids 0 and 1 are taken, so the new server gets 2 and is written with a PUT to its own path. No
// row is selected by the test: the edits already hold the first row's values, which is why its
// IPv6 address is sent without having been typed.
TEST_F(TimeDialog, AddTakesTheFreeIdAndTheFirstRowsMarkers)
{
    Serve("NTP", twoServers);
    CTimeInfoDlg dialog;
    Changes();
    Type(&dialog, 1146, "4123");
    Type(&dialog, 1147, "192.0.2.77");
    Click(&dialog, 1167);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kServersPath + "/2"});
    EXPECT_EQ(Sent(0, "id"), "2");
    EXPECT_EQ(Sent(0, "addressingFormatType"), "ipaddress");
    EXPECT_EQ(Sent(0, "portNo"), "4123");
    EXPECT_EQ(Sent(0, "ipAddress"), "192.0.2.77");
    EXPECT_EQ(Sent(0, "ipv6Address"), "2001:db8::7b");
    EXPECT_EQ(Sent(0, "hostName"), "(none)");  // the first row's marker: not sent
    EXPECT_EQ(Rows(&dialog, 1143).size(), 3u);
}

TEST_F(TimeDialog, DeleteNamesTheRowPositionAndFailuresAreShown)
{
    Serve("NTP", twoServers);
    CTimeInfoDlg dialog;
    Changes();
    SelectRow(&dialog, 1143, 1);
    Click(&dialog, 1009);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    EXPECT_EQ(Changes(), std::vector<std::string>{std::string("DELETE ") + kServersPath + "/1"});
    EXPECT_EQ(Rows(&dialog, 1143).size(), 1u);

    // From here the camera refuses a PUT. The Modify below must show the failure text, compared
    // exactly with its trailing tabs, and leave the remaining row listed.
    cam.SetPutStatus(4);
    Click(&dialog, 1010);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("FAILED_UPDATE_CAMERA\t\t")});
    EXPECT_EQ(Rows(&dialog, 1143).size(), 1u);
}

// Nothing is served, so the first read fails. One box appears, the edits and the list stay empty,
// and the mode combo has no entry chosen, which Qt reports as index -1.
TEST_F(TimeDialog, AFailedReadLeavesTheInitialState)
{
    CTimeInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("NOT_SUPPORTED\t\t\t\t")});
    EXPECT_EQ(List(&dialog, 1143)->topLevelItemCount(), 0);
    EXPECT_EQ(Text(&dialog, 1141), "");
    EXPECT_EQ(Combo(&dialog, 1140)->currentIndex(), -1);
    EXPECT_EQ(Changes(), std::vector<std::string>{});
}

// The server's port as typed: its leading digits, 0 without any, and a
// port beyond 16 bits is refused with the prompt and nothing is sent (the
// Part's "kept to 16 bits" would have sent 70000 as 4464).
TEST_F(TimeDialog, ThePortIsReadByItsDigitsAndRefusedWhenItDoesNotFit)
{
    Serve("NTP", twoServers);
    CTimeInfoDlg dialog;
    SelectRow(&dialog, 1143, 0);
    // Each case types into this edit, so the test stops here if it is disabled. It is open because
    // row 0 has format 0.
    ASSERT_TRUE(Enabled(&dialog, 1146));
    // The second text is the portNo sent or, for a refused port, the box as "caption: text".
    // Reading skips leading blanks and stops at the first other character, so " 123 udp" gives
    // 123. The last case is too large even for 64 bits and must be refused, not wrapped into
    // range.
    const std::pair<const char*, std::string> cases[] = {
        {"587x", "587"},
        {" 123 udp", "123"},
        {"nan", "0"},
        {"65534", "65534"},
        {"70000", "Trellan: Enter an integer between 0 and 65535."},
        {"-1", "Trellan: Enter an integer between 0 and 65535."},
        {"99999999999999999999", "Trellan: Enter an integer between 0 and 65535."},
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(SentAfterTyping(&dialog, 1146, typed, 1010, "portNo"), sent) << typed;
}

} // namespace
