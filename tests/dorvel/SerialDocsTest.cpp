// SerialPort reader, make-up and list; the SerialCommand make-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Checks the serial port reader, its list functions and the make-ups for ports and commands. One
// table of element names and texts describes a complete port, and Port turns it into a document
// with at most one element changed or dropped, so a reader case differs from the complete document
// in a single place. The make-up test takes one structure through the zeroed, absent and full
// states and compares each text with its golden file. The corpus test then reads stored documents,
// writes them and reads them again.
struct Element {
    const char* name;
    const char* text;
};

// The texts must stay words the reader knows, since the complete document is checked for nonzero
// numbers. The spelling bdirectional is needed: bidirectional reads as 0.
const std::vector<Element> kPort = {
    {"id", "1"},          {"enabled", "true"},     {"serialPortType", "RS422"},
    {"duplexMode", "full"}, {"direction", "bdirectional"}, {"baudRate", "19200"},
    {"dataBits", "8"},    {"parityType", "odd"},   {"stopBits", "2"},
};

// The full port document with `replaced` given another text, or left out
// when `text` is null.
std::string Port(const std::string& replaced = "", const char* text = "") {
    std::string body;
    for (const Element& e : kPort) {
        // The default empty name equals no element, so Port() changes nothing.
        const char* value = replaced == e.name ? text : e.text;
        if (value != nullptr) body += std::string("<") + e.name + ">" + value + "</" + e.name + ">";
    }
    return Doc("SerialPort", body);
}

}  // namespace

TEST(SerialFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("SerialPort", DVL_ParseSerialPorts));
    // The list functions are handed over with both tag names, the list root and its entry.
    ExpectListRules({"SerialPortList", "SerialPort", DVL_GetNumSerialPorts, DVL_GetIDSerialPorts});
}

TEST(SerialPort, ReaderCases) {
    // A vector, because the cases for missing elements are appended in a loop further down.
    std::vector<ReaderCase<_DVL_SERIAL_PORT>> cases = {
        {"every element", Port(), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) {
             EXPECT_EQ(Field(r.id), "1");
             EXPECT_EQ(r.enabled, 1);
             // Words become their position in a list of known words, so RS422 gives 1 and odd
             // gives 2. An unknown word gives 0 and no error, which makes it look the same as the
             // first word.
             EXPECT_EQ(r.serialPortType, 1);
             EXPECT_EQ(r.duplexMode, 1);
             EXPECT_EQ(r.direction, 1);
             EXPECT_EQ(r.baudRate, 19200u);
             EXPECT_EQ(r.dataBits, 8u);
             EXPECT_EQ(r.parityType, 2);
             EXPECT_EQ(r.stopBits, 2);
         }},
        {"a capital letter matches no word", Port("parityType", "Odd"), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.parityType, 0); }},
        {"only the word as it is spelt gives bdirectional", Port("direction", "bidirectional"), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.direction, 0); }},
        {"1.5 stop bits", Port("stopBits", "1.5"), DVL_OK, [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.stopBits, 1); }},
        {"an odd switch word reads as 0", Port("enabled", "yes"), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.enabled, 0); }},
        {"empty elements read as 0", Port("serialPortType", ""), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.serialPortType, 0); }},
        {"a rate with a unit", Port("baudRate", "115200bps"), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.baudRate, 115200u); }},
        {"a rate past 32 bits saturates", Port("baudRate", "99999999999"), DVL_OK,
         [](const _DVL_SERIAL_PORT& r) { EXPECT_EQ(r.baudRate, 0xFFFFFFFFu); }},
    };
    // Every element is required.
    for (const Element& e : kPort) cases.push_back({e.name, Port(e.name, nullptr), DVL_ERR_MISSING, nullptr});
    RunCases<_DVL_SERIAL_PORT>(DVL_ParseSerialPorts, cases);
}

TEST(SerialFamily, GoldenMakeUps) {
    // The same structure is reused for the three states, so the full state below has to set all
    // nine fields again or an absent marker would remain in it.
    auto port = Zeroed<_DVL_SERIAL_PORT>();
    EXPECT_EQ(MakeUp(DVL_MakeUpSerialPorts, port), Golden("SerialPort.zeroed.xml"));
    SetText(port.id, "NA");
    port.enabled = port.serialPortType = port.duplexMode = port.direction = 0xFFFF;
    port.parityType = port.stopBits = 0xFFFF;
    // These two are 32 bits wide and take the longer all-ones marker.
    port.baudRate = port.dataBits = 0xFFFFFFFF;
    EXPECT_EQ(MakeUp(DVL_MakeUpSerialPorts, port), Golden("SerialPort.absent.xml"));
    FillFull(port.id);
    port.enabled = port.duplexMode = port.direction = 1;
    port.serialPortType = port.stopBits = 2;
    port.parityType = 4;
    // The two values lie on either side of the signed 32-bit limit, 2147483647 and 2147483648, so
    // a make-up that printed signed numbers would show a minus sign in the second.
    port.baudRate = 0x7FFFFFFF;
    port.dataBits = 0x80000000;
    EXPECT_EQ(MakeUp(DVL_MakeUpSerialPorts, port), Golden("SerialPort.full.xml"));
    // The capture copies the port in its full state and leaves the helper the three output
    // arguments to vary.
    ExpectBoundedMakeUp([port](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSerialPorts(port, b, c, l); });

    auto command = Zeroed<_DVL_SERIAL_COMMAND>();
    EXPECT_EQ(MakeUp(DVL_MakeUpSerailPortsCmd, command), Golden("SerialCommand.zeroed.xml"));
    SetText(command.chainNo, "NA");
    // The absent command is 255, not all ones; 0xFFFFFFFF belongs to the full state below.
    command.command = 255;
    EXPECT_EQ(MakeUp(DVL_MakeUpSerailPortsCmd, command), Golden("SerialCommand.absent.xml"));
    FillFull(command.chainNo);
    command.command = 0xFFFFFFFF;
    EXPECT_EQ(MakeUp(DVL_MakeUpSerailPortsCmd, command), Golden("SerialCommand.full.xml"));
    ExpectBoundedMakeUp(
        [command](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSerailPortsCmd(command, b, c, l); });
}

TEST(SerialCommand, TheCommandIsPlainLowerCaseHex) {
    auto command = Zeroed<_DVL_SERIAL_COMMAND>();
    SetText(command.chainNo, "3");
    // The value checks three things at once: no prefix, no leading zero and lower-case digits, so
    // 0x0A0B becomes a0b.
    command.command = 0x0A0B;
    EXPECT_EQ(MakeUp(DVL_MakeUpSerailPortsCmd, command),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<SerialCommand version=\"1.0\" "
              "xmlns=\"urn:psialliance-org\">\n<chainNo>3</chainNo>\n<command>a0b</command>\n</SerialCommand>");
}

TEST(SerialFamily, CorpusDocumentsReadAndRoundTrip) {
    const auto list = ReadFile(DataPath("corpus/SerialPortList/one-port.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumSerialPorts(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 1u);
    char id[20];
    ASSERT_EQ(DVL_GetIDSerialPorts(list.c_str(), 0, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "1");
    for (const char* file : {"corpus/SerialPort/rs485.xml", "corpus/SerialPort/rs232.xml"}) {
        SCOPED_TRACE(file);
        auto port = Zeroed<_DVL_SERIAL_PORT>();
        ASSERT_EQ(DVL_ParseSerialPorts(ReadFile(DataPath(file)).c_str(), 0, &port), DVL_OK);
        // Patterned makes the comparison below depend on the reader setting the whole structure,
        // not on bytes that were already zero.
        auto back = Patterned<_DVL_SERIAL_PORT>();
        ASSERT_EQ(DVL_ParseSerialPorts(MakeUp(DVL_MakeUpSerialPorts, port).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, port));
    }
    // The port in the loop is gone after each pass, so the document is read again to check single
    // values.
    auto port = Zeroed<_DVL_SERIAL_PORT>();
    ASSERT_EQ(DVL_ParseSerialPorts(ReadFile(DataPath("corpus/SerialPort/rs232.xml")).c_str(), 0, &port), DVL_OK);
    EXPECT_EQ(port.baudRate, 115200u);
    EXPECT_EQ(port.stopBits, 1);
    EXPECT_EQ(port.enabled, 0);
}
