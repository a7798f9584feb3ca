// EventNotificationAlert: the reader (a missing root gives 1), the make-up
// against the golden documents, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Alert = _DVL_EVENT_NOTIFICATION_ALERT;

// Tests the alert stream reader and its make-up, whose main peculiarity is the list of detection
// regions that goes with one event type only. AbsentAlert and FullAlert build records for the
// make-up, while Event and Regions build texts for the reader, with any regions placed after the
// event state. The reader table checks codes and fields, and the golden test compares whole
// documents and the region rules. The final test reads a stored alert, writes it and reads it
// again, expecting identical bytes.
Alert AbsentAlert() {
    auto r = Zeroed<Alert>();
    SetText(r.ipAddress, "NA"), SetText(r.ipv6Address, "NA"), SetText(r.macAddress, "NA");
    SetText(r.channelID, "NA"), SetText(r.dateTime, "r"), SetText(r.eventDescription, "NA");
    SetText(r.inputIOPortID, "NA");
    // The number fields take 0xFFFF, but the post count takes -1. The region count stays 0 from
    // the zeroed record.
    r.portNo = r.protocolType = r.eventType = r.eventState = 0xFFFF, r.activePostCount = -1;
    return r;
}

// The event type is 1 because regions are written for that type only; with 0 the two regions below
// would be left out. The second region sets just its id, so its two numbers are zero next to the
// large ones of the first.
Alert FullAlert() {
    auto r = Zeroed<Alert>();
    FillFull(r.ipAddress), FillFull(r.ipv6Address), FillFull(r.macAddress), FillFull(r.channelID);
    FillFull(r.dateTime), FillFull(r.eventDescription), FillFull(r.inputIOPortID);
    r.portNo = 65534, r.protocolType = 1, r.eventType = 1, r.eventState = 1, r.activePostCount = INT32_MAX;
    r.detectionRegionCount = 2;
    FillFull(r.detectionRegion[0].regionID), r.detectionRegion[0].sensitivityLevel = 65535;
    r.detectionRegion[0].detectionThreshold = 65534;
    SetText(r.detectionRegion[1].regionID, "2");
    return r;
}

// The text leaves out the MAC address, IPv6 address and channel, which lets a test see what the
// reader stores for elements that are not there.
std::string Event(const char* type, const std::string& extra = "") {
    return Doc("EventNotificationAlert", std::string("<ipAddress>192.0.2.44</ipAddress><portNo>80</portNo>"
                                                     "<protocolType>HTTPS</protocolType><dateTime>2024-03-01T10:15:42"
                                                     "</dateTime><activePostCount>3</activePostCount><eventType>") +
                                             type + "</eventType><eventState>active</eventState>" + extra);
}

// Ids count from 1 and sensitivity levels from 50, so entry i holds id i + 1 and level 50 + i. The
// entry at index 15 therefore has id 16 and level 65, and a shifted read would show.
std::string Regions(int n) {
    std::string regions = "<DetectionRegionList>";
    for (int i = 0; i < n; ++i) {
        regions += "<DetectionRegionEntry><regionID>" + std::to_string(i + 1) + "</regionID><sensitivityLevel>" +
                   std::to_string(50 + i) + "</sensitivityLevel><detectionThreshold>10</detectionThreshold>"
                   "</DetectionRegionEntry>";
    }
    return regions + "</DetectionRegionList>";
}

}  // namespace

TEST(EventAlert, ReaderCases) {
    std::vector<ReaderCase<Alert>> cases = {
        {"a motion event with 20 regions",
         Event("VMD", Regions(20)), DVL_OK,
         [](const Alert& r) {
             EXPECT_EQ(Field(r.ipAddress), "192.0.2.44");
             EXPECT_EQ(r.portNo, 80);
             EXPECT_EQ(r.protocolType, 1);
             // The document has no macAddress element, and the reader fills in the text "NA"
             // instead of leaving the field empty or failing.
             EXPECT_EQ(Field(r.macAddress), "NA");
             EXPECT_EQ(r.activePostCount, 3);
             EXPECT_EQ(r.eventType, 1);
             EXPECT_EQ(r.eventState, 0);
             // The text holds 20 regions and the record has room for 16, so the rest are dropped
             // and the read still succeeds. The check stops here on a mismatch because the next
             // lines index entry 15.
             ASSERT_EQ(r.detectionRegionCount, 16);
             EXPECT_EQ(Field(r.detectionRegion[15].regionID), "16");
             EXPECT_EQ(r.detectionRegion[15].sensitivityLevel, 65);
             // RunCases starts each record at 0xAB bytes, so a zero here was written by the
             // reader.
             EXPECT_EQ(r.reserved, 0);
         }},
        {"a motion event without regions", Event("VMD"), DVL_ERR_MISSING, nullptr},
        {"an input event: no regions read", Event("IO", Regions(2)), DVL_OK,
         [](const Alert& r) { EXPECT_EQ(r.detectionRegionCount, 0); }},
        {"an empty region list", Event("VMD", "<DetectionRegionList/>"), DVL_OK,
         [](const Alert& r) { EXPECT_EQ(r.detectionRegionCount, 0); }},
        {"without eventState",
         Doc("EventNotificationAlert", "<dateTime>t</dateTime><activePostCount>1</activePostCount><eventType>IO"
                                       "</eventType>"),
         DVL_ERR_MISSING, nullptr},
    };
    // Without its root the alert gives DVL_ERR_MISSING, not DVL_ERR_ROOT.
    for (const auto& [what, text] : NotDocuments("EventNotificationAlert")) cases.push_back({"not a document", text, DVL_ERR_MISSING, nullptr});
    RunCases<Alert>(DVL_ParseEventNotificationAlertStream, cases);
    // The document is a good one, so the null record alone causes the argument error.
    EXPECT_EQ(DVL_ParseEventNotificationAlertStream(Event("IO").c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
}

TEST(EventAlert, GoldenMakeUps) {
    ExpectGoldens({
        {"EventNotificationAlert.zeroed.xml", MakeUpOf(DVL_MakeUpEventNotificationAlertStream, Zeroed<Alert>())},
        {"EventNotificationAlert.absent.xml", MakeUpOf(DVL_MakeUpEventNotificationAlertStream, AbsentAlert())},
        {"EventNotificationAlert.full.xml", MakeUpOf(DVL_MakeUpEventNotificationAlertStream, FullAlert())},
    });
    // Regions belong to a motion event only; a count past the array writes 16.
    auto input = FullAlert();
    // The region count is still 2, so it is the event type that keeps the regions out of the
    // document.
    input.eventType = 0;
    EXPECT_EQ(MakeUp(DVL_MakeUpEventNotificationAlertStream, input).find("DetectionRegion"), std::string::npos);
    auto many = FullAlert();
    many.detectionRegionCount = 999;
    auto back = Patterned<Alert>();
    // If the make-up failed, MakeUp would return a text starting with "error", which is no
    // document, and this assertion would stop the test before the count is checked.
    ASSERT_EQ(DVL_ParseEventNotificationAlertStream(MakeUp(DVL_MakeUpEventNotificationAlertStream, many).c_str(), 0,
                                                    &back),
              DVL_OK);
    EXPECT_EQ(back.detectionRegionCount, 16);
}

TEST(EventAlert, CorpusDocumentReadsAndRoundTrips) {
    auto alert = Zeroed<Alert>();
    ASSERT_EQ(DVL_ParseEventNotificationAlertStream(ReadFile(DataPath("corpus/EventNotificationAlert/motion.xml")).c_str(),
                                                    0, &alert),
              DVL_OK);
    EXPECT_EQ(alert.eventType, 1);
    EXPECT_EQ(alert.detectionRegionCount, 2);
    EXPECT_EQ(Field(alert.macAddress), "02:00:5e:1a:2b:3c");
    // The stored alert reads back the same 0xFFFF that AbsentAlert uses. The round trip below must
    // keep that value and not turn it into 0 or 1.
    EXPECT_EQ(alert.protocolType, 0xFFFF);
    // The first read began from zeros and this one begins from 0xAB bytes, so a field that the
    // reader skipped would make the two records differ.
    auto back = Patterned<Alert>();
    ASSERT_EQ(DVL_ParseEventNotificationAlertStream(MakeUp(DVL_MakeUpEventNotificationAlertStream, alert).c_str(), 0,
                                                    &back),
              DVL_OK);
    EXPECT_TRUE(SameBytes(back, alert));
}
