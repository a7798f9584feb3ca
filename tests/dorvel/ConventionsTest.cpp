// The rules every export shares: results for texts that are no document,
// caller records untouched on failure, bounded make-ups and ids, the file
// forms and null arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "DorvelTestSupport.h"
#include "Prerequisites.h"

using namespace dorvel_test;

namespace {

// A single-record reader with its record type erased, so one loop can run them all. The record is
// handed over as raw bytes: the caller must supply at least size bytes, and they must stand for
// the type that parse casts back to.
struct Parser {
    const char* name;
    const char* root;
    size_t size;
    std::function<int32_t(const char*, void*)> parse;
};

// R is deduced from the reader's own signature, so size and the cast inside the lambda can't
// disagree about the record type. The reader's middle argument is fixed at 0 for all calls made
// through the table.
template <class R>
Parser P(const char* name, const char* root, int32_t (*parse)(const char*, int32_t, R*)) {
    return {name, root, sizeof(R), [parse](const char* text, void* r) { return parse(text, 0, static_cast<R*>(r)); }};
}

std::vector<Parser> Parsers() {
    return {
        P("ResponseStatus", "ResponseStatus", DVL_ParseResponseStatus),
        P("DeviceInfo", "DeviceInfo", DVL_ParseDeviceInfoWithBuffer),
        P("DeviceStatus", "DeviceStatus", DVL_ParseDeviceStatus),
        P("Time", "Time", DVL_ParseTime),
        P("NTPServer", "NTPServer", DVL_ParseNtpServer),
        P("IPAddress", "IPAddress", DVL_ParseIpAddressWithBuffer),
        P("Discovery", "Discovery", DVL_ParseDiscovery),
        P("User", "User", DVL_ParseUser),
    };
}

// The list readers share plain signatures without a record type, so bare function pointers are
// enough here, unlike in Parser.
struct IdListReader {
    const char* name;
    const char* root;
    int32_t (*count)(const char*, uint32_t*);
    int32_t (*id)(const char*, int32_t, char*, uint32_t);
};

// Each name must end in "List": the ordering test cuts the last four characters to get the item
// element, so "UserList" yields "User".
const IdListReader kLists[] = {
    {"NTPServerList", "NTPServerList", DVL_GetNumNtpServers, DVL_GetIDNtpServers},
    {"NetworkInterfaceList", "NetworkInterfaceList", DVL_GetNumNetworkInterfaces, DVL_GetIDNetworkInterfaces},
    {"UserList", "UserList", DVL_GetNumUsers, DVL_GetIDUsers},
};

// None of the opened elements is closed. With root "User" and depth 2 the text is "<User><x><x>".
std::string Nested(const char* root, int depth) {
    std::string text = std::string("<") + root + ">";
    for (int i = 0; i < depth; ++i) text += "<x>";
    return text;
}

// Texts that must be refused for the given root. The fourth one appends an x to the expected name,
// giving for example "<Userx/>", so matching a mere prefix of the root is not enough. The last two
// do open with the right root and go past the depth and size limits instead.
std::vector<std::pair<std::string, std::string>> NotDocuments(const char* root) {
    return {
        {"empty", ""},
        {"not XML", "this is no document at all"},
        {"another root", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Other><id>1</id></Other>"},
        {"root in another case", std::string("<") + root + "x/>"},
        {"too deep", Nested(root, DVL_MAX_NESTING_DEPTH + 10)},
        {"too large", std::string("<") + root + ">" + std::string(DVL_MAX_DOCUMENT_BYTES, ' ')},
    };
}

// The process id keeps test processes that run at the same time from sharing a file.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "dorvel-" + std::to_string(getpid()) + "-" + name;
}

// Binary mode keeps the bytes as given, which the CRLF test relies on. ASSERT_NE needs a void
// function and on failure ends this helper, not the test that called it.
void WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace

// Runs every bad text through every single-record reader. The record is plain bytes set to 0xAB,
// so a reader that cleared it or stored defaults before finding the root would show up in the
// comparison.
TEST(Conventions, ATextThatIsNoDocumentGivesNoRootAndLeavesTheRecord) {
    for (const Parser& p : Parsers()) {
        for (const auto& [what, text] : NotDocuments(p.root)) {
            SCOPED_TRACE(std::string(p.name) + ": " + what);
            std::vector<unsigned char> record(p.size, 0xAB);
            EXPECT_EQ(p.parse(text.c_str(), record.data()), DVL_ERR_ROOT);
            EXPECT_EQ(record, std::vector<unsigned char>(p.size, 0xAB));
        }
        SCOPED_TRACE(p.name);
        std::vector<unsigned char> record(p.size, 0xAB);
        // A null text counts as a text without the root, while a null record is an argument error.
        // In the second call "<x/>" has the wrong root as well, so getting DVL_ERR_ARGUMENT shows
        // that the record pointer is judged first.
        EXPECT_EQ(p.parse(nullptr, record.data()), DVL_ERR_ROOT);
        EXPECT_EQ(p.parse("<x/>", nullptr), DVL_ERR_ARGUMENT);
    }
}

TEST(Conventions, ListFunctionsOnTextThatIsNoListGiveNoRootAndWriteNothing) {
    for (const IdListReader& l : kLists) {
        for (const auto& [what, text] : NotDocuments(l.root)) {
            SCOPED_TRACE(std::string(l.name) + ": " + what);
            // 77 and "keep" are marker values that none of the texts could produce, so any store
            // made before the failure is visible.
            uint32_t count = 77;
            char id[8] = "keep";
            EXPECT_EQ(l.count(text.c_str(), &count), DVL_ERR_ROOT);
            EXPECT_EQ(count, 77u);
            EXPECT_EQ(l.id(text.c_str(), 0, id, sizeof id), DVL_ERR_ROOT);
            EXPECT_STREQ(id, "keep");
        }
        SCOPED_TRACE(l.name);
        // As with the single records, a null output pointer is reported ahead of the wrong root of
        // "<x/>".
        EXPECT_EQ(l.count("<x/>", nullptr), DVL_ERR_ARGUMENT);
        EXPECT_EQ(l.id("<x/>", 0, nullptr, 8), DVL_ERR_ARGUMENT);
    }
}

TEST(Conventions, ListsAreCountedAndNamedInDocumentOrder) {
    for (const IdListReader& l : kLists) {
        SCOPED_TRACE(l.name);
        // Derives the item element from the list name: "NTPServerList" has 13 characters, so the
        // first 9 remain, "NTPServer".
        const std::string item = std::string(l.name).substr(0, std::string(l.name).size() - 4);
        auto list = [&](const std::string& items) {
            return std::string("<") + l.root + " version=\"1.0\">" + items + "</" + l.root + ">";
        };
        std::string items;
        // Seventeen items with ids 10 to 26, so the item at index i has id i + 10. One more than
        // sixteen is enough to pass the cap that record lists have.
        for (int i = 0; i < 17; ++i) items += "<" + item + "><id>" + std::to_string(i + 10) + "</id></" + item + ">";
        // The trailing element has an id of its own but another name. It must neither raise the
        // count to 18 nor be reachable by index.
        const std::string seventeen = list(items + "<Other><id>x</id></Other>");
        uint32_t count = 0;
        EXPECT_EQ(l.count(seventeen.c_str(), &count), DVL_OK);
        EXPECT_EQ(count, 17u);  // counting is not capped; only lists inside records are

        // Index 16 is the last of the seventeen items, and its id is 16 + 10 = 26.
        char id[32] = "";
        EXPECT_EQ(l.id(seventeen.c_str(), 16, id, sizeof id), DVL_OK);
        EXPECT_STREQ(id, "26");
        EXPECT_EQ(l.id(seventeen.c_str(), -5, id, sizeof id), DVL_OK);  // 0 or less: the first item
        EXPECT_STREQ(id, "10");
        // Puts the marker back, because the call before left "10" in the buffer. Index 17 is the
        // first one past the end; if items were not chosen by name, it would find the Other
        // element and return "x".
        strcpy(id, "keep");
        EXPECT_EQ(l.id(seventeen.c_str(), 17, id, sizeof id), DVL_ERR_MISSING);
        EXPECT_STREQ(id, "keep");

        const std::string empty = list("");
        // Starts from 5 so that the 0 must have been stored. A list without items is still a valid
        // list: counting succeeds, and asking for its first item is what fails.
        count = 5;
        EXPECT_EQ(l.count(empty.c_str(), &count), DVL_OK);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(l.id(empty.c_str(), 0, id, sizeof id), DVL_ERR_MISSING);

        // The first item has an empty id and the second has no id at all. The two differ: the
        // first succeeds without writing, the second gives DVL_ERR_NO_ID, which is also distinct
        // from the DVL_ERR_MISSING of an index past the end. The "keep" expected below is still
        // the marker copied in earlier, since no call since then wrote to the buffer.
        const std::string odd = list("<" + item + "><id/></" + item + "><" + item + "><name>n</name></" + item + ">");
        EXPECT_EQ(l.id(odd.c_str(), 0, id, sizeof id), DVL_OK);  // an empty id leaves the buffer
        EXPECT_STREQ(id, "keep");
        EXPECT_EQ(l.id(odd.c_str(), 1, id, sizeof id), DVL_ERR_NO_ID);
        EXPECT_STREQ(id, "keep");
    }
}

TEST(Conventions, AnIdThatDoesNotFitIsRefusedNotCut) {
    const char* users = "<UserList><User><id>12345678</id></User></UserList>";
    // Eight characters and their terminator need exactly 9 bytes. A capacity of 8 is one short,
    // and the check covers all nine bytes, so neither a cut id nor a stray terminator may be left
    // behind.
    char id[9];
    std::memset(id, '#', sizeof id);
    EXPECT_EQ(DVL_GetIDUsers(users, 0, id, 8), DVL_ERR_CAPACITY);
    EXPECT_EQ(std::string(id, sizeof id), std::string(9, '#'));
    EXPECT_EQ(DVL_GetIDUsers(users, 0, id, 0), DVL_ERR_CAPACITY);
    EXPECT_EQ(DVL_GetIDUsers(users, 0, id, 9), DVL_OK);
    EXPECT_STREQ(id, "12345678");
}

namespace {

// A make-up with its record already bound, leaving the buffer, its capacity and the length result
// to the caller.
struct NamedMakeUp {
    const char* name;
    std::function<int32_t(char*, uint32_t, uint32_t*)> call;
};

// These make-ups take their record by value, so the wrapper can pass a fresh zeroed one on each
// call. The same record gives the same text, which lets the test compare lengths across calls.
template <class R>
NamedMakeUp M(const char* name, int32_t (*makeUp)(R, char*, uint32_t, uint32_t*)) {
    return {name, [makeUp](char* b, uint32_t c, uint32_t* l) { return makeUp(Zeroed<R>(), b, c, l); }};
}

}  // namespace

TEST(Conventions, AMakeUpIsCopiedOnlyWhenItFitsTheCallersBuffer) {
    const NamedMakeUp calls[] = {
        M("DeviceInfo", DVL_MakeUpDeviceInfoToBuffer), M("Time", DVL_MakeUpTime), M("NTPServer", DVL_MakeUpNtpServer),
        M("IPAddress", DVL_MakeUpIpAddressToBuffer),   M("Discovery", DVL_MakeUpDiscovery), M("User", DVL_MakeUpUser),
    };
    for (const NamedMakeUp& m : calls) {
        SCOPED_TRACE(m.name);
        // A null buffer is accepted together with capacity 0, and the length is reported despite
        // the error. The length leaves out the terminator, so a caller has to allocate needed + 1
        // bytes.
        uint32_t needed = 0;
        EXPECT_EQ(m.call(nullptr, 0, &needed), DVL_ERR_CAPACITY);  // asks for the length
        ASSERT_GT(needed, 0u);

        // Room for the text, its terminator and 8 guard bytes. The guard must keep its '#' marks,
        // which shows that nothing is written past the stated capacity.
        std::string exact(needed + 1 + 8, '#');
        uint32_t length = 0;
        EXPECT_EQ(m.call(exact.data(), needed + 1, &length), DVL_OK);
        EXPECT_EQ(length, needed);
        EXPECT_EQ(exact[needed], '\0');
        EXPECT_EQ(exact.substr(needed + 1), std::string(8, '#'));

        // The capacity passed is needed, one byte short because of the terminator. The text is
        // then not copied in part: the first byte becomes the terminator, the other needed + 7
        // bytes stay, and the length is still reported so the caller can retry.
        std::string tight(needed + 8, '#');
        length = 0;
        EXPECT_EQ(m.call(tight.data(), needed, &length), DVL_ERR_CAPACITY);
        EXPECT_EQ(length, needed);
        EXPECT_EQ(tight[0], '\0');
        EXPECT_EQ(tight.substr(1), std::string(needed + 7, '#'));

        // The length pointer is required even when the buffer is large enough, and a null buffer
        // is refused once the capacity is not 0.
        EXPECT_EQ(m.call(exact.data(), needed + 1, nullptr), DVL_ERR_ARGUMENT);
        EXPECT_EQ(m.call(nullptr, 10, &length), DVL_ERR_ARGUMENT);
    }
}

TEST(Conventions, TheFileFormWritesTheBufferFormsText) {
    _DVL_DEVICE_INFO info = Zeroed<_DVL_DEVICE_INFO>();
    FillFull(info.deviceName);
    SetText(info.model, "VK-2040");
    // "NA" is what the reader stores for an absent optional text. The other optional texts stay
    // zeroed and must come back as zero bytes, not as "NA", so the comparison below tells an empty
    // text from an absent one.
    SetText(info.bootVersion, "NA");
    const std::string path = TempPath("deviceinfo.xml");
    ASSERT_EQ(DVL_MakeUpDeviceInfoToFile(info, path.c_str()), DVL_OK);
    EXPECT_EQ(ReadFile(path), MakeUp(DVL_MakeUpDeviceInfoToBuffer, info));

    // Starts from a patterned record rather than a zeroed one, so a field the reader failed to set
    // would differ from info.
    _DVL_DEVICE_INFO back = Patterned<_DVL_DEVICE_INFO>();
    EXPECT_EQ(DVL_ParseDeviceInfoWithFile(path.c_str(), &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, info));
    std::remove(path.c_str());

    _DVL_IP_ADDRESS address = Zeroed<_DVL_IP_ADDRESS>();
    ASSERT_EQ(DVL_MakeUpIpAddressToFile(address, path.c_str()), DVL_OK);
    EXPECT_EQ(ReadFile(path), MakeUp(DVL_MakeUpIpAddressToBuffer, address));
    std::remove(path.c_str());
}

TEST(Conventions, AFileThatCannotBeCreatedFailsAndCreatesNothing) {
    // The parent directory does not exist, so the file can't be opened. The stat call then
    // confirms that the make-up did not create the directory on the way.
    const std::string dir = TempPath("no-such-dir");
    const std::string path = dir + "/deviceinfo.xml";
    EXPECT_EQ(DVL_MakeUpDeviceInfoToFile(Zeroed<_DVL_DEVICE_INFO>(), path.c_str()), DVL_ERR_FILE_CREATE);
    EXPECT_EQ(DVL_MakeUpIpAddressToFile(Zeroed<_DVL_IP_ADDRESS>(), path.c_str()), DVL_ERR_FILE_CREATE);
    struct stat st {};
    EXPECT_NE(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(DVL_MakeUpIpAddressToFile(Zeroed<_DVL_IP_ADDRESS>(), nullptr), DVL_ERR_ARGUMENT);
    // A full device is a write failure, not a success.
    if (access("/dev/full", W_OK) != 0)
        VARKEL_GTEST_MISSING("a writable /dev/full");
    // Opening /dev/full works and writing to it fails for lack of space. With buffered output a
    // short text may fail only at the flush or close, so the result of those has to count too. The
    // code is the same as for a path that can't be created.
    EXPECT_EQ(DVL_MakeUpDeviceInfoToFile(Zeroed<_DVL_DEVICE_INFO>(), "/dev/full"), DVL_ERR_FILE_CREATE);
}

// The file forms report broken content differently from the text forms: an empty or too deep text
// gives DVL_ERR_ROOT when passed directly but DVL_ERR_FILE_LOAD when read from a file.
TEST(Conventions, AFileThatCannotBeLoadedGivesFileLoadAndLeavesTheRecord) {
    const std::string path = TempPath("load.xml");
    std::string deep = "<IPAddress>";
    for (int i = 0; i < 1000; ++i) deep += "<x>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"blank", "  \n"},
        {"not well-formed", "<IPAddress><ipAddress>1</IPAddress>"},
        {"too deep", deep},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        WriteText(path, text);
        auto address = Patterned<_DVL_IP_ADDRESS>();
        EXPECT_EQ(DVL_ParseIpAddressWithFile(path.c_str(), &address), DVL_ERR_FILE_LOAD);
        EXPECT_TRUE(SameBytes(address, Patterned<_DVL_IP_ADDRESS>()));
    }
    // With the file removed, the same path serves as a file that does not exist. The record check
    // further down covers this call and the null path together.
    std::remove(path.c_str());
    auto info = Patterned<_DVL_DEVICE_INFO>();
    EXPECT_EQ(DVL_ParseDeviceInfoWithFile(path.c_str(), &info), DVL_ERR_FILE_LOAD);
    EXPECT_EQ(DVL_ParseDeviceInfoWithFile(nullptr, &info), DVL_ERR_ARGUMENT);
    EXPECT_TRUE(SameBytes(info, Patterned<_DVL_DEVICE_INFO>()));

    // This file is well-formed and loads, so the failure moves on to the root check. The null
    // record is again reported before the wrong root.
    WriteText(path, "<?xml version=\"1.0\"?><Other/>");
    EXPECT_EQ(DVL_ParseDeviceStatusWithFile(path.c_str(), nullptr), DVL_ERR_ARGUMENT);
    auto status = Patterned<_DVL_DEVICE_STATUS>();
    EXPECT_EQ(DVL_ParseDeviceStatusWithFile(path.c_str(), &status), DVL_ERR_ROOT);
    std::remove(path.c_str());
}

TEST(Conventions, AFileReadsAsItsTextWhateverItsLineEnds) {
    const std::string lf = ReadFile(DataPath("corpus/DeviceStatus/sensors.xml"));
    std::string crlf;
    // Turns each line feed into a CR LF pair and copies the other characters as they are. XML
    // reads such a pair as one line feed, so both forms must fill the same record.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string path = TempPath("crlf.xml");
    WriteText(path, crlf);
    auto fromFile = Zeroed<_DVL_DEVICE_STATUS>();
    auto fromText = Zeroed<_DVL_DEVICE_STATUS>();
    EXPECT_EQ(DVL_ParseDeviceStatusWithFile(path.c_str(), &fromFile), DVL_OK);
    EXPECT_EQ(DVL_ParseDeviceStatus(lf.c_str(), 0, &fromText), DVL_OK);
    EXPECT_TRUE(SameBytes(fromFile, fromText));
    std::remove(path.c_str());
}

// The SNMP and QoS make-ups take their record by pointer: a null one writes
// nothing, the length included.
TEST(Conventions, MakeUpsTakingARecordPointerRefuseANullOne) {
    using Call = int32_t (*)(char*, uint32_t, uint32_t*);
    // The record types differ, so each function gets its own lambda with a null record. The
    // lambdas capture nothing and therefore convert to the plain function pointer type Call.
    const Call calls[] = {
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPv2c(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPAdvanced(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPTrapReceiver(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPUser(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPNotiFilter(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSNMPNotiReceiver(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpQos(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpQosCos(nullptr, b, c, l); },
        [](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpQosDscp(nullptr, b, c, l); },
    };
    for (const Call call : calls) {
        // The buffer and the length pointer are both valid here, so the null record is the sole
        // reason for the refusal.
        char buffer[8] = "keep";
        uint32_t length = 77;
        EXPECT_EQ(call(buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(length, 77u);
    }
}
