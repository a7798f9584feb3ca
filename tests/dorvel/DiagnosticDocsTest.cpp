// DiagnosticCommand and AdminAccessProtocol: readers alone and by list
// position, make-ups against the golden documents, round trips, the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Exercises the DVL_ readers and make-ups for two document kinds, a diagnostic command and an
// admin access protocol. The small builders supply records at the extremes (zeroed, absent, full
// width) and wrap a make-up as a deferred call, which the golden test runs and compares with
// stored documents. Reader tests go the other way: they pass short texts in, then check the
// returned code and the record. The last test joins both directions by feeding make-up output back
// to the readers and comparing records byte for byte.
_DVL_ADMIN_ACCESS_PROTOCOL AbsentProtocol() {
    auto r = Zeroed<_DVL_ADMIN_ACCESS_PROTOCOL>();
    SetText(r.id, "r");
    // 0xFFFF is the value the absent golden documents are made from, so a real value in these
    // fields has to stay below it.
    r.enabled = 0xFFFF, r.protocol = 0xFFFF, r.portNo = 0xFFFF;
    return r;
}

// The port is 65534, one below the 0xFFFF that AbsentProtocol uses, so it is the largest port that
// still differs from the absent value.
_DVL_ADMIN_ACCESS_PROTOCOL FullProtocol() {
    auto r = Zeroed<_DVL_ADMIN_ACCESS_PROTOCOL>();
    // The id takes its whole array with no terminating zero, and its text repeats characters XML
    // reserves. A make-up must therefore stop at the field's width and escape what it copies.
    FillFull(r.id);
    r.enabled = 1, r.protocol = 1, r.portNo = 65534;
    return r;
}

// The lambda keeps the pointer, not a copy of the text, so the command string must live until the
// call is run. The callers here pass literals, which do.
MakeUpCall Command(const char* command) {
    return [command](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpDiagnosticCmd(command, b, c, l); };
}

const char* const kCommand = "<command>ping</command><status>running</status><resultMessage>3 sent</resultMessage>";
const char* const kProtocol = "<id>1</id><enabled>true</enabled><protocol>HTTPS</protocol><portNo>443</portNo>";

}  // namespace

TEST(DiagnosticFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("DiagnosticCommand", DVL_ParseDiagnosticCmd));
    ExpectNoRootRule(Reads("AdminAccessProtocol", DVL_ParseAdminAccessProtocol));
    for (const auto& [what, text] : NotDocuments("AdminAccessProtocolList")) {
        SCOPED_TRACE(what);
        // 77 is a value no call here should produce. Both counters run on the same variable, so
        // the one check after them shows that neither wrote a count on failure.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumAdminAccessProtocolList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_GetNumDiagnosticCmdList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
    }
}

TEST(DiagnosticCommand, ReaderCases) {
    // Both lambdas have the same shape, text and record, so one table of cases can drive the
    // stand-alone reader and the list reader. The listed one is fixed to position 0.
    const auto alone = [](const char* t, _DVL_DIAGNOSTIC_COMMAND* r) { return DVL_ParseDiagnosticCmd(t, r); };
    const auto listed = [](const char* t, _DVL_DIAGNOSTIC_COMMAND* r) { return DVL_ParseDiagnosticCmdList(t, 0, r); };
    const std::vector<ReaderCase<_DVL_DIAGNOSTIC_COMMAND>> cases = {
        {"running", std::string("<DiagnosticCommand>") + kCommand + "</DiagnosticCommand>", DVL_OK,
         [](const _DVL_DIAGNOSTIC_COMMAND& r) {
             EXPECT_EQ(Field(r.command), "ping");
             // The word "running" reads as 2, while the next case shows that a word the reader
             // does not know reads as 0 instead of failing.
             EXPECT_EQ(r.status, 2);
             EXPECT_EQ(Field(r.resultMessage), "3 sent");
         }},
        {"a status of another word is pass",
         "<DiagnosticCommand><command>c</command><status>done</status><resultMessage/></DiagnosticCommand>", DVL_OK,
         [](const _DVL_DIAGNOSTIC_COMMAND& r) { EXPECT_EQ(r.status, 0); }},
        {"without resultMessage", "<DiagnosticCommand><command>c</command><status>fail</status></DiagnosticCommand>",
         DVL_ERR_MISSING, nullptr},
    };
    RunAnyCases<_DVL_DIAGNOSTIC_COMMAND>(alone, cases);
    std::vector<ReaderCase<_DVL_DIAGNOSTIC_COMMAND>> inList;
    // Each document is wrapped in a list, with its expected code and check unchanged. An item
    // without resultMessage must thus give DVL_ERR_MISSING from the list as it does alone.
    for (const auto& c : cases) inList.push_back({c.name, "<DiagnosticCommandList>" + c.text + "</DiagnosticCommandList>", c.code, c.check});
    RunAnyCases<_DVL_DIAGNOSTIC_COMMAND>(listed, inList);
}

TEST(AdminAccessProtocol, ReaderCases) {
    RunAnyCases<_DVL_ADMIN_ACCESS_PROTOCOL>(
        DVL_ParseAdminAccessProtocol,
        {
            {"HTTPS", std::string("<AdminAccessProtocol>") + kProtocol + "</AdminAccessProtocol>", DVL_OK,
             [](const _DVL_ADMIN_ACCESS_PROTOCOL& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.protocol, 1);
                 EXPECT_EQ(r.portNo, 443);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"a port past 16 bits keeps its low bits",
             "<AdminAccessProtocol><id>1</id><enabled>0</enabled><protocol>http</protocol><portNo>70000</portNo>"
             "</AdminAccessProtocol>",
             DVL_OK,
             [](const _DVL_ADMIN_ACCESS_PROTOCOL& r) {
                 // 70000 - 65536 = 4464: the number is cut to 16 bits and the read still succeeds.
                 EXPECT_EQ(r.portNo, 4464);
                 // Lower-case "http" reads as 0, against 1 for "HTTPS" in the case above.
                 EXPECT_EQ(r.protocol, 0);
             }},
            {"without portNo", "<AdminAccessProtocol><id>1</id><enabled>0</enabled><protocol>HTTP</protocol>"
                               "</AdminAccessProtocol>",
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(DiagnosticFamily, ListsAreReadByPosition) {
    // The second item has only an id. It is there to show that counting and reading differ: the
    // count includes it, but reading it fails.
    const std::string list = std::string("<AdminAccessProtocolList><AdminAccessProtocol>") + kProtocol +
                             "</AdminAccessProtocol><AdminAccessProtocol><id>2</id></AdminAccessProtocol>"
                             "</AdminAccessProtocolList>";
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumAdminAccessProtocolList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto protocol = Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>();
    EXPECT_EQ(DVL_ParseAdminAccessProtocolList(list.c_str(), 0, &protocol), DVL_OK);
    EXPECT_EQ(protocol.portNo, 443);
    // Three different reasons give one code: position 1 exists but lacks required elements, 2 is
    // past the end, and 0xFFFFFFFF is the largest index, which would be -1 if taken as signed. The
    // record must keep its pattern in each case.
    for (uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
        auto untouched = Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>();
        EXPECT_EQ(DVL_ParseAdminAccessProtocolList(list.c_str(), index, &untouched), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(untouched, Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>()));
    }
    // The variable still holds 2 from the first list, so the 0 checked next shows that an empty
    // list is a success that writes its count.
    EXPECT_EQ(DVL_GetNumDiagnosticCmdList("<DiagnosticCommandList/>", &count), DVL_OK);
    EXPECT_EQ(count, 0u);
}

TEST(DiagnosticFamily, GoldenMakeUps) {
    ExpectGoldens({
        {"DiagnosticCommand.zeroed.xml", Command("")},
        // A command cannot close its element and add others: it is escaped.
        {"DiagnosticCommand.full.xml", Command("ping -c 3 192.0.2.1 && echo </command><x>")},
        {"AdminAccessProtocol.zeroed.xml", MakeUpOf(DVL_MakeUpAdminAccessProtocol, Zeroed<_DVL_ADMIN_ACCESS_PROTOCOL>())},
        {"AdminAccessProtocol.absent.xml", MakeUpOf(DVL_MakeUpAdminAccessProtocol, AbsentProtocol())},
        {"AdminAccessProtocol.full.xml", MakeUpOf(DVL_MakeUpAdminAccessProtocol, FullProtocol())},
        {"AdminAccessProtocolList.zeroed.xml",
         MakeUpOfItems(DVL_MakeUpAdminAccessProtocolList, std::vector{Zeroed<_DVL_ADMIN_ACCESS_PROTOCOL>()})},
        {"AdminAccessProtocolList.absent.xml",
         MakeUpOfItems(DVL_MakeUpAdminAccessProtocolList, std::vector<_DVL_ADMIN_ACCESS_PROTOCOL>{})},
        {"AdminAccessProtocolList.full.xml",
         MakeUpOfItems(DVL_MakeUpAdminAccessProtocolList, std::vector{FullProtocol(), AbsentProtocol()})},
    });
    // The buffer and length are valid in both calls, so the null command and the null array with a
    // count of 1 are what gives the argument error.
    char buffer[64];
    uint32_t length = 0;
    EXPECT_EQ(DVL_MakeUpDiagnosticCmd(nullptr, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpAdminAccessProtocolList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(DiagnosticFamily, RoundTripsAndCorpus) {
    const auto full = FullProtocol();
    auto back = Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>();
    ASSERT_EQ(DVL_ParseAdminAccessProtocol(MakeUp(DVL_MakeUpAdminAccessProtocol, full).c_str(), &back), DVL_OK);
    // The comparison covers the whole record, so the unterminated id and the reserved bytes must
    // come back too, not only the values a caller would look at.
    EXPECT_TRUE(SameBytes(back, full));
    auto command = Patterned<_DVL_DIAGNOSTIC_COMMAND>();
    ASSERT_EQ(DVL_ParseDiagnosticCmd(Made(Command("ping -c 3 <host>")).c_str(), &command), DVL_OK);
    EXPECT_EQ(Field(command.command), "ping -c 3 <host>");

    const std::string list = ReadFile(DataPath("corpus/AdminAccessProtocolList/http-and-https.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumAdminAccessProtocolList(list.c_str(), &count), DVL_OK);
    // This has to stop the test, because the count sizes the vector and items[1] is read further
    // down.
    ASSERT_EQ(count, 2u);
    std::vector<_DVL_ADMIN_ACCESS_PROTOCOL> items(count);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(DVL_ParseAdminAccessProtocolList(list.c_str(), i, &items[i]), DVL_OK);
    EXPECT_EQ(items[1].protocol, 1);
    EXPECT_EQ(items[1].portNo, 8443);
    const std::string made = Made(MakeUpOfItems(DVL_MakeUpAdminAccessProtocolList, items));
    for (uint32_t i = 0; i < count; ++i) {
        // The first read went into records the vector had zeroed, this one goes into a record of
        // 0xAB bytes. A byte the reader failed to write would be 0 in one and 0xAB in the other,
        // so equality also shows that it fills the record completely.
        auto item = Patterned<_DVL_ADMIN_ACCESS_PROTOCOL>();
        ASSERT_EQ(DVL_ParseAdminAccessProtocolList(made.c_str(), i, &item), DVL_OK);
        EXPECT_TRUE(SameBytes(item, items[i]));
    }
    auto diagnostic = Zeroed<_DVL_DIAGNOSTIC_COMMAND>();
    // Position 1 is the second command in the stored list, so this read also covers a command
    // index other than 0.
    ASSERT_EQ(DVL_ParseDiagnosticCmdList(ReadFile(DataPath("corpus/DiagnosticCommandList/ping.xml")).c_str(), 1,
                                         &diagnostic),
              DVL_OK);
    EXPECT_EQ(diagnostic.status, 1);
}
