// Every reader against replies as cameras send them: later lines win, keys
// compare with case and words without (unless exact), inverted booleans,
// missing required keys, item lines with too few fields or a bad index.
#include "CgiTestSupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>

using namespace cgitest;

namespace {

// Sixty distinct maxima, largest first.
std::string SixtyValues()
{
    // Largest first on purpose: a reader that cut the list before sorting would keep 60, 59 and so
    // on, while one that sorts first keeps 1, 2, 3.
    std::string list = "sensUpMaxListCount=60\n";
    for (int v = 60; v >= 1; --v)
        list += std::to_string(v) + (v > 1 ? ";" : "\n");
    return list;
}

} // namespace

// Tests install a reply with Answer, then call a getter through the fixture's handle. Output
// variables are filled with a marker beforehand, so a check can tell a value that was written from
// one the reader left alone.
class Readers : public CgiFixture {
protected:
    // The service answers exactly `body` (status 200).
    void Answer(const char* page, const char* service, std::string body)
    {
        // The service is registered with no keys of its own, so a value that a reader finds must
        // come from the override's body.
        Cgi().Set(page, service, {});
        SimCgiStore::Override o;
        o.body = std::move(body);
        // A later Answer for the same service replaces the earlier body; the tests rely on this to
        // feed one reader several replies in turn.
        Cgi().SetOverride(page, service, o);
    }
};

// Table of replies for the network getters. Which words mean on and which keys are required differ
// from service to service, so a rule seen in one row must not be carried over to another reader.
TEST_F(Readers, NetworkServices)
{
    struct Case {
        const char* name;
        const char* service;
        std::string body;
        std::function<void()> check;
    };
    // Forty characters, longer than hostName can hold, to force the cut checked below.
    const std::string longHost(40, 'h');
    const Case cases[] = {
        {"rs485 number prefix", "rs485", "address=12abc\r\nprotocol=Pelco-D\r\n",
         [&] {
             // The number ends at the first character that is not a digit, so 12abc gives 12. The
             // CR before the LF must not end up in the protocol text.
             int32_t address = 0;
             char protocol[VARKEL_RS485_PROTOCOL_SIZE];
             EXPECT_EQ(VARKEL_GetRS485Info(handle, &address, protocol), VARKEL_SUCCESS);
             EXPECT_EQ(address, 12);
             EXPECT_STREQ(protocol, "Pelco-D");
         }},
        {"rs485 empty protocol", "rs485", "address=1\nprotocol=\n",
         [&] {
             // An empty protocol counts as missing here. The address line is good, yet 77 must
             // survive: outputs are written once both values are known to be there.
             int32_t address = 77;
             char protocol[VARKEL_RS485_PROTOCOL_SIZE] = "keep";
             EXPECT_EQ(VARKEL_GetRS485Info(handle, &address, protocol), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(address, 77);
             EXPECT_STREQ(protocol, "keep");
         }},
        {"ddns optional texts absent, capitals", "ddns",
         "enabled=FALSE\nservices=NO-IP.COM\nhostName=" + longHost + "\nuserName=u\nupdatePeriod=600\n",
         [&] {
             // The x fill makes the absent password and hashCode visible: they must be emptied by
             // the reader, not just left as they were.
             ST_VARKEL_DDNS_INFO d;
             std::memset(&d, 'x', sizeof d);
             EXPECT_EQ(VARKEL_GetDDNS(handle, &d), VARKEL_SUCCESS);
             EXPECT_EQ(d.enabled, 0);
             EXPECT_EQ(d.services, 3);
             // 40 characters are cut to 31, which leaves room for the terminator.
             EXPECT_EQ(std::string(d.hostName), std::string(31, 'h'));
             EXPECT_STREQ(d.userName, "u");
             EXPECT_STREQ(d.password, "");
             EXPECT_STREQ(d.hashCode, "");
             EXPECT_EQ(d.updatePeriod, 600);
         }},
        {"ddns yes is on, unknown service kept", "ddns",
         "enabled=no\rservices=example.net\rhostName=h\ruserName=u\rpassword=pw\rhashCode=x\rupdatePeriod=60\r",
         [&] {
             ST_VARKEL_DDNS_INFO d{};
             // A service name the reader does not know leaves this 2 in place and does not fail
             // the call.
             d.services = 2;
             EXPECT_EQ(VARKEL_GetDDNS(handle, &d), VARKEL_SUCCESS);
             // The switch is inverted in effect: the word false turns it off, and another word,
             // even no, reads as on. The reply also ends its lines with a bare CR.
             EXPECT_EQ(d.enabled, 1);
             EXPECT_EQ(d.services, 2);
             EXPECT_STREQ(d.password, "pw");
         }},
        {"ddns without period", "ddns", "enabled=true\nservices=dyndns.org\nhostName=h\nuserName=u\n",
         [&] {
             ST_VARKEL_DDNS_INFO d;
             std::memset(&d, 'x', sizeof d);
             // Four of the keys are present, but updatePeriod is required. Comparing with a copy
             // of the whole struct shows that nothing was written before the failure was noticed.
             const ST_VARKEL_DDNS_INFO before = d;
             EXPECT_EQ(VARKEL_GetDDNS(handle, &d), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
         }},
        {"pppoe first line wins", "pppoe", "userName=first\nuserName=second\n",
         [&] {
             // The opposite of the defog reader, where the later of two equal keys counts.
             char name[VARKEL_PPPOE_USER_NAME_SIZE];
             EXPECT_EQ(VARKEL_GetPPPoE(handle, name), VARKEL_SUCCESS);
             EXPECT_STREQ(name, "first");
         }},
        {"pppoe empty name", "pppoe", "userName=\nother=1\n",
         [&] {
             // Having the key is enough here: an empty value succeeds and clears the caller's
             // text, unlike the empty rs485 protocol, which fails.
             char name[VARKEL_PPPOE_USER_NAME_SIZE] = "keep";
             EXPECT_EQ(VARKEL_GetPPPoE(handle, name), VARKEL_SUCCESS);
             EXPECT_STREQ(name, "");
         }},
        {"pppoe no name", "pppoe", "username=x\n",
         [&] {
             // The key is userName; username differs in case and therefore does not match.
             char name[VARKEL_PPPOE_USER_NAME_SIZE] = "keep";
             EXPECT_EQ(VARKEL_GetPPPoE(handle, name), VARKEL_NOT_SUPPORTED);
             EXPECT_STREQ(name, "keep");
         }},
        {"snmp TRUE and yes, no address", "snmp", "enabled=TRUE\ncst_enabled=yes\n",
         [&] {
             // Both flags start at 7, a value no boolean gives, so the 0 for trap must have been
             // written.
             int32_t on = 7, trap = 7;
             char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE] = "keep";
             EXPECT_EQ(VARKEL_GetSNMP(handle, &on, &trap, address), VARKEL_SUCCESS);
             EXPECT_EQ(on, 1);
             // For this service just the word true, in either case, is on, so yes reads 0. The
             // ddns reader would take the same word as 1.
             EXPECT_EQ(trap, 0);
             EXPECT_STREQ(address, "");
         }},
        {"snmp address cut to its buffer", "snmp", "enabled=false\ncst_enabled=true\ncst_ipAddress=192.168.100.200:162\n",
         [&] {
             int32_t on = 7, trap = 7;
             // Four spare bytes behind the documented size hold # marks that expose a write past
             // the end.
             char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE + 4];
             std::memset(address, '#', sizeof address);
             EXPECT_EQ(VARKEL_GetSNMP(handle, &on, &trap, address), VARKEL_SUCCESS);
             // The value has 19 characters; the first 15 are kept and the port is lost with the
             // rest.
             EXPECT_EQ(std::string(address), "192.168.100.200");
             EXPECT_EQ(address[VARKEL_SNMP_TRAP_ADDRESS_SIZE], '#');
         }},
        {"blank or capital before the key", "snmp", " enabled=true\nEnabled=true\ncst_enabled=true\n",
         [&] {
             // Neither the line with a leading blank nor the one with a capital matches enabled.
             // The good cst_enabled line cannot make up for the missing key, so the call fails and
             // on stays 7.
             int32_t on = 7, trap = 7;
             char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE];
             EXPECT_EQ(VARKEL_GetSNMP(handle, &on, &trap, address), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(on, 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply has to be in place before the check runs, since the lambda calls the getter at
        // once. The cases share one camera and one handle.
        Answer("custom", c.service, c.body);
        c.check();
    }
}

// Table for the picture and stream getters of the custom page, from single words to lists and item
// lines.
TEST_F(Readers, ImageAndStreamSettings)
{
    struct Case {
        const char* name;
        const char* service;
        std::string body;
        std::function<void()> check;
    };
    // Shared check for getters with one int32_t output. Failing cases pass -9 as the expected
    // value, which proves that the output was not touched.
    auto level = [&](VARKEL_RESULT (*get)(void*, int32_t*), VARKEL_RESULT expected, int32_t value) {
        int32_t out = -9;
        EXPECT_EQ(get(handle, &out), expected);
        EXPECT_EQ(out, value);
    };
    // Words are matched exactly for defog and image size, so Low and 2m fail where low and 3M
    // succeed. The night-only switch knows ON as 1 and reads true as 0 without failing. For
    // strength, a leading blank is skipped and the number stops at the x, giving -12.
    const Case cases[] = {
        {"defog exact", "deFog", "type=Low\n", [&] { level(VARKEL_GetDefog, VARKEL_NOT_SUPPORTED, -9); }},
        {"defog later line wins", "deFog", "type=off\r\ntype=low\r\n", [&] { level(VARKEL_GetDefog, VARKEL_SUCCESS, 1); }},
        {"image size exact", "resChange", "imageSize=2m\n",
         [&] { level(VARKEL_GetResolutionChange, VARKEL_NOT_SUPPORTED, -9); }},
        {"image size", "resChange", "imageSize=3M\n", [&] { level(VARKEL_GetResolutionChange, VARKEL_SUCCESS, 1); }},
        {"gain manual", "agcCtrl", "type=manual\n", [&] { level(VARKEL_GetAutoGainCtrl, VARKEL_SUCCESS, 4); }},
        {"night only ON", "strobeNightOnly", "nightOnlyOnOff=ON\n",
         [&] { level(VARKEL_GetStrobeNightOnly, VARKEL_SUCCESS, 1); }},
        {"night only true", "strobeNightOnly", "nightOnlyOnOff=true\n",
         [&] { level(VARKEL_GetStrobeNightOnly, VARKEL_SUCCESS, 0); }},
        {"strength", "strobeStrength", "strength= -12x\n", [&] { level(VARKEL_GetStrobeStrength, VARKEL_SUCCESS, -12); }},
        {"video output", "videoOutput", "enabled=off\noutputFormat=ntsc\n",
         [&] {
             int32_t on = 9, pal = 9;
             EXPECT_EQ(VARKEL_GetVideoOutput(handle, &on, &pal), VARKEL_SUCCESS);
             // The word off does not switch it off: the reader looks for false, and another word
             // gives 1.
             EXPECT_EQ(on, 1);
             EXPECT_EQ(pal, 0);
         }},
        {"video output SECAM", "videoOutput", "enabled=False\noutputFormat=SECAM\n",
         [&] {
             int32_t on = 9, pal = 9;
             EXPECT_EQ(VARKEL_GetVideoOutput(handle, &on, &pal), VARKEL_SUCCESS);
             EXPECT_EQ(on, 0);
             // Formats other than NTSC read as PAL, so SECAM gives 1 rather than an error.
             EXPECT_EQ(pal, 1);
         }},
        {"record TRUE, unknown type kept", "ppRecord", "record=TRUE\ntype=Video\n",
         [&] {
             // The 9 in type survives an unknown word while record is still updated and the call
             // succeeds.
             int32_t record = 9, type = 9;
             EXPECT_EQ(VARKEL_GetPrePostRecord(handle, &record, &type), VARKEL_SUCCESS);
             EXPECT_EQ(record, 1);
             EXPECT_EQ(type, 9);
         }},
        {"sensor-up off is on", "sensupInfo", "enabled=off\nmaxValue=32\n",
         [&] {
             // This output is a single byte, not an int32_t as in the other switches. The word off
             // gives 1 here too; the next case shows that FALSE gives 0.
             uint8_t on = 9;
             int32_t max = 0;
             EXPECT_EQ(VARKEL_GetSensorUpInfo(handle, &on, &max), VARKEL_SUCCESS);
             EXPECT_EQ(on, 1);
             EXPECT_EQ(max, 32);
         }},
        {"sensor-up FALSE", "sensupInfo", "enabled=FALSE\nmaxValue=32\n",
         [&] {
             uint8_t on = 9;
             int32_t max = 0;
             EXPECT_EQ(VARKEL_GetSensorUpInfo(handle, &on, &max), VARKEL_SUCCESS);
             EXPECT_EQ(on, 0);
         }},
        {"sensor-up list sorted, once each", "sensupMaxList", "sensUpMaxListCount=4\n30;10;;30;20\n",
         [&] {
             // The announced 4 is not what comes back. From 30;10;;30;20 the empty field is
             // skipped, the second 30 dropped and the rest sorted, leaving 10, 20, 30 and a count
             // of 3.
             int32_t count = 0;
             int32_t values[VARKEL_SENSOR_UP_MAX_VALUES] = {};
             EXPECT_EQ(VARKEL_GetSensorUpMaxList(handle, &count, values), VARKEL_SUCCESS);
             EXPECT_EQ(count, 3);
             EXPECT_EQ(values[0], 10);
             EXPECT_EQ(values[1], 20);
             EXPECT_EQ(values[2], 30);
         }},
        {"sensor-up list: the last other line", "sensupMaxList", "sensUpMaxListCount=2\n1;2\n8;4\n",
         [&] {
             // The later list line replaces the earlier one instead of adding to it: 8;4 is kept
             // and sorted to 4, 8, and nothing of 1;2 remains.
             int32_t count = 0;
             int32_t values[VARKEL_SENSOR_UP_MAX_VALUES] = {};
             EXPECT_EQ(VARKEL_GetSensorUpMaxList(handle, &count, values), VARKEL_SUCCESS);
             EXPECT_EQ(count, 2);
             EXPECT_EQ(values[0], 4);
             EXPECT_EQ(values[1], 8);
         }},
        {"sensor-up list capped, smallest first", "sensupMaxList", SixtyValues(),
         [&] {
             int32_t count = 0;
             // Four extra slots set to -1 lie behind the largest allowed list, so a reader that
             // ignored the cap would overwrite the first of them.
             int32_t values[VARKEL_SENSOR_UP_MAX_VALUES + 4];
             std::fill(std::begin(values), std::end(values), -1);
             EXPECT_EQ(VARKEL_GetSensorUpMaxList(handle, &count, values), VARKEL_SUCCESS);
             EXPECT_EQ(count, VARKEL_SENSOR_UP_MAX_VALUES);
             // Starting at 1 proves that sorting comes before the cut.
             for (int32_t i = 0; i < VARKEL_SENSOR_UP_MAX_VALUES; ++i)
                 EXPECT_EQ(values[i], i + 1);
             EXPECT_EQ(values[VARKEL_SENSOR_UP_MAX_VALUES], -1);
         }},
        {"sensor-up list without count", "sensupMaxList", "1;2;3\n",
         [&] {
             // The list line is fine by itself, but the count line is required even though its
             // number does not decide the count returned.
             int32_t count = -1;
             int32_t values[VARKEL_SENSOR_UP_MAX_VALUES] = {};
             EXPECT_EQ(VARKEL_GetSensorUpMaxList(handle, &count, values), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(count, -1);
         }},
        {"i-frame partial", "Iframe", "iFrameInterval2=15\n",
         [&] {
             // One of the four keys is enough for success; outputs without a line keep their -1.
             int32_t a = -1, b = -1, c = -1, d = -1;
             EXPECT_EQ(VARKEL_GetIFrameItv(handle, &a, &b, &c, &d), VARKEL_SUCCESS);
             EXPECT_EQ(a, -1);
             EXPECT_EQ(b, -1);
             EXPECT_EQ(c, 15);
             EXPECT_EQ(d, -1);
         }},
        {"i-frame only the third output", "Iframe",
         "iFrameInterval0=1\niFrameInterval1=2\niFrameInterval2=3\niFrameInterval3=4\n",
         [&] {
             // Null outputs are skipped, so a caller can ask for one interval. Keys count from 0,
             // so the third output takes iFrameInterval2.
             int32_t c = -1;
             EXPECT_EQ(VARKEL_GetIFrameItv(handle, nullptr, nullptr, &c, nullptr), VARKEL_SUCCESS);
             EXPECT_EQ(c, 3);
         }},
        {"i-frame none", "Iframe", "iFrameInterval4=15\n",
         [&] {
             // Key 4 lies past the four known ones, 0 to 3. One variable can serve as all four
             // outputs because this case checks just the result.
             int32_t a = -1;
             EXPECT_EQ(VARKEL_GetIFrameItv(handle, &a, &a, &a, &a), VARKEL_NOT_SUPPORTED);
         }},
        {"channels without mode", "multichannels", "channelCount=4\n",
         [&] {
             // The mode is not handed back, yet its line is required before the count is reported.
             int32_t n = -1;
             EXPECT_EQ(VARKEL_GetMultiChannelCount(handle, &n), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(n, -1);
         }},
        {"channels", "multichannels", "channelCount=4\nmode=all\n",
         [&] {
             int32_t n = -1;
             EXPECT_EQ(VARKEL_GetMultiChannelCount(handle, &n), VARKEL_SUCCESS);
             EXPECT_EQ(n, 4);
             // A null output is accepted and the result is still success, unlike the resolution
             // getters, which report a null argument.
             EXPECT_EQ(VARKEL_GetMultiChannelCount(handle, nullptr), VARKEL_SUCCESS);
         }},
        {"regions of interest", "streamRoi",
         "streamingCount=3\n0;true;0;0;1920;1080\n1;false;10;20;640\n2;true;1;2\n10;true;9;9;9;9\n",
         [&] {
             ST_VARKEL_STREAM_ROI_LIST_INFO l;
             std::memset(&l, 0x55, sizeof l);
             EXPECT_EQ(VARKEL_GetStreamROI(handle, &l), VARKEL_SUCCESS);
             EXPECT_EQ(l.streamingCount, 3);
             // Five fields are enough for entry 1, whose missing height becomes 0. The line with
             // index 10 is ignored.
             const ST_VARKEL_STREAM_ROI_INFO expected[3] = {
                 {0, 1, 0, 0, 1920, 1080}, {1, 0, 10, 20, 640, 0}, {2, 0, 0, 0, 0, 0}};
             EXPECT_EQ(std::memcmp(l.roi, expected, sizeof expected), 0);
         }},
        {"region of interest: empty field skipped", "streamRoi", "streamingCount=1\n0;true;;5;6;7;8\n",
         [&] {
             ST_VARKEL_STREAM_ROI_LIST_INFO l{};
             EXPECT_EQ(VARKEL_GetStreamROI(handle, &l), VARKEL_SUCCESS);
             // Empty fields are dropped before positions are counted, so 5 becomes startX and 8
             // the height. Counting the gap would give startX 0 and height 7.
             EXPECT_EQ(l.roi[0].startX, 5);
             EXPECT_EQ(l.roi[0].height, 8);
         }},
        {"regions of interest without count", "streamRoi", "0;true;1;2;3;4\n",
         [&] {
             // Without streamingCount the whole struct stays as it was, item line included. The
             // digital input reader differs: it stores its entries even when the read fails.
             ST_VARKEL_STREAM_ROI_LIST_INFO l;
             std::memset(&l, 0x55, sizeof l);
             const ST_VARKEL_STREAM_ROI_LIST_INFO before = l;
             EXPECT_EQ(VARKEL_GetStreamROI(handle, &l), VARKEL_NOT_SUPPORTED);
             EXPECT_EQ(std::memcmp(&l, &before, sizeof l), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overrides its own service before its check, so cases do not depend on their
        // order in the table.
        Answer("custom", c.service, c.body);
        c.check();
    }
}

// Item lines are filed by the index in their first field, not by their position in the reply.
TEST_F(Readers, DigitalInputsAndOutputs)
{
    ST_VARKEL_DIGITAL_INPUT_LIST_INFO in;
    // Untouched integers read 0x11111111 after this fill, which is how skipped slots are
    // recognised below.
    std::memset(&in, 0x11, sizeof in);
    // The total does not limit the entries: index 3 is stored although total is 2. Indexes 7 and
    // -1 are outside the array and their lines are dropped.
    Answer("custom", "digitalInputs", "total=2\r\n0;true;NO\r\n1;false;nc\r\n7;true;NO\r\n3;true\r\n-1;true;NO\r\n");
    EXPECT_EQ(VARKEL_GetDigitalInput(handle, &in), VARKEL_SUCCESS);
    EXPECT_EQ(in.total, 2);
    // Fields are index, enabled and active, where NO gives 1 and NC gives 0 in either case.
    const ST_VARKEL_DIGITAL_INPUT_INFO i0{0, 1, 1}, i1{1, 0, 0}, i3{3, 1, 0};
    EXPECT_EQ(std::memcmp(&in.inputs[0], &i0, sizeof i0), 0);
    EXPECT_EQ(std::memcmp(&in.inputs[1], &i1, sizeof i1), 0);
    EXPECT_EQ(std::memcmp(&in.inputs[3], &i3, sizeof i3), 0) << "a missing active reads NC";
    EXPECT_EQ(in.inputs[2].id, 0x11111111);
    EXPECT_EQ(in.inputs[4].id, 0x11111111);

    // Without its total line the entries still update, but the read fails.
    Answer("custom", "digitalInputs", "4;true;no\n");
    EXPECT_EQ(VARKEL_GetDigitalInput(handle, &in), VARKEL_NOT_SUPPORTED);
    // The entry held the fill value before, so this 1 comes from the reply of the failed read.
    EXPECT_EQ(in.inputs[4].active, 1);

    ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO out;
    std::memset(&out, 0x22, sizeof out);
    // Three fields are the least an output line needs. In the last line the empty fields vanish,
    // leaving 4, false, NC and 30.
    Answer("custom", "digitalOutputs", "total=5\n0;true\n2;TRUE;No\n4;;false;NC;;30\n");
    EXPECT_EQ(VARKEL_GetDigitalOutput(handle, &out), VARKEL_SUCCESS);
    EXPECT_EQ(out.total, 5);
    EXPECT_EQ(out.outputs[0].id, 0x22222222) << "two fields are too few";
    const ST_VARKEL_DIGITAL_OUTPUT_INFO o2{2, 1, 1, 0}, o4{4, 0, 0, 30};
    EXPECT_EQ(std::memcmp(&out.outputs[2], &o2, sizeof o2), 0);
    EXPECT_EQ(std::memcmp(&out.outputs[4], &o4, sizeof o4), 0);
}

TEST_F(Readers, ThermalControls)
{
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO v;
    std::memset(&v, 0x33, sizeof v);
    // A single known key makes the read succeed; the fields without a line take their defaults.
    Answer("thermal", "vidControlAdv", "vidColor=Rainbow\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlValue(handle, &v), VARKEL_SUCCESS);
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO expected = CThermalInfo::DefaultCtrlValue();
    expected.palette = 2;
    // The whole struct is compared, so a field still holding the 0x33 fill would fail the test.
    EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0);

    Answer("thermal", "vidControlAdv", "vidColor=Purple\nsysNuc=5MIN\nvidBr=5\nvidBr=7\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlValue(handle, &v), VARKEL_SUCCESS);
    // An unknown colour gives 0, not the 2 that v still held from the previous read.
    EXPECT_EQ(v.palette, 0);
    EXPECT_EQ(v.nucTime, 6);
    // Of two vidBr lines the later one counts.
    EXPECT_EQ(v.brightness, 7);

    std::memset(&v, 0x33, sizeof v);
    // Both keys differ from the known ones in case, so no known key is left and the read fails
    // without writing the defaults.
    Answer("thermal", "vidControlAdv", "sysnuc=5min\nVidColor=Iron\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlValue(handle, &v), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(v.palette, 0x33333333);

    ST_VARKEL_THERMAL_CTRL_INFO info;
    std::memset(&info, 0x44, sizeof info);
    // The size field belongs to the caller and must come through the read unchanged.
    info.size = 55;
    Answer("thermal", "vidControlAdvInfo", "thermalVersion=" + std::string(36, '7') + "1_2\nApiEnabled=5\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_SUCCESS);
    EXPECT_EQ(info.size, 55);
    EXPECT_EQ(std::string(info.thermalVersion), std::string(31, '7'));
    // ApiEnabled is a bit mask spread over 19 flags. The 5 is binary 101, so flags 0 and 2 are set
    // and the rest must be cleared of their 0x44 fill.
    for (int bit = 0; bit < 19; ++bit)
        EXPECT_EQ(info.apiEnabled[bit], bit == 0 || bit == 2 ? 1 : 0) << bit;
    // 524288 is 2 to the power 19, one past the last flag, number 18. The underscores of the
    // version become dots.
    Answer("thermal", "vidControlAdvInfo", "thermalVersion=1_2_3\nApiEnabled=524288\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.thermalVersion, "1.2.3");
    EXPECT_EQ(info.apiEnabled[18], 0) << "bit 19 is dropped";
    // The version alone is not enough; ApiEnabled is required as well.
    Answer("thermal", "vidControlAdvInfo", "thermalVersion=1_2_3\n");
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_NOT_SUPPORTED);

    ST_VARKEL_THERMAL_CORRECT_INFO c{};
    Answer("thermal", "correctionInfo",
           "enabled=True\nemissivity=0.95\ntransmission=1\natmosphere=-3.5\nzeroOffset=1e1\ndistCorrection=7\n");
    EXPECT_EQ(VARKEL_GetThermalCorrectInfo(handle, &c), VARKEL_SUCCESS);
    EXPECT_EQ(c.enabled, 1);
    EXPECT_FLOAT_EQ(c.emissivity, 0.95f);
    EXPECT_FLOAT_EQ(c.atmosphere, -3.5f);
    // Exponents are understood: 1e1 reads as 10.
    EXPECT_FLOAT_EQ(c.zeroOffset, 10.0f);
    EXPECT_EQ(c.distCorrection, 7);
    Answer("thermal", "correctionInfo", "enabled=true\nemissivity=0.95\ntransmission=1\natmosphere=1\nzeroOffset=1\n");
    // The reply lacks distCorrection, so this marker must outlast the failed read.
    c.distCorrection = 99;
    EXPECT_EQ(VARKEL_GetThermalCorrectInfo(handle, &c), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(c.distCorrection, 99);
}

// Covers three readers in turn: the alarm for the whole picture, the region list and the measured
// temperatures.
TEST_F(Readers, ThermalAlarmRegionsAndTemperatures)
{
    ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO a{};
    a.mode = 2;
    Answer("thermal", "vidControlAdv",
           "alarmFullEnabled=TRUE\nalarmFullMode=Centre\nalarmFullTemperature=36.6\nalarmFullStartDelay=5\n"
           "alarmFullStopDelay=9\nalarmFullCondition=1\n");
    EXPECT_EQ(VARKEL_GetThermalEntireRegionAlarm(handle, &a), VARKEL_SUCCESS);
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.mode, 2) << "an unknown mode word keeps the caller's";
    EXPECT_FLOAT_EQ(a.temperature, 36.6f);
    EXPECT_EQ(a.startDelay, 5);
    EXPECT_EQ(a.stopDelay, 9);
    // alarmFullStopDelay is missing, which fails the read although the other five lines are there.
    Answer("thermal", "vidControlAdv",
           "alarmFullEnabled=true\nalarmFullMode=Avg\nalarmFullTemperature=1\nalarmFullStartDelay=1\nalarmFullCondition=0\n");
    EXPECT_EQ(VARKEL_GetThermalEntireRegionAlarm(handle, &a), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(a.mode, 2);

    ST_VARKEL_THERMAL_REGION_LIST_INFO r;
    std::memset(&r, 0x66, sizeof r);
    // Region lines need 11 fields. Region 1 has just that many, so its missing twelfth reads 0;
    // region 3 has 13 and the extra one is ignored. Index 10 is out of range despite its 12
    // fields.
    Answer("thermal", "regionAdvInfo",
           "total=3\n1;true;1;2;3;4;false;Hot;25.5;6;7\n2;true;1;2;3;4;true;Min;25.5;6\n"
           "10;true;1;2;3;4;true;Min;25.5;6;7;1\n3;TRUE;5;6;7;8;TRUE;avg;-4;1;2;1;extra\n");
    EXPECT_EQ(VARKEL_GetThermalRegionInfo(handle, &r), VARKEL_SUCCESS);
    EXPECT_EQ(r.total, 3);
    const ST_VARKEL_THERMAL_REGION_INFO r1{1, 1, 1, 2, 3, 4, 0, 3, 25.5f, 6, 7, 0};
    const ST_VARKEL_THERMAL_REGION_INFO r3{3, 1, 5, 6, 7, 8, 1, 1, -4.0f, 1, 2, 1};
    EXPECT_EQ(std::memcmp(&r.regions[1], &r1, sizeof r1), 0);
    EXPECT_EQ(std::memcmp(&r.regions[3], &r3, sizeof r3), 0);
    EXPECT_EQ(r.regions[2].id, 0x66666666) << "ten fields are too few";

    ST_VARKEL_THERMAL_REGION_TEMP_INFO t;
    std::memset(&t, 0x77, sizeof t);
    // The lines for the whole picture, without the average. It is left out so that the first read
    // fails and the second, with it added, succeeds.
    const std::string whole = "full_alarm_status=1\nmin_temp_pt_x=1\nmin_temp_pt_y=2\nmax_temp_pt_x=3\nmax_temp_pt_y=4\n"
                              "center_temp_value=30.5\nmin_temp_value=20\nmax_temp_value=40\n";
    // Region 0 has the full nine fields, region 1 reports NA, region 2 has one field too few and
    // region 3 has eight once its empty field is skipped.
    const std::string regions = "region0_temp_value=0;1;5;6;7;8;21.5;38.5;30\nregion1_temp_value=NA\n"
                                "region2_temp_value=2;0;1;1;1;1;1\nregion3_temp_value=3;;0;9;9;9;9;1;2\n";
    Answer("thermal", "tempAdvInfo", whole + regions);
    EXPECT_EQ(VARKEL_GetThermalRegionTemp(handle, &t), VARKEL_NOT_SUPPORTED) << "no average";
    // The values for the whole picture stay untouched on failure, while the checks below show that
    // the regions were updated all the same.
    EXPECT_EQ(t.entire.valid, 0x77777777);
    const ST_VARKEL_THERMAL_TEMP_INFO t0{1, 1, 5, 6, 7, 8, 0.0f, 21.5f, 38.5f, 30.0f};
    // The regions are 0x77 filled; region 0 takes every field but the centre.
    ST_VARKEL_THERMAL_TEMP_INFO got0 = t.regions[0];
    // A region line carries no centre temperature, so those bytes still hold the fill. They are
    // zeroed to match the 0.0f in t0 before the bytewise compare.
    std::memset(&got0.centerTemp, 0, sizeof got0.centerTemp);
    EXPECT_EQ(std::memcmp(&got0, &t0, sizeof t0), 0);
    EXPECT_EQ(t.regions[1].valid, 0);
    // NA marks the region as not valid and leaves its other fields alone; a caller must look at
    // valid first.
    EXPECT_EQ(t.regions[1].minTempX, 0x77777777);
    EXPECT_EQ(t.regions[2].valid, 0) << "seven fields";
    EXPECT_EQ(t.regions[3].valid, 1) << "an empty field is skipped, eight remain";
    // The eighth field is the maximum, so the average is the one missing and reads 0.
    EXPECT_EQ(t.regions[3].avgTemp, 0.0f);
    EXPECT_EQ(t.regions[4].valid, 0) << "no line";

    Answer("thermal", "tempAdvInfo", whole + "avr_temp_value=31\n");
    EXPECT_EQ(VARKEL_GetThermalRegionTemp(handle, &t), VARKEL_SUCCESS);
    // After valid and the alarm status come the minimum point 1, 2 and the maximum point 3, 4,
    // then centre, minimum, maximum and average.
    const ST_VARKEL_THERMAL_TEMP_INFO entire{1, 1, 1, 2, 3, 4, 30.5f, 20.0f, 40.0f, 31.0f};
    EXPECT_EQ(std::memcmp(&t.entire, &entire, sizeof entire), 0);
}

// The getter joins two replies: spotInfo gives the positions and showInfo the temperatures,
// matched by spot number.
TEST_F(Readers, ThermalSpots)
{
    ST_VARKEL_THERMAL_SPOT_LIST_INFO s;
    std::memset(&s, 0x5A, sizeof s);
    // Three fields are accepted, so spot 3 is stored with posY 0; indexes 10 and -1 are dropped.
    Answer("thermal", "spotInfo", "total=2\n0;true;100;120\n3;false;5\n10;true;1;1\n-1;true;1;1\n");
    Answer("thermal", "showInfo", "spot0_temp_value=30.5\nspot3_temp_value=NA\nspot2_temp_value=28.0\nmin_temp_pt_x=9\n");
    EXPECT_EQ(VARKEL_GetThermalSpotInfo(handle, &s), VARKEL_SUCCESS);
    const ST_VARKEL_THERMAL_SPOT_INFO s0{0, 1, 100, 120, 30.5f};
    EXPECT_EQ(std::memcmp(&s.spots[0], &s0, sizeof s0), 0);
    EXPECT_EQ(s.spots[3].id, 3);
    EXPECT_EQ(s.spots[3].enabled, 0);
    EXPECT_EQ(s.spots[3].posX, 5);
    EXPECT_EQ(s.spots[3].posY, 0);
    ST_VARKEL_THERMAL_SPOT_INFO untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    // The bytes are compared because the fill is a bit pattern, not a temperature one would write
    // as a number.
    EXPECT_EQ(std::memcmp(&s.spots[3].temperature, &untouched.temperature, 4), 0) << "NA keeps it";
    EXPECT_FLOAT_EQ(s.spots[2].temperature, 28.0f);
    // Spot 2 has a temperature but no list line: the temperature is stored and the rest of the
    // entry stays as it was.
    EXPECT_EQ(s.spots[2].id, untouched.id);
    EXPECT_EQ(s.minTempX, 9);
    EXPECT_EQ(s.maxTempX, untouched.id);
    // No accepted line names these slots, so every byte must still hold the fill.
    for (int i : {1, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(std::memcmp(&s.spots[i], &untouched, sizeof untouched), 0) << i;

    // No total line, but temperatures: success. Neither: failure.
    Answer("thermal", "spotInfo", "1;true;1;1\n");
    // showInfo still answers with the temperatures set earlier; that reply alone carries the call.
    EXPECT_EQ(VARKEL_GetThermalSpotInfo(handle, &s), VARKEL_SUCCESS);
    Answer("thermal", "showInfo", "nothing=1\n");
    EXPECT_EQ(VARKEL_GetThermalSpotInfo(handle, &s), VARKEL_NOT_SUPPORTED);

    // A failed spot list asks for no temperatures.
    SimCgiStore::Override gone;
    gone.status = 404;
    Cgi().SetOverride("thermal", "spotInfo", gone);
    // Forgets the requests of the reads above, so that the count below covers this one call.
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetThermalSpotInfo(handle, &s), VARKEL_NOT_SUPPORTED);
    // A second request would mean that showInfo was asked even though the spot list had failed.
    EXPECT_EQ(RequestCount(), 1u);
}
