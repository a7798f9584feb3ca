// Ids from a camera's list or from a caller's record reach the camera as
// exactly one encoded path segment; ids too long for the record are skipped.
#include "PsiaTestSupport.h"
#include "ResourcePath.h"

#include <cctype>
#include <cstring>
#include <set>

using namespace psiatest;

namespace {

std::string UserList(const std::vector<std::string>& escapedIds)
{
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
    for (const auto& id : escapedIds)
        list += "  <User version=\"1.0\"><id>" + id + "</id></User>\n";
    return list + "</UserList>\n";
}

// Unreserved characters and %XX escapes only, and not a dot segment.
bool IsOneEncodedSegment(const std::string& segment)
{
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        if (c == '%') {
            if (i + 2 >= segment.size())
                return false;
            if (!hex(segment[i + 1]) || !hex(segment[i + 2]))
                return false;
            i += 2;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' && c != '~') {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(PathSegment, Encoding)
{
    struct Case { const char* id; const char* encoded; };
    const Case cases[] = {
        {"17", "17"},           {"Cam_1.b~-", "Cam_1.b~-"}, {"a/b", "a%2Fb"},
        {"x?y", "x%3Fy"},       {"p#q", "p%23q"},           {"50%", "50%25"},
        {"1\r\n2", "1%0D%0A2"}, {"..", "%2E%2E"},           {".", "%2E"},
        {"...", "..."},         {"a b", "a%20b"},           {"\xC3\xA9", "%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(varkel::psia::EncodePathSegment(c.id), c.encoded) << c.id;
}

class HostileIds : public CameraFixture {};

TEST_F(HostileIds, IdsFromTheCameraTravelAsOneSegment)
{
    const std::vector<std::pair<std::string, std::string>> ids = {
        // id as written in the list document, and its path segment
        {"a/b", "a%2Fb"}, {"x?y", "x%3Fy"}, {"p#q", "p%23q"}, {"50%", "50%25"},
        {"..", "%2E%2E"}, {".", "%2E"},     {"a&amp;b", "a%26b"}, {"c&#10;d", "c%0Ad"},
    };
    std::vector<std::string> listed;
    for (const auto& [id, segment] : ids) {
        listed.push_back(id);
        cam.Store(kUsers + "/" + segment, Document("user_3.xml"));
    }
    cam.Store(kUsers, UserList(listed));

    const int32_t count = VARKEL_GetUserAccountCount(handle);
    std::set<std::string> asked;
    for (const auto& r : Requests("GET")) {
        if (r.target == kUsers)
            continue;
        ASSERT_EQ(r.target.rfind(kUsers + "/", 0), 0u) << r.target;
        const std::string segment = r.target.substr(kUsers.size() + 1);
        EXPECT_TRUE(IsOneEncodedSegment(segment)) << r.target;
        asked.insert(segment);
    }
    // Every id, the line break from a character reference too, was asked
    // for at its own segment and counted.
    std::set<std::string> segments;
    for (const auto& [id, segment] : ids)
        segments.insert(segment);
    EXPECT_EQ(asked, segments);
    EXPECT_EQ(count, static_cast<int32_t>(ids.size()));
}

TEST_F(HostileIds, IdsFromTheCallerTravelAsOneSegment)
{
    Serve(kUsers, "users.xml");
    Serve(kUsers + "/1", "user_1.xml");
    const std::pair<const char*, const char*> ids[] = {
        {"../x", "..%2Fx"}, {"..", "%2E%2E"}, {"a?b#c", "a%3Fb%23c"},
        {"1\r\n2", "1%0D%0A2"}, {"%41", "%2541"}, {"u/1", "u%2F1"},
    };
    for (const auto& [id, segment] : ids) {
        cam.ClearRequests();
        ST_VARKEL_USER_ACCOUNT_INFO user{};
        std::strcpy(user.id, id);
        std::strcpy(user.userName, "x");
        EXPECT_EQ(VARKEL_SetUserAccountInfo(handle, user), VARKEL_SUCCESS) << id;
        EXPECT_EQ(Only("PUT").target, kUsers + "/" + segment);
    }
    // A full 10-byte id field without its zero is read to the field's end.
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    std::memcpy(user.id, "0123456789", 10);
    std::strcpy(user.userName, "x");
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_SetUserAccountInfo(handle, user), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, kUsers + "/0123456789");
}

TEST_F(HostileIds, AnIdTooLongForTheRecordIsSkippedNotCut)
{
    // Cut to the 9 characters a record holds, "1234567890" would name "123456789".
    cam.Store(kUsers, UserList({"1234567890", "123456789", "42"}));
    cam.Store(kUsers + "/1234567890", Document("user_1.xml"));
    cam.Store(kUsers + "/123456789", Document("user_1.xml"));
    cam.Store(kUsers + "/42", Document("user_3.xml"));
    EXPECT_EQ(VARKEL_GetUserAccountCount(handle), 2);
    std::multiset<std::string> targets;
    for (const auto& r : Requests("GET"))
        targets.insert(r.target);
    EXPECT_EQ(targets.count(kUsers + "/1234567890"), 0u);
    EXPECT_EQ(targets.count(kUsers + "/123456789"), 1u) << "fetched once, for its own list entry";

    // Interfaces: the list holds ids only; a long one never becomes an entry.
    cam.Store("/PSIA/System/Network/interfaces",
              "<NetworkInterfaceList version=\"1.0\"><NetworkInterface><id>12345678901</id></NetworkInterface>"
              "<NetworkInterface><id>1</id></NetworkInterface></NetworkInterfaceList>");
    EXPECT_EQ(VARKEL_GetNetworkCount(handle), 1);

    // Storage items are keyed by their own id, which Dorvel holds in 20 bytes.
    cam.Store("/PSIA/System/Storage/volumes",
              "<StorageVolumeList version=\"1.0\">"
              "<StorageVolume><id>v0123456789abcdefghijk</id><volumeName>a</volumeName><volumeType>b</volumeType>"
              "<capacity>1</capacity></StorageVolume>"
              "<StorageVolume><id>v0123456789abcdefgh</id><volumeName>a</volumeName><volumeType>b</volumeType>"
              "<capacity>1</capacity></StorageVolume></StorageVolumeList>");
    EXPECT_EQ(VARKEL_GetStorageVolumeCount(handle), 1);
}

TEST_F(HostileIds, EmptyIdsAreSkipped)
{
    cam.Store(kUsers, UserList({"", "3"}));
    Serve(kUsers + "/3", "user_3.xml");
    cam.Route("GET", kUsers + "/", Reply::Xml(Document("user_1.xml")));
    EXPECT_EQ(VARKEL_GetUserAccountCount(handle), 1);
    for (const auto& r : Requests("GET"))
        EXPECT_NE(r.target, kUsers + "/");
}
