// MailingNotification, FTPNotification and HttpHostNotification, alone and
// as lists: readers, make-ups, golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"
#include "NotificationTestRecords.h"

using namespace dorvel_test;

namespace {

// Binds a make-up function and one record into a call that lacks buffer, capacity and length. R
// follows from both arguments, so a record of the wrong type does not compile.
template <class R>
MakeUpCall One(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const R& r) {
    // The record is copied into the call, which lets AddGoldens pass temporaries and run nothing
    // itself.
    return [makeUp, r](char* b, uint32_t c, uint32_t* l) { return makeUp(r, b, c, l); };
}

// Does the same for a make-up that takes an array and its count; an empty vector gives a count of
// 0.
template <class R>
MakeUpCall Many(int32_t (*makeUp)(const R*, uint32_t, char*, uint32_t, uint32_t*), const std::vector<R>& items) {
    // The vector is captured by value, so data() points into the call's own copy and stays valid
    // for as long as the call is kept.
    return [makeUp, items](char* b, uint32_t c, uint32_t* l) {
        return makeUp(items.data(), static_cast<uint32_t>(items.size()), b, c, l);
    };
}

// zeroed, absent and full documents of an item and of its list.
template <class R>
void AddGoldens(std::vector<GoldenDoc>& goldens, const std::string& root,
                int32_t (*one)(R, char*, uint32_t, uint32_t*),
                int32_t (*many)(const R*, uint32_t, char*, uint32_t, uint32_t*), const R& absent, const R& full) {
    // File names follow from the root name: for FTPNotification the item gives
    // FTPNotification.zeroed.xml and the list FTPNotificationList.zeroed.xml.
    goldens.push_back({root + ".zeroed.xml", One(one, Zeroed<R>())});
    goldens.push_back({root + ".absent.xml", One(one, absent)});
    goldens.push_back({root + ".full.xml", One(one, full)});
    // A zeroed list holds one zeroed item, while the absent list below holds no items at all.
    goldens.push_back({root + "List.zeroed.xml", Many(many, std::vector<R>{Zeroed<R>()})});
    goldens.push_back({root + "List.absent.xml", Many(many, std::vector<R>{})});
    // The full item comes before the absent one; the golden file depends on that order.
    goldens.push_back({root + "List.full.xml", Many(many, std::vector<R>{full, absent})});
}

// Three types with six documents each give 18 goldens. A type added here needs its six files under
// the names that AddGoldens builds.
std::vector<GoldenDoc> NotificationGoldens() {
    std::vector<GoldenDoc> goldens;
    AddGoldens(goldens, "MailingNotification", DVL_MakeUpMailingNotification, DVL_MakeUpMailingNotificationList,
               AbsentMailing(), FullMailing());
    AddGoldens(goldens, "FTPNotification", DVL_MakeUpFTPNotification, DVL_MakeUpFTPNotificationList, AbsentFtp(),
               FullFtp());
    AddGoldens(goldens, "HttpHostNotification", DVL_MakeUpHttpHostNotification, DVL_MakeUpHttpHostNotificationList,
               AbsentHttpHost(), FullHttpHost());
    return goldens;
}

// A list reader at index 0 over a one-item list, and the item's own reader:
// both must give the same results.
template <class R>
void RunBothWays(const char* item, int32_t (*alone)(const char*, R*), int32_t (*listed)(const char*, int32_t, R*),
                 const std::vector<ReaderCase<R>>& cases) {
    RunAnyCases<R>(alone, cases);
    std::vector<ReaderCase<R>> inLists;
    for (const auto& c : cases) {
        // Cuts out what stands inside the root. The search for the closing bracket begins at the
        // item's name, so a bracket in a head before it is skipped. An opening tag with
        // attributes, followed by <id>f</id>, thus leaves the text from <id> on.
        std::string body = c.text.substr(c.text.find('>', c.text.find(item)) + 1);
        // The last closing tag is that of the root, so cutting there leaves the inner elements
        // whole.
        body = body.substr(0, body.rfind("</"));
        const std::string list = std::string(item) + "List";
        // Wraps the body again as the one item of a list, without head or attributes. Name,
        // expected code and check are carried over, so a missing element must give the same code
        // both ways.
        inLists.push_back({c.name, "<" + list + "><" + item + ">" + body + "</" + item + "></" + list + ">", c.code,
                           c.check});
    }
    // The list reader takes an index in the middle; binding it to 0 gives it the same shape as the
    // reader for a single item.
    RunAnyCases<R>([listed](const char* t, R* r) { return listed(t, 0, r); }, inLists);
}

}  // namespace

TEST(NotificationFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("MailingNotification", DVL_ParseMailingNotification));
    ExpectNoRootRule(Reads("FTPNotification", DVL_ParseFTPNotification));
    ExpectNoRootRule(Reads("HttpHostNotification", DVL_ParseHttpHostNotification));
    // List readers have an index, so the rule is spelled out here for one of them: the wrong root
    // is reported and the record is left alone.
    for (const auto& [what, text] : NotDocuments("FTPNotificationList")) {
        SCOPED_TRACE(what);
        auto ftp = Patterned<_DVL_FTP_NOTIFICATION>();
        EXPECT_EQ(DVL_ParseFTPNotificationList(text.c_str(), 0, &ftp), DVL_ERR_ROOT);
        // A fresh pattern has the same bytes as the one given to the reader, so equality shows
        // that the failed read changed nothing.
        EXPECT_TRUE(SameBytes(ftp, Patterned<_DVL_FTP_NOTIFICATION>()));
    }
}

TEST(MailingNotification, ReaderCases) {
    RunBothWays<_DVL_MAILING_NOTIFICATION>(
        "MailingNotification", DVL_ParseMailingNotification, DVL_ParseMailingNotificationList,
        {
            {"SMTP by host name",
             Doc("MailingNotification", "<id>1</id><authenticationMode>SMTP</authenticationMode><addressingFormatType>"
                                        "hostname</addressingFormatType><hostName>mail.example.com</hostName><portNo>"
                                        "587</portNo><accountName>camera</accountName><password>s3cret</password>"),
             DVL_OK,
             [](const _DVL_MAILING_NOTIFICATION& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(r.authenticationMode, 1);
                 // hostname reads as 1, and ipaddress as 0 in the next case. The format does not
                 // decide which addresses are read; each element is taken by itself.
                 EXPECT_EQ(r.addressingFormatType, 1);
                 EXPECT_EQ(Field(r.hostName), "mail.example.com");
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(r.portNo, 587);
                 // Without POP elements the second addressing format is marked absent, and its
                 // host name reads "NA".
                 EXPECT_EQ(r.popAddressingFormatType, 0xFFFF);
                 EXPECT_EQ(Field(r.popServerHostName), "NA");
                 EXPECT_EQ(Field(r.accountName), "camera");
                 EXPECT_EQ(Field(r.password), "s3cret");
             }},
            {"POP before SMTP",
             Doc("MailingNotification", "<id>2</id><authenticationMode>POP/SMTP</authenticationMode>"
                                        "<addressingFormatType>ipaddress</addressingFormatType><ipAddress>192.0.2.25"
                                        "</ipAddress><popAddressingFormatType>ipaddress</popAddressingFormatType>"
                                        "<popServerIPAddress>192.0.2.110</popServerIPAddress>"),
             DVL_OK,
             [](const _DVL_MAILING_NOTIFICATION& r) {
                 // The word contains a slash and is matched as a whole: POP/SMTP gives 2, SMTP
                 // alone gave 1.
                 EXPECT_EQ(r.authenticationMode, 2);
                 EXPECT_EQ(r.popAddressingFormatType, 0);
                 EXPECT_EQ(Field(r.popServerIPAddress), "192.0.2.110");
             }},
            {"without authenticationMode",
             Doc("MailingNotification", "<id>1</id><addressingFormatType>hostname</addressingFormatType>"),
             DVL_ERR_MISSING, nullptr},
            {"without addressingFormatType", Doc("MailingNotification", "<id>1</id><authenticationMode>none"
                                                                        "</authenticationMode>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(FtpNotification, ReaderCases) {
    // User name and password are required as well, but they are left to the cases so that one of
    // them can omit the password.
    const std::string required = "<id>f</id><addressingFormatType>ipaddress</addressingFormatType>";
    RunBothWays<_DVL_FTP_NOTIFICATION>(
        "FTPNotification", DVL_ParseFTPNotification, DVL_ParseFTPNotificationList,
        {
            {"every element",
             Doc("FTPNotification", required + "<ipAddress>192.0.2.21</ipAddress><portNo>21</portNo><userName>cam"
                                               "</userName><password>pw</password><passiveModeEnabled>true"
                                               "</passiveModeEnabled><uploadPath>/events</uploadPath><baseFileName>"
                                               "gate</baseFileName>"),
             DVL_OK,
             [](const _DVL_FTP_NOTIFICATION& r) {
                 EXPECT_EQ(Field(r.ipAddress), "192.0.2.21");
                 EXPECT_EQ(Field(r.hostName), "NA");
                 EXPECT_EQ(r.portNo, 21);
                 EXPECT_EQ(Field(r.userName), "cam");
                 EXPECT_EQ(r.passiveModeEnabled, 1);
                 EXPECT_EQ(Field(r.uploadPath), "/events");
                 EXPECT_EQ(Field(r.baseFileName), "gate");
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"empty credentials", Doc("FTPNotification", required + "<userName/><password/>"), DVL_OK,
             [](const _DVL_FTP_NOTIFICATION& r) {
                 // An empty element meets the requirement and reads as an empty text, which
                 // differs from the "NA" of a missing one, as uploadPath shows below.
                 EXPECT_EQ(Field(r.userName), "");
                 EXPECT_EQ(r.passiveModeEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.uploadPath), "NA");
             }},
            {"without password", Doc("FTPNotification", required + "<userName>u</userName>"), DVL_ERR_MISSING, nullptr},
        });
}

TEST(HttpHostNotification, ReaderCases) {
    // The authentication method is missing from this text although the reader needs it: one case
    // passes the text unchanged and expects DVL_ERR_MISSING.
    const std::string required = "<id>h</id><url>/notify</url><protocolType>HTTP</protocolType><parameterFormatType>"
                                 "XML</parameterFormatType><addressingFormatType>hostname</addressingFormatType>";
    RunBothWays<_DVL_HTTP_HOST_NOTIFICATION>(
        "HttpHostNotification", DVL_ParseHttpHostNotification, DVL_ParseHttpHostNotificationList,
        {
            {"without password it is absent",
             Doc("HttpHostNotification", required + "<hostName>hooks.example.net</hostName><userName>u</userName>"
                                                    "<httpAuthenticationMethod>MD5digest</httpAuthenticationMethod>"),
             DVL_OK,
             [](const _DVL_HTTP_HOST_NOTIFICATION& r) {
                 EXPECT_EQ(Field(r.url), "/notify");
                 EXPECT_EQ(r.addressingFormatType, 1);
                 // The password is optional here and reads "NA", whereas the FTP reader refuses a
                 // document without one.
                 EXPECT_EQ(Field(r.password), "NA");
                 EXPECT_EQ(r.portNo, 0xFFFF);
                 EXPECT_EQ(r.httpAuthenticationMethod, 1);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"a protocol in lower case stays HTTP",
             Doc("HttpHostNotification", "<id>h</id><url>u</url><protocolType>https</protocolType>"
                                         "<parameterFormatType>querystring</parameterFormatType>"
                                         "<addressingFormatType>ipaddress</addressingFormatType>"
                                         "<httpAuthenticationMethod>none</httpAuthenticationMethod>"),
             DVL_OK,
             [](const _DVL_HTTP_HOST_NOTIFICATION& r) {
                 // "https" in lower case is not recognised and gives 0, not the 0xFFFF of an
                 // absent value. The corpus test below has a document whose protocol reads as 1.
                 EXPECT_EQ(r.protocolType, 0);
                 EXPECT_EQ(r.parameterFormatType, 1);
             }},
            {"without httpAuthenticationMethod", Doc("HttpHostNotification", required), DVL_ERR_MISSING, nullptr},
            {"without url", Doc("HttpHostNotification", "<id>h</id><protocolType>HTTP</protocolType>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(NotificationFamily, ListItemsByPosition) {
    // The third item has an id but lacks the other required elements. That does not disturb
    // reading the second, since the faults of one item do not fail the others.
    const std::string list =
        "<FTPNotificationList><FTPNotification><id>1</id><addressingFormatType>ipaddress</addressingFormatType>"
        "<userName>a</userName><password>b</password></FTPNotification><FTPNotification><id>2</id>"
        "<addressingFormatType>hostname</addressingFormatType><userName>c</userName><password>d</password>"
        "</FTPNotification><FTPNotification><id>3</id></FTPNotification></FTPNotificationList>";
    auto ftp = Patterned<_DVL_FTP_NOTIFICATION>();
    ASSERT_EQ(DVL_ParseFTPNotificationList(list.c_str(), 1, &ftp), DVL_OK);
    EXPECT_EQ(Field(ftp.id), "2");
    EXPECT_EQ(Field(ftp.userName), "c");
    // Index 2 is the incomplete item, 3 is one past the end and -1 lies before the start. All
    // three give the same code, so the code alone does not tell a caller which it was.
    for (int32_t index : {2, 3, -1}) {
        SCOPED_TRACE(index);
        auto untouched = Patterned<_DVL_FTP_NOTIFICATION>();
        EXPECT_EQ(DVL_ParseFTPNotificationList(list.c_str(), index, &untouched), DVL_ERR_MISSING);
        // A failed read leaves the caller's record as it was, for an incomplete item as well as
        // for an index outside the list.
        EXPECT_TRUE(SameBytes(untouched, Patterned<_DVL_FTP_NOTIFICATION>()));
    }
}

TEST(NotificationFamily, GoldenMakeUps) {
    ExpectGoldens(NotificationGoldens());
    char buffer[256];
    uint32_t length = 0;
    // A null array with a count of 1 is refused by each of the three list make-ups.
    EXPECT_EQ(DVL_MakeUpMailingNotificationList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpFTPNotificationList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpHttpHostNotificationList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(NotificationFamily, RoundTrips) {
    // Full and absent records come back byte for byte, alone and through
    // their lists.
    const auto mailing = {FullMailing(), AbsentMailing()};
    // The records sit in an initializer list whose array lives as long as the variable, so the
    // references in this loop stay valid.
    for (const auto& m : mailing) {
        auto back = Patterned<_DVL_MAILING_NOTIFICATION>();
        // The made text is a temporary, but it lasts until the read in the same expression has
        // finished.
        ASSERT_EQ(DVL_ParseMailingNotification(MakeUp(DVL_MakeUpMailingNotification, m).c_str(), &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, m));
    }
    const std::vector<_DVL_FTP_NOTIFICATION> ftps = {FullFtp(), AbsentFtp()};
    // Both records are written into one list and read back by position, which also checks that the
    // list keeps their order.
    const std::string ftpList = Made(Many(DVL_MakeUpFTPNotificationList, ftps));
    for (size_t i = 0; i < ftps.size(); ++i) {
        auto back = Patterned<_DVL_FTP_NOTIFICATION>();
        ASSERT_EQ(DVL_ParseFTPNotificationList(ftpList.c_str(), static_cast<int32_t>(i), &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, ftps[i]));
    }
    // The host's authentication method is required by the reader but left
    // out by the make-up when absent: such a document does not read back.
    auto absentHost = AbsentHttpHost();
    // This read is expected to fail, so the record is not compared afterwards.
    auto refused = Patterned<_DVL_HTTP_HOST_NOTIFICATION>();
    EXPECT_EQ(DVL_ParseHttpHostNotification(MakeUp(DVL_MakeUpHttpHostNotification, absentHost).c_str(), &refused),
              DVL_ERR_MISSING);
    // With 0 in place of the absent mark the element is written, so the otherwise absent record
    // can take part in the round trip below.
    absentHost.httpAuthenticationMethod = 0;
    const std::vector<_DVL_HTTP_HOST_NOTIFICATION> hosts = {FullHttpHost(), absentHost};
    const std::string hostList = Made(Many(DVL_MakeUpHttpHostNotificationList, hosts));
    for (size_t i = 0; i < hosts.size(); ++i) {
        auto back = Patterned<_DVL_HTTP_HOST_NOTIFICATION>();
        ASSERT_EQ(DVL_ParseHttpHostNotificationList(hostList.c_str(), static_cast<int32_t>(i), &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, hosts[i]));
    }
    // An absent portNo is left out; 21 is written.
    auto ftp = AbsentFtp();
    // AbsentFtp carries the absent mark in portNo, so the element's name must not occur anywhere
    // in the text.
    EXPECT_EQ(MakeUp(DVL_MakeUpFTPNotification, ftp).find("portNo"), std::string::npos);
    ftp.portNo = 21;
    EXPECT_NE(MakeUp(DVL_MakeUpFTPNotification, ftp).find(" <portNo>21</portNo>\n"), std::string::npos);
}

TEST(NotificationFamily, CorpusDocumentsReadAndRoundTrip) {
    const std::string mail = ReadFile(DataPath("corpus/MailingNotificationList/smtp-and-pop.xml"));
    // Each item is read through the list and then written and read alone. The two ways of reading
    // must therefore agree on every byte of the record.
    for (int32_t i = 0; i < 2; ++i) {
        auto m = Zeroed<_DVL_MAILING_NOTIFICATION>();
        ASSERT_EQ(DVL_ParseMailingNotificationList(mail.c_str(), i, &m), DVL_OK);
        auto back = Patterned<_DVL_MAILING_NOTIFICATION>();
        ASSERT_EQ(DVL_ParseMailingNotification(MakeUp(DVL_MakeUpMailingNotification, m).c_str(), &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, m));
    }
    // The second item is read again because the records of the loop are local to it; this one is
    // the entry that uses POP before SMTP.
    auto pop = Zeroed<_DVL_MAILING_NOTIFICATION>();
    ASSERT_EQ(DVL_ParseMailingNotificationList(mail.c_str(), 1, &pop), DVL_OK);
    // 2 is the value the reader cases give for the word POP/SMTP.
    EXPECT_EQ(pop.authenticationMode, 2);
    EXPECT_EQ(Field(pop.popServerHostName), "pop.example.com");

    auto ftp = Zeroed<_DVL_FTP_NOTIFICATION>();
    ASSERT_EQ(DVL_ParseFTPNotification(ReadFile(DataPath("corpus/FTPNotification/archive.xml")).c_str(), &ftp),
              DVL_OK);
    EXPECT_EQ(Field(ftp.uploadPath), "/cameras/gate");
    EXPECT_EQ(ftp.passiveModeEnabled, 1);
    // The first read went into a zeroed record and this one goes into a patterned one. Equal bytes
    // show that the starting content does not shine through.
    auto ftpBack = Patterned<_DVL_FTP_NOTIFICATION>();
    ASSERT_EQ(DVL_ParseFTPNotification(MakeUp(DVL_MakeUpFTPNotification, ftp).c_str(), &ftpBack), DVL_OK);
    EXPECT_TRUE(SameBytes(ftpBack, ftp));

    const std::string hosts = ReadFile(DataPath("corpus/HttpHostNotificationList/two-hooks.xml"));
    auto host = Zeroed<_DVL_HTTP_HOST_NOTIFICATION>();
    // Takes the second hook, so the list reader is also exercised at an index other than 0.
    ASSERT_EQ(DVL_ParseHttpHostNotificationList(hosts.c_str(), 1, &host), DVL_OK);
    EXPECT_EQ(host.protocolType, 1);
    EXPECT_EQ(Field(host.ipv6Address), "2001:db8::80");
    auto hostBack = Patterned<_DVL_HTTP_HOST_NOTIFICATION>();
    // Reads the hook back with the reader for a single item, although it came from a list. This
    // needs an authentication method that the make-up writes, since the reader refuses a document
    // without one.
    ASSERT_EQ(DVL_ParseHttpHostNotification(MakeUp(DVL_MakeUpHttpHostNotification, host).c_str(), &hostBack), DVL_OK);
    EXPECT_TRUE(SameBytes(hostBack, host));
}
