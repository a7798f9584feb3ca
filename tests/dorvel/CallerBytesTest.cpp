// Dorvel reads only the caller's bytes and hands on only well-formed UTF-8:
// a text that ends inside a character, placed right before a page that
// cannot be read, is read up to its terminator and no further; bytes that are
// no character read as U+FFFD, from a text as from a file.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Dorvel.h"
#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

// A copy of a text whose terminator is the last readable byte: the page after
// it is mapped without access, so one byte read past the terminator faults.
class TextBeforeNoAccessPage {
public:
    explicit TextBeforeNoAccessPage(const std::string& text) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_ = (text.size() + 1 + page - 1) / page * page + page;
        void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        base_ = static_cast<char*>(map);
        char* guard = base_ + size_ - page;
        if (mprotect(guard, page, PROT_NONE) != 0) return;
        text_ = guard - (text.size() + 1);
        std::memcpy(text_, text.c_str(), text.size() + 1);
    }
    ~TextBeforeNoAccessPage() {
        if (base_ != nullptr) munmap(base_, size_);
    }
    TextBeforeNoAccessPage(const TextBeforeNoAccessPage&) = delete;
    TextBeforeNoAccessPage& operator=(const TextBeforeNoAccessPage&) = delete;

    const char* Text() const { return text_; }

private:
    char* base_ = nullptr;
    size_t size_ = 0;
    char* text_ = nullptr;
};

const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(CallerBytes, ATextEndingInsideACharacterIsReadOnlyToItsTerminator) {
    // The lone lead bytes of three- and four-byte characters, and a character
    // cut after two of its three bytes, each at the very end of an unclosed
    // element, in the three ways a document declares UTF-8.
    const char* const ends[] = {"\xE0", "\xEF", "\xF0", "\xF4", "\xE2\x82"};
    const char* const starts[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>",
                                  "\xEF\xBB\xBF"};
    for (const char* start : starts) {
        for (const char* end : ends) {
            SCOPED_TRACE(std::string(start) + " ... " + end);
            const TextBeforeNoAccessPage snmp(std::string(start) +
                                              "<SNMPv2c><notificationEnabled>true</notificationEnabled>"
                                              "<SNMPTrapReceiverList><SNMPTrapReceiver><id>" +
                                              end);
            ASSERT_NE(snmp.Text(), nullptr);
            // The receiver lacks its required elements: the read fails and
            // leaves the record alone.
            auto v2c = Patterned<_DVL_SNMP_V2C>();
            EXPECT_EQ(DVL_ParseSNMPv2c(snmp.Text(), &v2c), DVL_ERR_MISSING);
            EXPECT_TRUE(SameBytes(v2c, Patterned<_DVL_SNMP_V2C>()));

            const TextBeforeNoAccessPage ptz(std::string(start) +
                                             "<PTZChannel><id>1</id><enabled>true</enabled>"
                                             "<videoInputID>2</videoInputID><controlProtocol>" +
                                             end);
            ASSERT_NE(ptz.Text(), nullptr);
            auto channel = Patterned<_DVL_PTZ_CHANNEL>();
            EXPECT_EQ(DVL_ParsePTZChannel(ptz.Text(), &channel), DVL_OK);
            EXPECT_EQ(Field(channel.id), "1");
            EXPECT_EQ(Field(channel.videoInputID), "2");
            // Each byte of the cut character reads as one U+FFFD.
            std::string replaced;
            for (size_t i = 0; i < std::strlen(end); ++i) replaced += kReplacement;
            EXPECT_EQ(Field(channel.controlProtocol), replaced);
        }
    }
}

TEST(CallerBytes, BytesThatAreNoCharacterReadAsReplacementCharacters) {
    struct Case {
        const char* name;
        std::string sent;
        std::string read;
    } const cases[] = {
        {"well-formed text passes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
        {"a Latin-1 byte", "caf\xE9", "caf" + kReplacement},
        {"a stray continuation byte", "a\x80" "b", "a" + kReplacement + "b"},
        {"a cut character before a tag", "ab\xE2\x82", "ab" + kReplacement + kReplacement},
        {"an overlong encoding", "\xC0\xAF", kReplacement + kReplacement},
        {"a surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "<PTZChannel><id>1</id><enabled>true</enabled><videoInputID>" + c.sent +
                                 "</videoInputID></PTZChannel>";
        auto channel = Patterned<_DVL_PTZ_CHANNEL>();
        ASSERT_EQ(DVL_ParsePTZChannel(text.c_str(), &channel), DVL_OK);
        EXPECT_EQ(Field(channel.videoInputID), c.read);
    }
}

TEST(CallerBytes, AFilesBytesAreRepairedAsATextsAre) {
    char path[] = "/tmp/dorvel-utf8-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // A Latin-1 name, and a file that ends in a lone lead byte inside an
    // element the reader needs.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo><deviceName>Cam\xE9ra</deviceName>"
        "<deviceID>d</deviceID><model>m</model><serialNumber>s</serialNumber><macAddress>a</macAddress>"
        "<firmwareVersion>\xF4";
    {
        std::FILE* file = std::fopen(path, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Not well-formed (the last element is not closed): the loader refuses
    // it, having read no byte past the file's.
    auto info = Patterned<_DVL_DEVICE_INFO>();
    EXPECT_EQ(DVL_ParseDeviceInfoWithFile(path, &info), DVL_ERR_FILE_LOAD);

    {
        std::FILE* file = std::fopen(path, "wb");
        ASSERT_NE(file, nullptr);
        const std::string closed = text + "</firmwareVersion></DeviceInfo>";
        std::fwrite(closed.data(), 1, closed.size(), file);
        std::fclose(file);
    }
    ASSERT_EQ(DVL_ParseDeviceInfoWithFile(path, &info), DVL_OK);
    EXPECT_EQ(Field(info.deviceName), "Cam" + kReplacement + "ra");
    EXPECT_EQ(Field(info.firmwareVersion), kReplacement);
    std::remove(path);
}
