// Every writer's query, exactly: parameter order, words, flags, numbers,
// percent-encoded caller texts and the parameters left out; numbers without
// a word send nothing.
#include "CgiTestSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

using namespace cgitest;

namespace {

// Formats a double with a printf conversion so that an expected number is rounded by the same rule
// the C library applies at run time. 0.955f is stored slightly below 0.955, so "%.2f" gives 0.95,
// and 36.55f gives 36.5 with "%.1f". Exact ties such as 22.25 are left to the library's own tie
// rule, which a literal in the table would have to guess.
std::string Fixed(const char* format, double value)
{
    // snprintf never writes past the 64 bytes and terminates the text, so a longer result would be
    // cut rather than overflow.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Builds an enabled DDNS record for the ddns cases below. They use it to probe the period range (9
// and 86401 are left out, 10 and 86400 are sent), the service words (1, 2 and 3 have their own,
// while 0, -1 and 7 share one) and the tie between user and password: a password without a user is
// dropped, while user "bob" with an empty password sends "password=". The texts go straight to
// strncpy and so must not be null; pass "" for a text that should be left out.
ST_VARKEL_DDNS_INFO Ddns(int32_t services, const char* host, const char* user, const char* password,
                         const char* hash, int32_t period)
{
    // The zeroed record matters for the copies below: each strncpy stops one byte short of its
    // field, so the last byte stays zero and terminates even a text that fills the field.
    ST_VARKEL_DDNS_INFO d{};
    d.enabled = 1;
    d.services = services;
    std::strncpy(d.hostName, host, sizeof d.hostName - 1);
    std::strncpy(d.userName, user, sizeof d.userName - 1);
    std::strncpy(d.password, password, sizeof d.password - 1);
    std::strncpy(d.hashCode, hash, sizeof d.hashCode - 1);
    d.updatePeriod = period;
    return d;
}

} // namespace

// Adds nothing to the fixture and only gives the suite its name; the handle, the simulated camera
// and the request helpers used below come from CgiFixture.
class Writers : public CgiFixture {};

// Runs one table of writer calls against the simulated camera and compares the request target of
// each, character by character, with the expected one. Because whole targets are compared, a
// change in parameter order, in a word, in a number's format or in what is left out breaks a case
// here.
TEST_F(Writers, QueriesAreExact)
{
    const std::string custom = "/cgi-bin/httpapi/custom.cgi?svc=";
    const std::string thermal = "/cgi-bin/httpapi/thermal.cgi?svc=";
    // The default record sends just four parameters: vidColor, the two agcManual limits and
    // showPalette. The "thermal defaults" case pins this, so a changed default shows up there.
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO defaults = CThermalInfo::DefaultCtrlValue();
    // Starts from the defaults and changes four fields. Palette 7 has no word, so vidColor
    // disappears from the query, while contrast 40 adds vidCont=40, which the default query lacks.
    // Gain mode 0 and centre value 3 add no parameter at all.
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO unset = defaults;
    unset.palette = 7;
    unset.gainMode = 0;
    unset.showCenter = 3;
    unset.contrast = 40;
    // Emissivity and transmission are sent with two decimals, atmosphere and zero offset with one.
    // 0.5f is exact in binary, so its text "0.50" can stand in the table as a literal, while the
    // other three depend on rounding and go through Fixed.
    const ST_VARKEL_THERMAL_CORRECT_INFO correct{1, 0.955f, 0.5f, 22.25f, -1.25f, 10};
    // Switch value 2 and mode 4 are both outside what the writer can express, so alarmFullEnabled
    // and alarmFullMode are missing from the expected query. The temperature, the delays and the
    // condition are still sent: one unusable field does not stop the write.
    const ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO badAlarm{2, 4, 36.55f, 5, 9, 1};
    // The counterpart with usable values: switch 0 becomes "false" and mode 3 becomes "Max", so
    // the complete list of six parameters is sent.
    const ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO alarm{0, 3, -20.0f, 0, 1800, 0};
    // A region with usable values in each field: mode 1 becomes "Avg", and the alarm switch 0
    // becomes "false" although the region itself is enabled.
    const ST_VARKEL_THERMAL_REGION_INFO region{11, 1, 10, 20, 30, 40, 0, 1, 55.25f, 3, 4, 1};
    // Alarm switch 7 is sent as "true" here, unlike the switch 2 of the entire-region alarm, which
    // is dropped. Mode 9 has no word, so "mode" is left out and "temperature" follows
    // "alarm_enabled" directly.
    const ST_VARKEL_THERMAL_REGION_INFO regionNoMode{2, 0, 1, 2, 3, 4, 7, 9, 1.0f, 0, 0, 0};

    // One writer call with the page and service it addresses and the target it must request. Page
    // and service are needed apart from the target because the loop registers them with the
    // simulator before making the call.
    struct Case {
        const char* name;
        const char* page;
        const char* service;
        // The lambdas capture by reference, so the records above have to stay alive until the loop
        // has run; they are locals of the same test and do.
        std::function<VARKEL_RESULT()> call;
        // A std::string rather than a literal, since the targets are joined at run time from the
        // page prefix, fixed text and the output of Fixed.
        std::string target;
    };
    // Neighbouring cases mark the limits of a rule. Toggling intervals are clamped to 200..5000,
    // so 50 becomes 200 and 9000 becomes 5000; the maximum 100000 becomes 86400, while 0 leaves it
    // out, and switching off sends neither. I-frame intervals are dropped rather than clamped: of
    // 0, 301, 30 and -5 only 30 is sent, and it keeps its position as iFrameInterval2, while 1 and
    // 300 are both accepted. A null text is sent as an empty value, and reserved or non-ASCII
    // bytes are percent-encoded byte by byte, so "ö" becomes %C3%B6.
    const Case cases[] = {
        {"rs485", "custom", "rs485", [&] { return VARKEL_SetRS485Info(handle, -3, "Pelco-D"); },
         custom + "rs485&action=sets&address=-3&protocol=Pelco-D"},
        {"pppoe password with & and UTF-8", "custom", "pppoe",
         [&] { return VARKEL_SetPPPoE(handle, "me@isp", "p&ss w\xC3\xB6rd=1"); },
         custom + "pppoe&action=sets&userName=me%40isp&password=p%26ss%20w%C3%B6rd%3D1"},
        {"pppoe null texts", "custom", "pppoe", [&] { return VARKEL_SetPPPoE(handle, nullptr, nullptr); },
         custom + "pppoe&action=sets&userName=&password="},
        {"ddns period 9", "custom", "ddns", [&] { return VARKEL_SetDDNS(handle, Ddns(1, "h", "", "", "", 9)); },
         custom + "ddns&action=sets&enabled=true&services=dyndns.org&hostName=h"},
        {"ddns period 10", "custom", "ddns", [&] { return VARKEL_SetDDNS(handle, Ddns(2, "", "", "", "", 10)); },
         custom + "ddns&action=sets&enabled=true&services=zoneedit.com&updatePeriod=10"},
        {"ddns period 86400", "custom", "ddns", [&] { return VARKEL_SetDDNS(handle, Ddns(3, "", "", "", "", 86400)); },
         custom + "ddns&action=sets&enabled=true&services=no-ip.com&updatePeriod=86400"},
        {"ddns period 86401, service 7", "custom", "ddns",
         [&] { return VARKEL_SetDDNS(handle, Ddns(7, "", "", "", "", 86401)); },
         custom + "ddns&action=sets&enabled=true&services=freedns.afraid.org"},
        {"ddns service -1", "custom", "ddns", [&] { return VARKEL_SetDDNS(handle, Ddns(-1, "", "", "", "", 0)); },
         custom + "ddns&action=sets&enabled=true&services=freedns.afraid.org"},
        {"ddns password without user", "custom", "ddns",
         [&] { return VARKEL_SetDDNS(handle, Ddns(0, "cam.example", "", "secret", "", 60)); },
         custom + "ddns&action=sets&enabled=true&services=freedns.afraid.org&hostName=cam.example&updatePeriod=60"},
        {"ddns user with empty password", "custom", "ddns",
         [&] { return VARKEL_SetDDNS(handle, Ddns(0, "", "bob", "", "a+b", 60)); },
         custom + "ddns&action=sets&enabled=true&services=freedns.afraid.org&userName=bob&password=&hashCode=a%2Bb"
                  "&updatePeriod=60"},
        {"snmp null address", "custom", "snmp", [&] { return VARKEL_SetSNMP(handle, 5, 0, nullptr); },
         custom + "snmp&action=sets&enabled=true&cst_enabled=false&cst_ipAddress="},
        {"view 3", "custom", "multichannels", [&] { return VARKEL_SetMultiChannelView(handle, 3); },
         custom + "multichannels&action=sets&mode=ch3"},
        {"view 0", "custom", "multichannels", [&] { return VARKEL_SetMultiChannelView(handle, 0); },
         custom + "multichannels&action=sets&mode=all"},
        {"view 7", "custom", "multichannels", [&] { return VARKEL_SetMultiChannelView(handle, 7); },
         custom + "multichannels&action=sets&mode=all"},
        {"sync", "custom", "multichannelsSync", [&] { return VARKEL_SetMultiChannelSync(handle); },
         custom + "multichannelsSync&action=exec"},
        {"toggling clamped up", "custom", "digitalOutputs",
         [&] { return VARKEL_SetDigitalOutputToggling(handle, 2, 1, 50, 100000); },
         custom + "digitalOutputs&action=exec&id=2&togglingEnable=true&togglingInterval=200&secMaxDuration=86400"},
        {"toggling clamped down, no maximum", "custom", "digitalOutputs",
         [&] { return VARKEL_SetDigitalOutputToggling(handle, 2, 1, 9000, 0); },
         custom + "digitalOutputs&action=exec&id=2&togglingEnable=true&togglingInterval=5000"},
        {"toggling off", "custom", "digitalOutputs",
         [&] { return VARKEL_SetDigitalOutputToggling(handle, 2, 0, 9000, 50); },
         custom + "digitalOutputs&action=exec&id=2&togglingEnable=false"},
        {"drive output", "custom", "digitalOutputs", [&] { return VARKEL_ExeDigitalOutput(handle, 1, 0); },
         custom + "digitalOutputs&action=exec&id=1&OutputActive=NC"},
        {"input", "custom", "digitalInputs",
         [&] { return VARKEL_SetDigitalInput(handle, ST_VARKEL_DIGITAL_INPUT_INFO{4, 2, 1}); },
         custom + "digitalInputs&action=sets&id=4&InputEnable=true&InputActive=NO"},
        {"output", "custom", "digitalOutputs",
         [&] { return VARKEL_SetDigitalOutput(handle, ST_VARKEL_DIGITAL_OUTPUT_INFO{0, 0, 0, 15}); },
         custom + "digitalOutputs&action=sets&id=0&OutputEnable=false&OutputActive=NC&Duration=15"},
        {"i-frame 0/301/30/-5", "custom", "Iframe", [&] { return VARKEL_SetIFrameItv(handle, 0, 301, 30, -5); },
         custom + "Iframe&action=sets&iFrameInterval2=30"},
        {"i-frame none in range", "custom", "Iframe", [&] { return VARKEL_SetIFrameItv(handle, 0, 0, 0, 0); },
         custom + "Iframe&action=sets"},
        {"i-frame 1 and 300", "custom", "Iframe", [&] { return VARKEL_SetIFrameItv(handle, 1, 300, 0, 0); },
         custom + "Iframe&action=sets&iFrameInterval0=1&iFrameInterval1=300"},
        {"gain 4 is manual", "custom", "agcCtrl", [&] { return VARKEL_SetAutoGainCtrl(handle, 4); },
         custom + "agcCtrl&action=sets&type=manual"},
        {"defog 2", "custom", "deFog", [&] { return VARKEL_SetDefog(handle, 2); }, custom + "deFog&action=sets&type=middle"},
        {"image size 2", "custom", "resChange", [&] { return VARKEL_SetResolutionChange(handle, 2); },
         custom + "resChange&action=sets&imageSize=5M"},
        {"record", "custom", "ppRecord", [&] { return VARKEL_SetPrePostRecord(handle, 1, 1); },
         custom + "ppRecord&action=sets&record=true&type=image"},
        {"video output", "custom", "videoOutput", [&] { return VARKEL_SetVideoOutput(handle, 1, 0); },
         custom + "videoOutput&action=sets&enabled=true&outputFormat=NTSC"},
        {"video output PAL", "custom", "videoOutput", [&] { return VARKEL_SetVideoOutput(handle, 0, 2); },
         custom + "videoOutput&action=sets&enabled=false&outputFormat=PAL"},
        {"sensor-up", "custom", "sensupInfo", [&] { return VARKEL_SetSensorUpInfo(handle, 0, 64); },
         custom + "sensupInfo&action=sets&enabled=false&maxValue=64"},
        {"roi", "custom", "streamRoi",
         [&] { return VARKEL_SetStreamROI(handle, ST_VARKEL_STREAM_ROI_INFO{1, 1, 10, 20, 640, 480}); },
         custom + "streamRoi&action=sets&id=1&enabled=true&startX=10&startY=20&width=640&height=480"},
        {"night only", "custom", "strobeNightOnly", [&] { return VARKEL_SetStrobeNightOnly(handle, 9); },
         custom + "strobeNightOnly&action=sets&nightOnlyOnOff=on"},
        {"strength", "custom", "strobeStrength", [&] { return VARKEL_SetStrobeStrength(handle, -7); },
         custom + "strobeStrength&action=sets&strength=-7"},
        {"serial command", "serial", "command", [&] { return VARKEL_SetSerialPortCommand(handle, "a b&c=d/\x01"); },
         "/cgi-bin/httpapi/serial.cgi?svc=command&action=exec&szCmd=a%20b%26c%3Dd%2F%01"},
        {"thermal defaults", "thermal", "vidControlAdv", [&] { return VARKEL_SetThermalCtrlValue(handle, defaults); },
         thermal + "vidControlAdv&action=sets&vidColor=Grey&agcManualMin=0&agcManualMax=0&showPalette=Off"},
        {"thermal fields left out", "thermal", "vidControlAdv",
         [&] { return VARKEL_SetThermalCtrlValue(handle, unset); },
         thermal + "vidControlAdv&action=sets&agcManualMin=0&agcManualMax=0&vidCont=40&showPalette=Off"},
        {"correction rounding", "thermal", "correctionInfo", [&] { return VARKEL_SetThermalCorrectInfo(handle, correct); },
         thermal + "correctionInfo&action=sets&enabled=true&emissivity=" + Fixed("%.2f", correct.emissivity) +
             "&transmission=0.50&atmosphere=" + Fixed("%.1f", correct.atmosphere) +
             "&zeroOffset=" + Fixed("%.1f", correct.zeroOffset) + "&distCorrection=10"},
        {"alarm without switch and mode", "thermal", "vidControlAdv",
         [&] { return VARKEL_SetThermalEntireRegionAlarm(handle, badAlarm); },
         thermal + "vidControlAdv&action=sets&alarmFullTemperature=" + Fixed("%.1f", badAlarm.temperature) +
             "&alarmFullStartDelay=5&alarmFullStopDelay=9&alarmFullCondition=1"},
        {"alarm", "thermal", "vidControlAdv", [&] { return VARKEL_SetThermalEntireRegionAlarm(handle, alarm); },
         thermal + "vidControlAdv&action=sets&alarmFullEnabled=false&alarmFullMode=Max&alarmFullTemperature=-20.0"
                   "&alarmFullStartDelay=0&alarmFullStopDelay=1800&alarmFullCondition=0"},
        {"region", "thermal", "regionAdvInfo", [&] { return VARKEL_SetThermalRegion(handle, region); },
         thermal + "regionAdvInfo&action=sets&id=11&enabled=true&posX=10&posY=20&width=30&height=40"
                   "&alarm_enabled=false&mode=Avg&temperature=" + Fixed("%.1f", region.temperature) +
             "&alarmStartDelay=3&alarmStopDelay=4&condition=1"},
        {"region without mode", "thermal", "regionAdvInfo", [&] { return VARKEL_SetThermalRegion(handle, regionNoMode); },
         thermal + "regionAdvInfo&action=sets&id=2&enabled=false&posX=1&posY=2&width=3&height=4"
                   "&alarm_enabled=true&temperature=1.0&alarmStartDelay=0&alarmStopDelay=0&condition=0"},
        {"spot", "thermal", "spotInfo",
         [&] { return VARKEL_SetThermalSpot(handle, ST_VARKEL_THERMAL_SPOT_INFO{12, 0, 5, 6, 99.5f}); },
         thermal + "spotInfo&action=sets&id=12&enabled=false&posX=5&posY=6"},
        {"nuc", "thermal", "sysNuc", [&] { return VARKEL_ExeThermalNUC(handle); }, thermal + "sysNuc&action=exec"},
    };
    // The cases share one handle and one camera, so each round first registers its service and
    // empties the request log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is stored without values; these cases look at the request, and the reply just
        // has to be one the writer accepts, which for toggling includes an "OK".
        Cgi().Set(c.page, c.service, {});
        // Without this the log would still hold the requests of earlier cases and the count of one
        // below would fail from the second case on.
        cam.ClearRequests();
        EXPECT_EQ(c.call(), VARKEL_SUCCESS);
        const auto targets = Targets();
        // An ASSERT, because targets[0] does not exist when nothing was sent. It also catches a
        // writer that sends a second request. A failure here leaves the test, so the later cases
        // do not run.
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0], c.target);
    }
}

// A number that has no word is refused before a request is made. The result code then comes from
// the status the handle still holds, so the same kind of refusal returns three different codes
// here, depending on what happened before it.
TEST_F(Writers, NumbersWithoutAWordSendNothing)
{
    // The refusal reports the handle's previous exchange: none yet, then a
    // 200, then a 401.
    EXPECT_EQ(VARKEL_SetDefog(handle, 4), VARKEL_FAILED_CONNECT);
    // A good write is needed first: it leaves a 200 on the handle, and it is this status that
    // turns the refusals in the table into VARKEL_NOT_SUPPORTED.
    Cgi().Set("custom", "deFog", {{"type", "low"}});
    EXPECT_EQ(VARKEL_SetDefog(handle, 1), VARKEL_SUCCESS);
    // Drops the request of the good write, so the count of zero after the loop concerns the
    // refusals alone.
    cam.ClearRequests();

    struct Case { const char* name; std::function<VARKEL_RESULT()> call; };
    // Most entries sit right behind the last number the table above shows being sent: gain 4 is
    // "manual" and 5 is refused, image size 2 is "5M" and 3 is refused, record type 1 is "image"
    // and 2 is refused.
    const Case cases[] = {
        {"defog 4", [&] { return VARKEL_SetDefog(handle, 4); }},
        {"defog -1", [&] { return VARKEL_SetDefog(handle, -1); }},
        {"gain 5", [&] { return VARKEL_SetAutoGainCtrl(handle, 5); }},
        {"image size 3", [&] { return VARKEL_SetResolutionChange(handle, 3); }},
        {"record type 2", [&] { return VARKEL_SetPrePostRecord(handle, 1, 2); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), VARKEL_NOT_SUPPORTED) << c.name;
    // The result codes alone cannot show that nothing was sent, since a request answered without
    // success could return the same code.
    EXPECT_EQ(RequestCount(), 0u);

    // From here on the service answers 401, so the next real write changes the status held by the
    // handle.
    SimCgiStore::Override unauthorised;
    unauthorised.status = 401;
    Cgi().SetOverride("custom", "deFog", unauthorised);
    // Defog 1 has a word, so this request does go out and brings back the 401.
    EXPECT_EQ(VARKEL_SetDefog(handle, 1), VARKEL_FAILED_AUTH_USER);
    // Defog 9 is refused locally, yet it reports the authentication failure of the call before.
    EXPECT_EQ(VARKEL_SetDefog(handle, 9), VARKEL_FAILED_AUTH_USER);
    // The one request is that of defog 1; the log was empty before it, and defog 9 added nothing.
    EXPECT_EQ(RequestCount(), 1u);
}

// Sets one reply after another on two services and checks which ones a writer accepts. The strobe
// strength writer stands for the plain rule, the toggling writer for the stricter one, and driving
// an output shows that the stricter rule belongs to the call and not to the digitalOutputs
// service.
TEST_F(Writers, ReplyRules)
{
    // A write succeeds on any body; an empty body fails; toggling needs "OK".
    Cgi().Set("custom", "strobeStrength", {});
    Cgi().Set("custom", "digitalOutputs", {});
    SimCgiStore::Override body;
    // The text reads like a refusal, but the writer does not look into the body, so the call still
    // succeeds.
    body.body = "Error: value rejected";
    Cgi().SetOverride("custom", "strobeStrength", body);
    EXPECT_EQ(VARKEL_SetStrobeStrength(handle, 3), VARKEL_SUCCESS);
    // Used twice: here for the plain writer and at the end for toggling, which fails on an empty
    // body as well.
    SimCgiStore::Override empty;
    empty.emptyBody = true;
    Cgi().SetOverride("custom", "strobeStrength", empty);
    EXPECT_EQ(VARKEL_SetStrobeStrength(handle, 3), VARKEL_NOT_SUPPORTED);

    SimCgiStore::Override noOk;
    noOk.noOk = true;
    Cgi().SetOverride("custom", "digitalOutputs", noOk);
    // The camera answered, but its body lacks the "OK", so the call fails as not supported and not
    // as a lost connection.
    EXPECT_EQ(VARKEL_SetDigitalOutputToggling(handle, 0, 1, 500, 0), VARKEL_NOT_SUPPORTED);
    // The same service with the same override: driving an output directly succeeds without an
    // "OK".
    EXPECT_EQ(VARKEL_ExeDigitalOutput(handle, 0, 1), VARKEL_SUCCESS);
    SimCgiStore::Override okInside;
    // "OK" counts anywhere in the body, here with text before it and a full stop after it.
    okInside.body = "result: OK.";
    Cgi().SetOverride("custom", "digitalOutputs", okInside);
    EXPECT_EQ(VARKEL_SetDigitalOutputToggling(handle, 0, 1, 500, 0), VARKEL_SUCCESS);
    Cgi().SetOverride("custom", "digitalOutputs", empty);
    EXPECT_EQ(VARKEL_SetDigitalOutputToggling(handle, 0, 1, 500, 0), VARKEL_NOT_SUPPORTED);
}
