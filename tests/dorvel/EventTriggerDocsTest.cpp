// EventTrigger and EventTriggerNotification: readers, lists, make-ups,
// golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Notification = _DVL_EVENT_TRIGGER_NOTIFICATION;

// Both texts are filled by FillFull. The interval 4000000000 is above 2147483647, the largest
// signed 32-bit value, so a writer that went through a signed integer would print a negative
// number and miss the golden text.
Notification FullNotification() {
    auto n = Zeroed<Notification>();
    FillFull(n.id), FillFull(n.outputIOPortID);
    n.notificationMethod = 5, n.notificationRecurrence = 2, n.notificationInterval = 4000000000u;
    return n;
}

// Holds the marks that the notification reader leaves for missing elements: "NA" for the port,
// 0xFFFF for the recurrence and 0xFFFFFFFF for the interval. The method stays 0, which is also
// what the reader gives without that element. RoundTrips relies on this match when it compares
// whole records.
Notification AbsentNotification() {
    auto n = Zeroed<Notification>();
    SetText(n.id, "r"), SetText(n.outputIOPortID, "NA");
    n.notificationRecurrence = 0xFFFF, n.notificationInterval = 0xFFFFFFFF;
    return n;
}

// The closure keeps its own copies of the trigger and the notifications, because a GoldenDoc runs
// it several times after the caller's temporaries are gone. The number of notifications comes from
// the vector, not from the trigger's notificationCount.
MakeUpCall Trigger(const _DVL_EVENT_TRIGGER& trigger, const std::vector<Notification>& notes) {
    return [trigger, notes](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpEventTrigger(trigger, notes.data(), static_cast<uint32_t>(notes.size()), b, c, l);
    };
}

// An empty vector may hand over a null pointer with a count of 0, so this depends on the library
// accepting that pair, which MakeUpEdges checks directly.
MakeUpCall NotificationList(const std::vector<Notification>& notes) {
    return [notes](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpEventNotificationList(notes.data(), static_cast<uint32_t>(notes.size()), b, c, l);
    };
}

// Captures the record by value, so a temporary such as FullNotification() can be passed in.
MakeUpCall One(const Notification& n) {
    return [n](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpEventNotification(n, b, c, l); };
}

// Gives three documents for each of the trigger, the single notification and the notification
// list: one from zeroed records, one with the absent marks or no items, and one with the fields
// filled. The file names must match those in the golden folder, since Golden fails on an empty
// text.
std::vector<GoldenDoc> EventTriggerGoldens() {
    auto absent = Zeroed<_DVL_EVENT_TRIGGER>();
    SetText(absent.id, "r"), SetText(absent.eventDescription, "NA"), SetText(absent.inputIOPortID, "NA");
    absent.intervalBetweenEvents = 0xFFFFFFFF;
    auto full = Zeroed<_DVL_EVENT_TRIGGER>();
    FillFull(full.id), FillFull(full.eventDescription), FillFull(full.inputIOPortID);
    // Type 9 is the last one with a word: the reader gives it for "overheat", and 10 is past the
    // table in MakeUpEdges.
    full.eventType = 9, full.intervalBetweenEvents = 2147483647, full.notificationCount = 77;  // the count is not used
    const auto zeroed = Zeroed<Notification>();
    return {
        {"EventTrigger.zeroed.xml", Trigger(Zeroed<_DVL_EVENT_TRIGGER>(), {zeroed})},
        {"EventTrigger.absent.xml", Trigger(absent, {})},
        {"EventTrigger.full.xml", Trigger(full, {FullNotification(), AbsentNotification()})},
        {"EventTriggerNotification.zeroed.xml", One(zeroed)},
        {"EventTriggerNotification.absent.xml", One(AbsentNotification())},
        {"EventTriggerNotification.full.xml", One(FullNotification())},
        {"EventTriggerNotificationList.zeroed.xml", NotificationList({zeroed})},
        {"EventTriggerNotificationList.absent.xml", NotificationList({})},
        {"EventTriggerNotificationList.full.xml", NotificationList({FullNotification(), AbsentNotification()})},
    };
}

// Builds a list whose ids run from 0 to n - 1. With n = 0 the list element is still there but
// empty, which the trigger reader accepts with a count of 0, while a trigger without the list
// gives DVL_ERR_MISSING.
std::string Notifications(int n) {
    std::string items;
    for (int i = 0; i < n; ++i) items += "<EventTriggerNotification><id>" + std::to_string(i) + "</id></EventTriggerNotification>";
    return "<EventTriggerNotificationList>" + items + "</EventTriggerNotificationList>";
}

}  // namespace

// ExpectNoRootRule expects DVL_ERR_ROOT, so it serves only the trigger reader here. The
// notification reader goes through the same texts in its own loop with the other code.
TEST(EventTriggerFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("EventTrigger", DVL_ParseEventTrigger));
    // The notification reader reports a missing root as a missing element.
    for (const auto& [what, text] : NotDocuments("EventTriggerNotification")) {
        SCOPED_TRACE(what);
        // Starting from a pattern instead of zeros makes even a stray write of zero visible in the
        // byte comparison below.
        auto n = Patterned<Notification>();
        EXPECT_EQ(DVL_ParseEventNotification(text.c_str(), 0, &n), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(n, Patterned<Notification>()));
    }
}

TEST(EventTriggerFamily, ListsAreCountedAndNamed) {
    ExpectListRules({"EventTriggerList", "EventTrigger", DVL_GetNumEventTrigger, DVL_GetIDEventTrigger});
    ExpectListRules({"EventTriggerNotificationList", "EventTriggerNotification", DVL_GetNumEventNotification,
                     DVL_GetIDEventNotification});
}

TEST(EventTrigger, ReaderCases) {
    RunCases<_DVL_EVENT_TRIGGER>(
        DVL_ParseEventTrigger,
        {
            {"every element",
             Doc("EventTrigger", "<id>VMD-1</id><eventType>VMD</eventType><eventDescription>Motion in the yard"
                                 "</eventDescription><inputIOPortID>1</inputIOPortID><intervalBetweenEvents>5"
                                 "</intervalBetweenEvents>" + Notifications(2)),
             DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) {
                 EXPECT_EQ(Field(r.id), "VMD-1");
                 EXPECT_EQ(r.eventType, 1);
                 EXPECT_EQ(Field(r.eventDescription), "Motion in the yard");
                 EXPECT_EQ(Field(r.inputIOPortID), "1");
                 EXPECT_EQ(r.intervalBetweenEvents, 5u);
                 EXPECT_EQ(r.notificationCount, 2u);
                 // No element in the text feeds this field, yet the reader must leave it at 0.
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"without id and eventType the fields stay zero", Doc("EventTrigger", Notifications(0)), DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) {
                 // Compares twenty raw bytes, so leftovers behind a leading terminator would fail
                 // too.
                 EXPECT_EQ(std::string(r.id, 20), std::string(20, '\0'));
                 // A missing type gives the same 0 as IO, so the record alone can't tell them
                 // apart.
                 EXPECT_EQ(r.eventType, 0);
                 // A missing description or port reads as "NA", unlike a missing id, which stays
                 // blank.
                 EXPECT_EQ(Field(r.eventDescription), "NA");
                 EXPECT_EQ(Field(r.inputIOPortID), "NA");
                 EXPECT_EQ(r.intervalBetweenEvents, 0xFFFFFFFFu);
                 EXPECT_EQ(r.notificationCount, 0u);
             }},
            {"twenty notifications are all counted", Doc("EventTrigger", Notifications(20)), DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) { EXPECT_EQ(r.notificationCount, 20u); }},
            {"an event word in lower case reads as IO",
             Doc("EventTrigger", "<eventType>vmd</eventType>" + Notifications(1)), DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) { EXPECT_EQ(r.eventType, 0); }},
            {"the last event word", Doc("EventTrigger", "<eventType>overheat</eventType>" + Notifications(1)), DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) { EXPECT_EQ(r.eventType, 9); }},
            {"items outside the list are not counted",
             Doc("EventTrigger", "<EventTriggerNotification/>" + Notifications(1)), DVL_OK,
             [](const _DVL_EVENT_TRIGGER& r) { EXPECT_EQ(r.notificationCount, 1u); }},
            {"without the notification list",
             Doc("EventTrigger", "<id>1</id><eventType>IO</eventType><eventDescription>d</eventDescription>"
                                 "<inputIOPortID>1</inputIOPortID><intervalBetweenEvents>1</intervalBetweenEvents>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(EventNotification, ReaderCases) {
    RunCases<Notification>(
        DVL_ParseEventNotification,
        {
            {"every element",
             Doc("EventTriggerNotification", "<id>n1</id><notificationMethod>HTTP</notificationMethod>"
                                             "<notificationRecurrence>beginningandend</notificationRecurrence>"
                                             "<notificationInterval>30</notificationInterval>"
                                             "<outputIOPortID>2</outputIOPortID>"),
             DVL_OK,
             [](const Notification& r) {
                 EXPECT_EQ(Field(r.id), "n1");
                 EXPECT_EQ(r.notificationMethod, 4);
                 EXPECT_EQ(r.notificationRecurrence, 1);
                 EXPECT_EQ(r.notificationInterval, 30u);
                 EXPECT_EQ(Field(r.outputIOPortID), "2");
             }},
            {"an empty root", Doc("EventTriggerNotification", ""), DVL_OK,
             [](const Notification& r) {
                 EXPECT_EQ(Field(r.id), "");
                 // A missing method reads as 0, while a missing recurrence has its own mark,
                 // 0xFFFF, that keeps it apart from the valid value 0.
                 EXPECT_EQ(r.notificationMethod, 0);
                 EXPECT_EQ(r.notificationRecurrence, 0xFFFF);
                 EXPECT_EQ(r.notificationInterval, 0xFFFFFFFFu);
                 EXPECT_EQ(Field(r.outputIOPortID), "NA");
             }},
            {"an unknown recurrence reads as 0, an empty port id as empty",
             Doc("EventTriggerNotification", "<notificationRecurrence>always</notificationRecurrence>"
                                             "<outputIOPortID/>"),
             DVL_OK,
             [](const Notification& r) {
                 // 0 is the value written as "beginning", so an unknown word changes when the
                 // record is made up again.
                 EXPECT_EQ(r.notificationRecurrence, 0);
                 // The element is present but empty, so the "NA" of a missing port must not
                 // appear.
                 EXPECT_EQ(Field(r.outputIOPortID), "");
             }},
        });
}

// Each make-up is compared with its file and then run again with no buffer, an exact one and one a
// byte short.
TEST(EventTriggerFamily, GoldenMakeUps) {
    ExpectGoldens(EventTriggerGoldens());
}

TEST(EventTriggerFamily, MakeUpEdges) {
    // No notifications: the list's tags on consecutive lines.
    auto trigger = Zeroed<_DVL_EVENT_TRIGGER>();
    // The "NA" texts and the interval 0xFFFFFFFF stand for missing elements, so the expected
    // document holds only the id and the list.
    SetText(trigger.id, "t"), SetText(trigger.eventDescription, "NA"), SetText(trigger.inputIOPortID, "NA");
    trigger.intervalBetweenEvents = 0xFFFFFFFF, trigger.eventType = 10;  // past the table: left out
    EXPECT_EQ(Made(Trigger(trigger, {})),
              kHead + "<EventTrigger version=\"1.0\" xmlns=\"urn:psialliance-org\">\n<id>t</id>\n"
                      "<EventTriggerNotificationList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
                      "</EventTriggerNotificationList>\n</EventTrigger>");
    // A notification read without a recurrence is written without one; one
    // that matched no word is written as "beginning".
    auto n = Zeroed<Notification>();
    ASSERT_EQ(DVL_ParseEventNotification(Doc("EventTriggerNotification", "<id>1</id>").c_str(), 0, &n), DVL_OK);
    EXPECT_EQ(Made(One(n)).find("notificationRecurrence"), std::string::npos);
    // Reads into the same record, whose recurrence is 0xFFFF from the call before, so the reader
    // has to replace it with 0.
    ASSERT_EQ(DVL_ParseEventNotification(
                  Doc("EventTriggerNotification", "<id>1</id><notificationRecurrence>x</notificationRecurrence>").c_str(),
                  0, &n),
              DVL_OK);
    EXPECT_NE(Made(One(n)).find("<notificationRecurrence>beginning</notificationRecurrence>\n"), std::string::npos);
    // A null array is refused unless it holds nothing.
    char buffer[512];
    uint32_t length = 0;
    EXPECT_EQ(DVL_MakeUpEventTrigger(trigger, nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpEventNotificationList(nullptr, 2, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpEventNotificationList(nullptr, 0, buffer, sizeof buffer, &length), DVL_OK);
}

TEST(EventTriggerFamily, RoundTrips) {
    // A trigger's document carries its notifications: each comes back
    // through the list's id and the trigger's count.
    auto trigger = Zeroed<_DVL_EVENT_TRIGGER>();
    // The characters < > & must be escaped on writing and restored on reading for the description
    // to come back unchanged.
    SetText(trigger.id, "IO-1"), SetText(trigger.eventDescription, "Door <A> & <B>"), SetText(trigger.inputIOPortID, "1");
    trigger.eventType = 0, trigger.intervalBetweenEvents = 10;
    std::vector<Notification> notes(3, AbsentNotification());
    for (size_t i = 0; i < notes.size(); ++i) {
        SetText(notes[i].id, "n" + std::to_string(i));
        // Gives the notifications methods 0, 1 and 2, so each make-up writes a different value.
        notes[i].notificationMethod = static_cast<uint16_t>(i);
    }
    // Only this notification has a recurrence and an interval; the other two keep the absent
    // marks, so both written and left-out elements are read back.
    notes[1].notificationRecurrence = 2, notes[1].notificationInterval = 60;
    SetText(notes[2].outputIOPortID, "out&1");
    const std::string made = Made(Trigger(trigger, notes));
    auto back = Patterned<_DVL_EVENT_TRIGGER>();
    ASSERT_EQ(DVL_ParseEventTrigger(made.c_str(), 0, &back), DVL_OK);
    // Set only after the make-up, which took its 3 from the vector. The reader fills the count
    // from the list, so the whole-record comparison needs it here.
    trigger.notificationCount = 3;
    // One record began as zeros and the other as a pattern, so any byte the reader leaves
    // unwritten, even behind a text's terminator, makes them differ.
    EXPECT_TRUE(SameBytes(back, trigger));
    // Each notification made up alone reads back the same.
    for (const auto& note : notes) {
        auto n = Patterned<Notification>();
        ASSERT_EQ(DVL_ParseEventNotification(Made(One(note)).c_str(), 0, &n), DVL_OK);
        EXPECT_TRUE(SameBytes(n, note));
    }
    const std::string list = Made(NotificationList(notes));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumEventNotification(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 3u);
    char id[8];
    // Indexes start at 0, so 2 names the third notification.
    ASSERT_EQ(DVL_GetIDEventNotification(list.c_str(), 2, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "n2");
}

TEST(EventTriggerFamily, CorpusDocumentsReadAndRoundTrip) {
    const std::string list = ReadFile(DataPath("corpus/EventTriggerList/io-and-motion.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumEventTrigger(list.c_str(), &count), DVL_OK);
    // Stops the test here on a wrong count, since the next step reads the item at index 1.
    ASSERT_EQ(count, 2u);
    char id[32];
    ASSERT_EQ(DVL_GetIDEventTrigger(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "VMD-1");

    auto io = Zeroed<_DVL_EVENT_TRIGGER>();
    ASSERT_EQ(DVL_ParseEventTrigger(ReadFile(DataPath("corpus/EventTrigger/io-input.xml")).c_str(), 0, &io), DVL_OK);
    EXPECT_EQ(io.notificationCount, 1u);
    auto motion = Zeroed<_DVL_EVENT_TRIGGER>();
    ASSERT_EQ(DVL_ParseEventTrigger(ReadFile(DataPath("corpus/EventTrigger/motion.xml")).c_str(), 0, &motion), DVL_OK);
    // 1 is the value the reader gives for the word VMD.
    EXPECT_EQ(motion.eventType, 1);
    EXPECT_EQ(motion.notificationCount, 2u);

    const std::string notes = ReadFile(DataPath("corpus/EventTriggerNotificationList/email-and-output.xml"));
    ASSERT_EQ(DVL_GetNumEventNotification(notes.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto note = Zeroed<Notification>();
    ASSERT_EQ(DVL_ParseEventNotification(
                  ReadFile(DataPath("corpus/EventTriggerNotification/output-port.xml")).c_str(), 0, &note),
              DVL_OK);
    EXPECT_EQ(note.notificationMethod, 2);
    EXPECT_EQ(Field(note.outputIOPortID), "1");
    // Starts from a pattern while the first record started from zeros, so equal bytes show that
    // the result doesn't depend on what the record held before.
    auto back = Patterned<Notification>();
    ASSERT_EQ(DVL_ParseEventNotification(Made(One(note)).c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, note));
}
