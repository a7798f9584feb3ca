// ResponseStatus, DeviceInfo and DeviceStatus readers and the DeviceInfo make-up.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

// The elements DeviceInfo requires, in document order. The reader cases cut this string at
// "<firmware" to lose the last element and at "<deviceID" to lose the first, so changing the order
// changes what those cases test.
const std::string kRequiredInfo =
    "<deviceName>Gate</deviceName><deviceID>cam-1</deviceID><model>VK-2040</model>"
    "<serialNumber>S1</serialNumber><macAddress>02:4b:7e:00:00:01</macAddress><firmwareVersion>3.2</firmwareVersion>";

}  // namespace

// The code is stored in 16 bits: 70000 - 65536 = 4464. The huge value shows the order of steps:
// cutting 99999999999999 directly would leave 0x3FFF, while limiting it first leaves 0xFFFF. An
// absent code also reads as 0xFFFF, so that value alone does not tell the two apart, whereas an
// empty element gives 0.
TEST(ResponseStatus, ReaderCases) {
    RunCases<_DVL_RESPONSE_STATUS>(
        DVL_ParseResponseStatus,
        {
            {"only a status code", Doc("ResponseStatus", "<statusCode>1</statusCode>"), DVL_OK,
             [](const _DVL_RESPONSE_STATUS& r) {
                 EXPECT_EQ(r.statusCode, 1);
                 // Absent texts are stored as "NA" and don't make the read fail, so a caller can
                 // tell them from an empty element.
                 EXPECT_EQ(Field(r.requestURL), "NA");
                 EXPECT_EQ(Field(r.statusString), "NA");
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"the code keeps its low 16 bits", Doc("ResponseStatus", "<statusCode>70000</statusCode>"), DVL_OK,
             [](const _DVL_RESPONSE_STATUS& r) { EXPECT_EQ(r.statusCode, 4464); }},
            {"a huge code saturates before it is cut", Doc("ResponseStatus", "<statusCode>99999999999999</statusCode>"),
             DVL_OK, [](const _DVL_RESPONSE_STATUS& r) { EXPECT_EQ(r.statusCode, 0xFFFF); }},
            {"an empty root", Doc("ResponseStatus", ""), DVL_OK,
             [](const _DVL_RESPONSE_STATUS& r) { EXPECT_EQ(r.statusCode, 0xFFFF); }},
            {"an empty code element stores 0", Doc("ResponseStatus", "<statusCode/>"), DVL_OK,
             [](const _DVL_RESPONSE_STATUS& r) { EXPECT_EQ(r.statusCode, 0); }},
            {"a 16-byte status string fills its field",
             Doc("ResponseStatus", "<statusString>Device Busy Now!</statusString><statusCode>2</statusCode>"), DVL_OK,
             [](const _DVL_RESPONSE_STATUS& r) {
                 // The text takes all 16 bytes and leaves no room for a terminator, so the field
                 // must be read with an explicit length and not as a C string. The code comes
                 // after the string in this document and must still arrive intact.
                 EXPECT_EQ(std::string(r.statusString, 16), "Device Busy Now!");
                 EXPECT_EQ(r.statusCode, 2);
             }},
            {"no root", "<Response><statusCode>1</statusCode></Response>", DVL_ERR_ROOT, nullptr},
        });
}

// Covers which elements are required, how texts are fitted to their fields and which elements
// count as children. A required element has to be present but may be empty: it then stores 32 zero
// bytes, not "NA". Wrapping all the required elements in another element makes them missing,
// because just direct children of the root are looked up.
TEST(DeviceInfo, ReaderCases) {
    RunCases<_DVL_DEVICE_INFO>(
        DVL_ParseDeviceInfoWithBuffer,
        {
            {"required elements only", Doc("DeviceInfo", kRequiredInfo), DVL_OK,
             [](const _DVL_DEVICE_INFO& r) {
                 // Checks the first and the last required element, then two optional ones that are
                 // absent and so read as "NA".
                 EXPECT_EQ(Field(r.deviceName), "Gate");
                 EXPECT_EQ(Field(r.firmwareVersion), "3.2");
                 EXPECT_EQ(Field(r.deviceDescription), "NA");
                 EXPECT_EQ(Field(r.systemObjectID), "NA");
             }},
            {"without firmwareVersion", Doc("DeviceInfo", kRequiredInfo.substr(0, kRequiredInfo.find("<firmware"))),
             DVL_ERR_MISSING, nullptr},
            {"without deviceName", Doc("DeviceInfo", kRequiredInfo.substr(kRequiredInfo.find("<deviceID"))),
             DVL_ERR_MISSING, nullptr},
            {"a required element present but empty",
             Doc("DeviceInfo", "<deviceName></deviceName>" + kRequiredInfo.substr(kRequiredInfo.find("<deviceID"))),
             DVL_OK, [](const _DVL_DEVICE_INFO& r) { EXPECT_EQ(std::string(r.deviceName, 32), std::string(32, '\0')); }},
            {"a text exactly as wide as its field",
             Doc("DeviceInfo", kRequiredInfo + "<hardwareVersion>0123456789abcdef</hardwareVersion>"), DVL_OK,
             [](const _DVL_DEVICE_INFO& r) {
                 // Sixteen characters fill the field with no terminator. In the next case the
                 // seventeenth, X, is dropped and the read still succeeds, unlike ids, which are
                 // refused when they don't fit.
                 EXPECT_EQ(std::string(r.hardwareVersion, 16), "0123456789abcdef");
                 EXPECT_EQ(Field(r.systemObjectID), "NA");  // the next field is its own
             }},
            {"a text one byte longer is cut",
             Doc("DeviceInfo", kRequiredInfo + "<hardwareVersion>0123456789abcdefX</hardwareVersion>"), DVL_OK,
             [](const _DVL_DEVICE_INFO& r) { EXPECT_EQ(std::string(r.hardwareVersion, 16), "0123456789abcdef"); }},
            {"entities and CDATA read as text",
             Doc("DeviceInfo", kRequiredInfo + "<deviceLocation>Dock &amp; Yard &lt;2&gt;</deviceLocation>"
                                               "<systemContact><![CDATA[a<b]]></systemContact>"),
             DVL_OK,
             [](const _DVL_DEVICE_INFO& r) {
                 // Entities are decoded before the text is stored, and inside CDATA the "<" is
                 // plain text that opens no element.
                 EXPECT_EQ(Field(r.deviceLocation), "Dock & Yard <2>");
                 EXPECT_EQ(Field(r.systemContact), "a<b");
             }},
            {"the first of duplicate elements wins",
             Doc("DeviceInfo", kRequiredInfo + "<bootVersion>1</bootVersion><bootVersion>2</bootVersion>"), DVL_OK,
             [](const _DVL_DEVICE_INFO& r) { EXPECT_EQ(Field(r.bootVersion), "1"); }},
            {"a nested element is not a child", Doc("DeviceInfo", "<x>" + kRequiredInfo + "</x>"), DVL_ERR_MISSING,
             nullptr},
        });
}

// Compares the full text, so the element order, the line breaks and the lack of one after the
// closing root tag are all fixed here.
TEST(DeviceInfo, MakeUpWritesOptionalElementsOnlyWhenPresent) {
    auto info = Zeroed<_DVL_DEVICE_INFO>();
    // Reading first gives the absent optional fields the value "NA", which is what makes the
    // make-up leave them out. A record that was merely zeroed would hold empty texts instead.
    ASSERT_EQ(DVL_ParseDeviceInfoWithBuffer(Doc("DeviceInfo", kRequiredInfo).c_str(), 0, &info), DVL_OK);
    // Replaces one "NA" with a real text, so logicVersion is the one optional element that
    // appears, after the required ones.
    SetText(info.logicVersion, "1.0.4");
    EXPECT_EQ(MakeUp(DVL_MakeUpDeviceInfoToBuffer, info),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<DeviceInfo version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
              "<deviceName>Gate</deviceName>\n<deviceID>cam-1</deviceID>\n<model>VK-2040</model>\n"
              "<serialNumber>S1</serialNumber>\n<macAddress>02:4b:7e:00:00:01</macAddress>\n"
              "<firmwareVersion>3.2</firmwareVersion>\n<logicVersion>1.0.4</logicVersion>\n</DeviceInfo>");
}

TEST(DeviceStatus, ReaderCases) {
    // Item i is described as "t" plus i and has the temperature i + 0.5, so an entry shows which
    // item it came from. The halves are exact in binary and can be compared directly.
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        twenty += "<Temperature><tempSensorDescription>t" + std::to_string(i) +
                  "</tempSensorDescription><temperature>" + std::to_string(i) + ".5</temperature></Temperature>";
    }
    RunCases<_DVL_DEVICE_STATUS>(
        DVL_ParseDeviceStatus,
        {
            {"twenty temperatures keep sixteen", Doc("DeviceStatus", "<TemperatureList>" + twenty + "</TemperatureList>"),
             DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // The count is limited to 16 along with the entries, so it can be used as a loop
                 // bound. Entry 15 holds "t15" and 15.5: the first sixteen items are kept, and t16
                 // to t19 are dropped without an error.
                 EXPECT_EQ(r.temperatureCount, 16);
                 EXPECT_EQ(Field(r.temperature[15].tempSensorDescription), "t15");
                 EXPECT_EQ(r.temperature[15].temperature, 15.5f);
             }},
            {"a missing list leaves its absent values in entry 0", Doc("DeviceStatus", ""), DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // The count is 0, yet entry 0 is filled with the absent values: "NA" for texts,
                 // 0xFFFFFFFF for unsigned numbers and DVL_ABSENT_FLOAT for floats. Tamper is the
                 // exception, as its absent value is 0, the same as for not tampered.
                 EXPECT_EQ(r.fanCount, 0);
                 EXPECT_EQ(Field(r.fan[0].fanDescription), "NA");
                 EXPECT_EQ(r.fan[0].speed, 0xFFFFFFFFu);
                 EXPECT_EQ(r.temperature[0].temperature, DVL_ABSENT_FLOAT);
                 EXPECT_EQ(r.tamper[0].tamper, 0u);
                 EXPECT_EQ(r.memory[0].memoryAvailable, DVL_ABSENT_FLOAT);
                 EXPECT_EQ(r.fan[1].speed, 0u);  // only entry 0
                 EXPECT_EQ(Field(r.currentDeviceTime), "NA");
                 EXPECT_EQ(r.deviceUpTime, 0xFFFFFFFFu);
                 EXPECT_EQ(r.openFileHandles, 0xFFFFFFFFu);
             }},
            {"an empty list is a list", Doc("DeviceStatus", "<FanList/>"), DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // The count is 0 here as well, but entry 0 stays zeroed. A caller who must tell
                 // an empty list from a missing one has to look at entry 0, not at the count.
                 EXPECT_EQ(r.fanCount, 0);
                 EXPECT_EQ(std::string(r.fan[0].fanDescription), "");
                 EXPECT_EQ(r.fan[0].speed, 0u);
             }},
            {"tamper is read by \"true\" alone",
             Doc("DeviceStatus", "<TamperList><Tamper><tamper>1</tamper></Tamper><Tamper><tamper>true</tamper></Tamper>"
                                 "<Tamper/></TamperList>"),
             DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // The empty third item still counts and takes an entry. Its description reads as
                 // "NA" because the element is absent from an item that is itself present. "1" is
                 // not accepted as true.
                 EXPECT_EQ(r.tamperCount, 3);
                 EXPECT_EQ(r.tamper[0].tamper, 0u);
                 EXPECT_EQ(r.tamper[1].tamper, 1u);
                 EXPECT_EQ(r.tamper[2].tamper, 0u);
                 EXPECT_EQ(Field(r.tamper[2].tamperSensorDescription), "NA");
             }},
            {"absent, empty and odd floats",
             Doc("DeviceStatus",
                 "<TemperatureList><Temperature/><Temperature><temperature/></Temperature>"
                 "<Temperature><temperature>7,5</temperature></Temperature>"
                 "<Temperature><temperature>1e999</temperature></Temperature>"
                 "<Temperature><temperature>warm</temperature></Temperature></TemperatureList>"),
             DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // An absent element and an empty one differ: the absent marker against 0. Reading
                 // stops at the first character that doesn't fit, so "7,5" gives 7; "1e999" is
                 // limited to FLT_MAX and does not become infinity; "warm" has no digits and gives
                 // 0. None of these makes the read fail.
                 EXPECT_EQ(r.temperature[0].temperature, DVL_ABSENT_FLOAT);
                 EXPECT_EQ(r.temperature[1].temperature, 0.0f);
                 EXPECT_EQ(r.temperature[2].temperature, 7.0f);
                 EXPECT_EQ(r.temperature[3].temperature, FLT_MAX);
                 EXPECT_EQ(r.temperature[4].temperature, 0.0f);
             }},
            {"numbers and the trailing open-file count",
             Doc("DeviceStatus", "<deviceUpTime>4000000000</deviceUpTime><CPUList><CPU><cpuUtilization>87%"
                                 "</cpuUtilization></CPU></CPUList><openFileHandles>12</openFileHandles>"),
             DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // 4000000000 is above 2147483647, the largest signed 32-bit value, so it must be
                 // read as unsigned. In "87%" the digits are used and the percent sign ends the
                 // number.
                 EXPECT_EQ(r.deviceUpTime, 4000000000u);
                 EXPECT_EQ(r.cpu[0].cpuUtilization, 87u);
                 EXPECT_EQ(r.openFileHandles, 12u);
             }},
            {"items of other names are skipped",
             Doc("DeviceStatus", "<FanList><Temperature/><Fan><speed>5</speed></Fan></FanList>"), DVL_OK,
             [](const _DVL_DEVICE_STATUS& r) {
                 // The Temperature item neither counts nor leaves a gap, so the Fan that follows
                 // it lands in entry 0.
                 EXPECT_EQ(r.fanCount, 1);
                 EXPECT_EQ(r.fan[0].speed, 5u);
             }},
        });
}
