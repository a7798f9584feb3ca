// EventNotificationMethods: the reader counts the target lists, the make-up
// writes the targets from the record's arrays.
#include <gtest/gtest.h>

#include <string>

#include "FamilyTestSupport.h"
#include "NotificationTestRecords.h"

using namespace dorvel_test;

namespace {

using Methods = _DVL_EVENT_NOTIFICATION_METHODS;

// The record is captured by value, so the returned callable keeps its own copy and stays usable
// after the argument is gone, as with the temporary that AbsentMethods() returns in the golden
// table.
MakeUpCall Call(const Methods& m) {
    return [m](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpEventNotificationMethod(m, b, c, l); };
}

// Starts from zeros and then puts the absent value in the optional fields: 0xFFFF for switches and
// format types, -1 for capture lengths. The three counts stay 0, so the make-up has no list
// entries to write. The reader gives these same values when a group is missing from the document.
Methods AbsentMethods() {
    auto m = Zeroed<Methods>();
    m.uploadSnapShotEnabled = m.uploadVideoClipEnabled = 0xFFFF;
    m.attachedVideoURLEnabled = m.attachedSnapShotEnabled = m.attachedVideoClipEnabled = 0xFFFF;
    m.snapShotImageType = m.videoClipFormatType = 0xFFFF;
    m.preCaptureLength = m.postCaptureLength = -1;
    SetAbsent(m.senderEmailAddress), SetAbsent(m.receiverEmailAddress), SetAbsent(m.subject);
    return m;
}

// Pairs a full mailing entry with an absent one, so a single golden document covers both forms
// next to each other. The counts must match the slots meant to be written, here 2, 1 and 1.
Methods FullMethods() {
    auto m = Zeroed<Methods>();
    m.mailingNotificationCount = 2, m.ftpNotificationCount = 1, m.httpHostNotificationCount = 1;
    m.mailingNotification[0] = FullMailing(), m.mailingNotification[1] = AbsentMailing();
    m.ftpNotification[0] = FullFtp(), m.httpHostNotification[0] = FullHttpHost();
    m.ftpNotification[1] = FullFtp();  // past the count: not written
    m.uploadSnapShotEnabled = m.uploadVideoClipEnabled = 1;
    m.attachedVideoURLEnabled = m.attachedSnapShotEnabled = m.attachedVideoClipEnabled = 1;
    // 2147483647 is the largest 32-bit signed value, so the capture length is tested at its upper
    // limit as text and, in the round trip, as a number read back.
    m.snapShotImageType = 2, m.videoClipFormatType = 3, m.preCaptureLength = 5, m.postCaptureLength = 2147483647;
    FillFull(m.senderEmailAddress), FillFull(m.receiverEmailAddress), FillFull(m.subject);
    return m;
}

// Builds the body that goes inside the root. Mailing items carry an id so that a reader which
// copied entries would leave a trace, while FTP and HTTP items are empty elements. Lists(3, 1, 20)
// gives mailing ids 0 to 2, one FTP item and twenty HTTP items; a count of 0 still writes the
// list's opening and closing tags.
std::string Lists(int mailing, int ftp, int http) {
    std::string text = "<MailingNotificationList>";
    for (int i = 0; i < mailing; ++i) text += "<MailingNotification><id>" + std::to_string(i) + "</id></MailingNotification>";
    text += "</MailingNotificationList><FTPNotificationList>";
    for (int i = 0; i < ftp; ++i) text += "<FTPNotification/>";
    text += "</FTPNotificationList><HttpHostNotificationList>";
    for (int i = 0; i < http; ++i) text += "<HttpHostNotification/>";
    return text + "</HttpHostNotificationList>";
}

// Counts by searching again one character after the previous hit, so overlapping hits count too:
// "aa" occurs twice in "aaa". The closing tags searched for here cannot overlap themselves.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(NotificationMethods, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("EventNotificationMethods", DVL_ParseEventNotificationMethod));
}

TEST(NotificationMethods, ReaderCases) {
    RunCases<Methods>(
        DVL_ParseEventNotificationMethod,
        {
            {"the lists are counted, their items not read", Doc("EventNotificationMethods", Lists(3, 1, 20)), DVL_OK,
             [](const Methods& r) {
                 EXPECT_EQ(r.mailingNotificationCount, 3);
                 EXPECT_EQ(r.ftpNotificationCount, 1);
                 EXPECT_EQ(r.httpHostNotificationCount, 20);  // counted, not capped
                 // The document gave the first mailing item an id of 0, so an all-zero entry shows
                 // that the reader counted the item without copying anything from it.
                 EXPECT_TRUE(SameBytes(r.mailingNotification[0], Zeroed<_DVL_MAILING_NOTIFICATION>()));
             }},
            {"missing groups give the absent values", Doc("EventNotificationMethods", ""), DVL_OK,
             [](const Methods& r) {
                 // A missing list counts as 0 entries. The counts have no absent value of their
                 // own, unlike the switches and lengths checked below.
                 EXPECT_EQ(r.mailingNotificationCount, 0);
                 EXPECT_EQ(r.uploadSnapShotEnabled, 0xFFFF);
                 EXPECT_EQ(r.uploadVideoClipEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.senderEmailAddress), "NA");
                 EXPECT_EQ(Field(r.subject), "NA");
                 EXPECT_EQ(r.attachedVideoURLEnabled, 0xFFFF);
                 EXPECT_EQ(r.snapShotImageType, 0xFFFF);
                 EXPECT_EQ(r.videoClipFormatType, 0xFFFF);
                 EXPECT_EQ(r.preCaptureLength, -1);
                 EXPECT_EQ(r.postCaptureLength, -1);
             }},
            {"missing children of present groups stay zero",
             Doc("EventNotificationMethods", "<FTPFormat><uploadSnapShotEnabled>true</uploadSnapShotEnabled>"
                                             "</FTPFormat><EmailFormat><senderEmailAddress>cam@example.com"
                                             "</senderEmailAddress></EmailFormat><MediaFormat><preCaptureLength/>"
                                             "</MediaFormat>"),
             DVL_OK,
             [](const Methods& r) {
                 EXPECT_EQ(r.uploadSnapShotEnabled, 1);
                 // The presence of FTPFormat changes the default for its children. With the group
                 // missing this switch reads 0xFFFF; with the group there but the child left out
                 // it reads 0.
                 EXPECT_EQ(r.uploadVideoClipEnabled, 0);
                 EXPECT_EQ(Field(r.senderEmailAddress), "cam@example.com");
                 // The same rule holds for text: EmailFormat is present, so a missing child gives
                 // an empty string and not "NA".
                 EXPECT_EQ(Field(r.receiverEmailAddress), "");
                 EXPECT_EQ(Field(r.subject), "");
                 EXPECT_EQ(r.attachedSnapShotEnabled, 0xFFFF);  // no BodySetting
                 EXPECT_EQ(r.snapShotImageType, 0xFFFF);
                 // An element without text reads as 0. The missing postCaptureLength in the same
                 // group keeps -1, so MediaFormat does not zero its missing children the way
                 // FTPFormat and EmailFormat do.
                 EXPECT_EQ(r.preCaptureLength, 0);
                 EXPECT_EQ(r.postCaptureLength, -1);
             }},
            {"words and body switches",
             Doc("EventNotificationMethods", "<EmailFormat><BodySetting><attachedVideoURLEnabled>1"
                                             "</attachedVideoURLEnabled><attachedVideoClipEnabled>yes"
                                             "</attachedVideoClipEnabled></BodySetting></EmailFormat><MediaFormat>"
                                             "<snapShotImageType>GIF</snapShotImageType><videoClipFormatType>264"
                                             "</videoClipFormatType></MediaFormat>"),
             DVL_OK,
             [](const Methods& r) {
                 EXPECT_EQ(r.attachedVideoURLEnabled, 1);
                 EXPECT_EQ(r.attachedSnapShotEnabled, 0);
                 // "yes" is not a boolean word, so the switch keeps the 0 that the presence of
                 // BodySetting gave it. The result is the same as for the missing
                 // attachedSnapShotEnabled.
                 EXPECT_EQ(r.attachedVideoClipEnabled, 0);
                 EXPECT_EQ(r.snapShotImageType, 1);
                 // The text 264 gives 3, so it is matched as a word that names a format and not
                 // converted as a number.
                 EXPECT_EQ(r.videoClipFormatType, 3);
             }},
        });
}

TEST(NotificationMethods, GoldenMakeUps) {
    const struct {
        const char* file;
        Methods methods;
    } goldens[] = {
        {"EventNotificationMethods.zeroed.xml", Zeroed<Methods>()},
        {"EventNotificationMethods.absent.xml", AbsentMethods()},
        {"EventNotificationMethods.full.xml", FullMethods()},
    };
    for (const auto& g : goldens) {
        // All records share the same assertions, so the file name in the trace is what tells which
        // of them failed.
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(Call(g.methods)), Golden(g.file));
        ExpectBoundedMakeUp(Call(g.methods));
    }
}

TEST(NotificationMethods, CountsNeverReachPastTheArrays) {
    auto m = AbsentMethods();
    // The counts go past the 16 slots by different amounts: 17 is the nearest value over the limit
    // and 0xFFFF the largest a 16-bit count can hold.
    m.mailingNotificationCount = 20, m.ftpNotificationCount = 0xFFFF, m.httpHostNotificationCount = 17;
    // The loops run over the whole arrays, whatever the counts say, so all the slots the make-up
    // may write hold a proper absent entry.
    for (auto& mailing : m.mailingNotification) mailing = AbsentMailing();
    for (auto& ftp : m.ftpNotification) ftp = AbsentFtp();
    for (auto& host : m.httpHostNotification) host = AbsentHttpHost();
    const std::string made = Made(Call(m));
    // The tag is searched with its closing bracket, which keeps the end tag of
    // MailingNotificationList out of the count.
    EXPECT_EQ(Occurrences(made, "</MailingNotification>"), 16u);
    EXPECT_EQ(Occurrences(made, "</FTPNotification>"), 16u);
    EXPECT_EQ(Occurrences(made, "</HttpHostNotification>"), 16u);
    auto back = Zeroed<Methods>();
    ASSERT_EQ(DVL_ParseEventNotificationMethod(made.c_str(), 0, &back), DVL_OK);
    // The reader does not cap its counts, as the case with twenty HTTP items shows, so the 16 here
    // comes from the limit in the make-up.
    EXPECT_EQ(back.mailingNotificationCount, 16);
}

TEST(NotificationMethods, RoundTripsAndTheirAsymmetries) {
    // Read, made up and read again: the counts and formats come back, the
    // entries are not read.
    auto first = Zeroed<Methods>();
    ASSERT_EQ(DVL_ParseEventNotificationMethod(
                  Doc("EventNotificationMethods", "<FTPFormat><uploadSnapShotEnabled>true</uploadSnapShotEnabled>"
                                                  "</FTPFormat><EmailFormat><senderEmailAddress>a@example.com"
                                                  "</senderEmailAddress></EmailFormat><MediaFormat>"
                                                  "<preCaptureLength>5</preCaptureLength></MediaFormat>")
                      .c_str(),
                  0, &first),
              DVL_OK);
    const std::string made = Made(Call(first));
    // Both FTP switches are written, the missing one as "false"; the empty
    // subject as an empty element; the missing body switches not at all.
    EXPECT_NE(made.find(" <uploadVideoClipEnabled>false</uploadVideoClipEnabled>\n"), std::string::npos) << made;
    EXPECT_NE(made.find(" <subject></subject>\n"), std::string::npos) << made;
    EXPECT_NE(made.find(" <preCaptureLength>5</preCaptureLength>\n"), std::string::npos) << made;
    // A length of -1 is left out of the document altogether. Writing it as a number would turn an
    // absent value into a given one.
    EXPECT_EQ(made.find("postCaptureLength"), std::string::npos) << made;
    EXPECT_EQ(made.find("attachedSnapShotEnabled"), std::string::npos) << made;
    auto second = Zeroed<Methods>();
    ASSERT_EQ(DVL_ParseEventNotificationMethod(made.c_str(), 0, &second), DVL_OK);
    // The body switches were absent (no BodySetting): the make-up writes an
    // empty BodySetting, whose missing children then read as 0.
    Methods expected = first;
    expected.attachedVideoURLEnabled = expected.attachedSnapShotEnabled = expected.attachedVideoClipEnabled = 0;
    // Both records began as zeros, so the parts the reader leaves alone, such as the list entries,
    // agree and the whole records can be compared.
    EXPECT_TRUE(SameBytes(expected, second));

    // A full record: every count and format comes back; the entries do not.
    const Methods full = FullMethods();
    // The record still holds the previous result, whose list counts were 0, so the 2 and 1
    // expected below have to come from this read.
    ASSERT_EQ(DVL_ParseEventNotificationMethod(Made(Call(full)).c_str(), 0, &second), DVL_OK);
    EXPECT_EQ(second.mailingNotificationCount, 2);
    EXPECT_EQ(second.httpHostNotificationCount, 1);
    EXPECT_EQ(second.videoClipFormatType, 3);
    EXPECT_EQ(second.postCaptureLength, 2147483647);
    // Takes exactly 96 characters from each field instead of stopping at a terminator, so the
    // comparison covers that full width.
    EXPECT_EQ(std::string(second.subject, 96), std::string(full.subject, 96));
    // The make-up wrote a full mailing entry in this position, yet the slot reads as zeros because
    // list items are counted and not read.
    EXPECT_TRUE(SameBytes(second.mailingNotification[0], Zeroed<_DVL_MAILING_NOTIFICATION>()));
}

TEST(NotificationMethods, CorpusDocumentsReadAndRoundTrip) {
    auto methods = Zeroed<Methods>();
    const std::string text = ReadFile(DataPath("corpus/EventNotificationMethods/mail-ftp-http.xml"));
    ASSERT_EQ(DVL_ParseEventNotificationMethod(text.c_str(), 0, &methods), DVL_OK);
    EXPECT_EQ(methods.mailingNotificationCount, 1);
    EXPECT_EQ(methods.ftpNotificationCount, 1);
    EXPECT_EQ(methods.httpHostNotificationCount, 1);
    EXPECT_EQ(Field(methods.subject), "Camera event: front gate");
    EXPECT_EQ(methods.videoClipFormatType, 1);
    // Made up again (the entries, not read, are written as zeroed items),
    // the counts and formats come back.
    const std::string made = Made(Call(methods));
    auto back = Zeroed<Methods>();
    ASSERT_EQ(DVL_ParseEventNotificationMethod(made.c_str(), 0, &back), DVL_OK);
    // Whole records compare equal without the correction to the body switches that the earlier
    // round trip needed. The entries match as well, since they stay zeroed on both sides.
    EXPECT_TRUE(SameBytes(back, methods));
}
