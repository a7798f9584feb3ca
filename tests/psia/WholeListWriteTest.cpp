// Writes whose document carries a whole list (the syslog switch with its
// servers, the IP filter with its addresses) replace the camera's list: they
// are sent only when the kit read that list completely.
#include "PsiaTestSupport.h"

using namespace psiatest;

namespace {

const std::string kBase = "/PSIA/System/Network/interfaces/1";

// One list below the interface, the write that carries it, and its documents.
struct WholeList {
    const char* name;
    std::string switchPath;   // the document the write PUTs
    std::string listPath;
    const char* switchDocument;
    const char* listDocument;
    const char* itemDocuments[2];
    const char* listRoot;      // element names for a hand-made list
    const char* itemElement;
    const char* sentList;      // where the PUT body carries the items
    VARKEL_RESULT (*write)(void* handle);
};

VARKEL_RESULT WriteSyslog(void* handle) { return VARKEL_SetNetworkSyslogInfo(handle, 1, 1); }
VARKEL_RESULT WriteFilter(void* handle) { return VARKEL_SetNetworkIPFilterInfo(handle, 1, 0x00010001); }

const WholeList kWholeLists[] = {
    {"syslog", kBase + "/syslog", kBase + "/syslog/servers", "syslog.xml", "syslogServers.xml",
     {"syslogServer_1.xml", "syslogServer_2.xml"}, "SyslogServerList", "SyslogServer", "SyslogServerList",
     WriteSyslog},
    {"ipFilter", kBase + "/ipFilter", kBase + "/ipFilter/filterAddresses", "ipFilter.xml", "filterAddresses.xml",
     {"filterAddress_1.xml", "filterAddress_2.xml"}, "IPFilterAddressList", "IPFilterAddress",
     "IPFilterAddressList", WriteFilter},
};

std::string ListOf(const WholeList& list, const std::vector<std::string>& ids)
{
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + list.listRoot +
                       " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
    for (const auto& id : ids)
        text += std::string("  <") + list.itemElement + " version=\"1.0\"><id>" + id + "</id></" +
                list.itemElement + ">\n";
    return text + "</" + list.listRoot + ">\n";
}

// How the camera spoils the list read.
struct Fault {
    const char* name;
    void (*arrange)(SimCamera& cam, const WholeList& list);
};

const Fault kFaults[] = {
    {"list answers 503",
     [](SimCamera& cam, const WholeList& list) {
         cam.Route("GET", list.listPath, Reply::Text("busy\n", 503));
     }},
    {"one item answers 500",
     [](SimCamera& cam, const WholeList& list) {
         cam.Route("GET", list.listPath + "/2", Reply::Text("error\n", 500));
     }},
    {"an id too long for the record",
     [](SimCamera& cam, const WholeList& list) {
         cam.Store(list.listPath, ListOf(list, {"1", "2", "1234567890"}));
         cam.Store(list.listPath + "/1234567890", psiatest::Document(list.itemDocuments[0]));
     }},
    {"two ids that are one key",
     [](SimCamera& cam, const WholeList& list) {
         cam.Store(list.listPath, ListOf(list, {"1", "2", "a", "A"}));
         cam.Store(list.listPath + "/a", psiatest::Document(list.itemDocuments[0]));
         cam.Store(list.listPath + "/A", psiatest::Document(list.itemDocuments[1]));
     }},
    {"list reply cut short of its Content-Length",
     [](SimCamera& cam, const WholeList& list) {
         // The connection drops after the first item: what arrived still
         // reads as a list, of one item.
         const std::string whole = ListOf(list, {"1", "2"});
         const std::string firstEnd = std::string("</") + list.itemElement + ">\n";
         Reply cut = Reply::Xml(whole.substr(0, whole.find(firstEnd) + firstEnd.size()));
         cut.contentLengthOverride = static_cast<long>(whole.size());
         cam.Route("GET", list.listPath, cut);
     }},
    {"list that is not a list",
     [](SimCamera& cam, const WholeList& list) { cam.Store(list.listPath, "<Other/>"); }},
};

class WholeListWrite : public CameraFixture {
protected:
    void ServeList(const WholeList& list)
    {
        Serve("/PSIA/System/Network/interfaces", "interfaces.xml");
        Serve(list.switchPath, list.switchDocument);
        Serve(list.listPath, list.listDocument);
        Serve(list.listPath + "/1", list.itemDocuments[0]);
        Serve(list.listPath + "/2", list.itemDocuments[1]);
    }
};


TEST_F(WholeListWrite, AListNotReadWhollyIsNeverSent)
{
    for (const WholeList& list : kWholeLists) {
        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(std::string(list.name) + ": " + fault.name);
            cam.ClearRoutes();
            ServeList(list);
            fault.arrange(cam, list);
            Camera().Network().ClearCache();
            cam.ClearRequests();
            EXPECT_EQ(list.write(handle), VARKEL_FAILED_PARSING_RESPONSE);
            EXPECT_TRUE(Requests("PUT").empty()) << "the camera's list would shrink";

            // Once the camera lists its items properly, the same write goes out
            // with every item: the incomplete cache is read again.
            cam.ClearRoutes();
            ServeList(list);
            cam.ClearRequests();
            ASSERT_EQ(list.write(handle), VARKEL_SUCCESS);
            Xml sent(Only("PUT").body);
            EXPECT_EQ(sent.Children(list.sentList, list.itemElement).size(), 2u);
        }
    }
}

TEST_F(WholeListWrite, AnEmptyListReadWhollyIsSentEmptyAndNotReadAgain)
{
    for (const WholeList& list : kWholeLists) {
        SCOPED_TRACE(list.name);
        ServeList(list);
        cam.Store(list.listPath, ListOf(list, {}));
        Camera().Network().ClearCache();
        cam.ClearRequests();
        ASSERT_EQ(list.write(handle), VARKEL_SUCCESS);
        Xml first(Only("PUT").body);
        EXPECT_TRUE(first.Children(list.sentList, list.itemElement).empty());

        // "None" is an answer: the next write sends without reading the list again.
        cam.ClearRequests();
        ASSERT_EQ(list.write(handle), VARKEL_SUCCESS);
        EXPECT_TRUE(Requests("GET").empty());
        EXPECT_EQ(Requests("PUT").size(), 1u);
    }
}

} // namespace
