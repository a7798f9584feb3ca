// User reader and make-up.
#include <gtest/gtest.h>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

// No element is required here, not even the id. A missing name or password becomes zeros over its
// whole field, while a missing protocol becomes "NA".
TEST(User, ReaderCases) {
    RunCases<_DVL_USER>(
        DVL_ParseUser,
        {
            {"only an id", Doc("User", "<id>4</id>"), DVL_OK,
             [](const _DVL_USER& r) {
                 EXPECT_EQ(Field(r.id), "4");
                 // Built with an explicit length, so all 24 bytes must be zero and not just the
                 // first.
                 EXPECT_EQ(std::string(r.userName, 24), std::string(24, '\0'));  // empty, not "NA"
                 EXPECT_EQ(std::string(r.password, 16), std::string(16, '\0'));
                 EXPECT_EQ(Field(r.protocolID), "NA");
             }},
            {"a 30-character name is cut to 24 bytes", Doc("User", "<userName>abcdefghijklmnopqrstuvwxyz0123</userName>"),
             DVL_OK,
             [](const _DVL_USER& r) {
                 // 24 letters fill the field and leave no room for a terminator, so the name must
                 // be read with its length. The last six characters, "yz0123", are dropped, and
                 // the zero password shows that none of them ended up there.
                 EXPECT_EQ(std::string(r.userName, 24), "abcdefghijklmnopqrstuvwx");
                 EXPECT_EQ(std::string(r.password, 16), std::string(16, '\0'));
             }},
            {"a protocol list without a protocol", Doc("User", "<ProtocolList/>"), DVL_OK,
             [](const _DVL_USER& r) { EXPECT_EQ(Field(r.protocolID), "NA"); }},
            {"a protocol without an id", Doc("User", "<ProtocolList><Protocol/></ProtocolList>"), DVL_OK,
             [](const _DVL_USER& r) { EXPECT_EQ(Field(r.protocolID), "NA"); }},
            {"an empty protocol id", Doc("User", "<ProtocolList><Protocol><protocolID/></Protocol></ProtocolList>"),
             DVL_OK, [](const _DVL_USER& r) { EXPECT_EQ(std::string(r.protocolID, 20), std::string(20, '\0')); }},
            {"only the first protocol counts",
             Doc("User", "<ProtocolList><Protocol><protocolID>HTTP</protocolID></Protocol>"
                         "<Protocol><protocolID>RTSP</protocolID></Protocol></ProtocolList>"),
             DVL_OK, [](const _DVL_USER& r) { EXPECT_EQ(Field(r.protocolID), "HTTP"); }},
        });
}

TEST(User, MakeUpWritesTheAccountAndTheFirstProtocolOnly) {
    // With protocolID "NA" the whole ProtocolList is left out, while the empty name and password
    // are still written as empty elements.
    auto user = Zeroed<_DVL_USER>();
    ASSERT_EQ(DVL_ParseUser(Doc("User", "<id>4</id>").c_str(), 0, &user), DVL_OK);
    EXPECT_EQ(MakeUp(DVL_MakeUpUser, user),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<User version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
              "<id>4</id>\n<userName></userName>\n<password></password>\n</User>");

    // The name fills its 24 bytes without a terminator, so the make-up has to stop at the field's
    // width. Escaping then lengthens the text: each of the four "a&b<c>" groups grows from 6 to 16
    // characters, 64 in all.
    FillFull(user.userName);
    SetText(user.password, "p&ss<word>");
    SetText(user.protocolID, "HTTP");
    EXPECT_EQ(MakeUp(DVL_MakeUpUser, user),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<User version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
              "<id>4</id>\n<userName>a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;</userName>\n"
              "<password>p&amp;ss&lt;word&gt;</password>\n"
              "<ProtocolList>\n<Protocol>\n<protocolID>HTTP</protocolID>\n</Protocol>\n</ProtocolList>\n</User>");
}

TEST(UserList, TheLastUsersIdAndNoFurther) {
    const std::string list = ReadFile(DataPath("corpus/UserList/three-users.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumUsers(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    char id[20] = "";
    // Index 2 is the third user, whose id is "5": an id is the document's own text and not a
    // position. Index 3 is one past the end.
    EXPECT_EQ(DVL_GetIDUsers(list.c_str(), 2, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "5");
    EXPECT_EQ(DVL_GetIDUsers(list.c_str(), 3, id, sizeof id), DVL_ERR_MISSING);
}
