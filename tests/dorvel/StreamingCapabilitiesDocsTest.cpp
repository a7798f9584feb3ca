// The capability form of StreamingChannel: attributes into the record, the
// option texts it allocates and their release. The test build runs under
// LeakSanitizer, so a text the release misses fails the run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Caps = _DVL_STREAMING_CAPABILITIES;

// A record filled by the reader and released when the test is done with it.
class FilledCaps {
public:
    // The record must be zero before anything else, because the destructor releases it even if
    // nothing was read or the read failed. Null addresses are what make that release do nothing.
    FilledCaps() { std::memset(static_cast<void*>(&caps_), 0, sizeof caps_); }
    // Also runs when an ASSERT leaves the test early, so a failed check does not add a leak to the
    // report.
    ~FilledCaps() { DVL_ReleaseStreamingCapabilities(&caps_); }
    // A copy would hold the same text addresses, and both destructors would then release them.
    FilledCaps(const FilledCaps&) = delete;
    FilledCaps& operator=(const FilledCaps&) = delete;

    // Passes the reader's code on unchanged and keeps whatever it wrote, also on failure. The
    // tests read into each object just once, so no read replaces addresses that are still to be
    // released.
    int32_t Read(const std::string& text) { return DVL_GetStreamingCapabilities(text.c_str(), 0, &caps_); }
    Caps& operator*() { return caps_; }
    Caps* operator->() { return &caps_; }

private:
    Caps caps_;
};

// Takes exactly the stated number of bytes instead of stopping at the terminator, so a wrong
// length field shows as a wrong text. A null address becomes "(null)", which keeps "no text" apart
// from an empty one.
std::string Text(const char* text, uint32_t length) {
    return text != nullptr ? std::string(text, length) : std::string("(null)");
}

// The elements that come before Transport. Without Transport the reader still reports
// DVL_ERR_MISSING, so the helper below always adds one.
const std::string kCapabilitiesRequired = "<id opt=\"101,102\"/><channelName min=\"1\" max=\"32\"/><enabled def=\"true\"/>";

// The second text goes behind the closed Transport element, which is where Video and Audio belong:
// beside it, not inside it.
std::string Capabilities(const std::string& transport, const std::string& rest = "") {
    return Doc("StreamingChannel", kCapabilitiesRequired + "<Transport>" + transport + "</Transport>" + rest);
}

// Must stay below kCapabilitiesRequired: both are built at program start in the order they are
// written, and this one uses the other. Neighbouring elements carry different numbers, such as 1
// and 2, 3 and 4, 5 and 6, 7 and 8, so that a value stored in the wrong field is noticed.
const std::string kFull = Capabilities(
    "<rtspPortNo min=\"1\" max=\"65535\" def=\"554\">554</rtspPortNo><maxPacketSize min=\"500\" max=\"1500\"/>"
    "<audioPacketLength min=\"160\" max=\"640\"/><audioInboundPacketLength min=\"1\" max=\"2\"/>"
    "<audioInboundPortNo min=\"3\" max=\"4\"/><videoSourcePortNo min=\"5\" max=\"6\"/>"
    "<audioSourcePortNo min=\"7\" max=\"8\"/><ControlProtocolList><ControlProtocol>"
    "<streamingTransport opt=\"HTTP,RTSP\"/></ControlProtocol><ControlProtocol><streamingTransport opt=\"other\"/>"
    "</ControlProtocol></ControlProtocolList><Unicast><enabled def=\"false\"/><rtpTransportType opt=\"RTP/UDP,RTP/TCP\"/>"
    "</Unicast><Multicast><enabled def=\"0\"/><videoDestPortNo min=\"1024\" max=\"65535\"/>"
    "<audioDestPortNo min=\"9\" max=\"10\"/><destIPAddress min=\"7\" max=\"15\"/><destIPv6Address min=\"2\" max=\"39\"/>"
    "<ttl min=\"1\" max=\"255\" def=\"16\"/></Multicast><Security><enabled def=\"true\"/></Security>",
    "<Video><enabled def=\"true\"/><videoInputChannelID opt=\"1\"/><videoCodecType opt=\"MPEG4,MJPEG,H.264\"/>"
    "<videoScanType opt=\"progressive\"/><videoResolutionWidth min=\"176\" max=\"1920\"/>"
    "<videoResolutionHeight min=\"144\" max=\"1080\"/><videoPositionX min=\"0\" max=\"10\"/>"
    "<videoPositionY min=\"0\" max=\"11\"/><videoQualityControlType opt=\"cbr,vbr\"/>"
    "<constantBitRate min=\"32\" max=\"8192\"/><fixedQuality min=\"1\" max=\"100\"/>"
    "<maxFrameRate opt=\"3000,2500,1500\"/><keyFrameInterval min=\"1\" max=\"300\"/>"
    "<rotationDegree opt=\"0,90,180,270\"/><mirrorEnabled def=\"false\"/><snapShotImageType opt=\"JPEG\"/></Video>"
    "<Audio><enabled def=\"yes\"/><audioInputChannelID opt=\"1\"/><audioCompressionType opt=\"G.711ulaw,G.726\"/>"
    "<audioBitRate opt=\"64\"/><audioSamplingRate opt=\"8\"/><audioResolution opt=\"16\"/></Audio>");

}  // namespace

// Numbers come from min, max and def, and each option list arrives as one unsplit text with its
// length beside it. Where only one of min and max is checked, the differing numbers in kFull still
// tell the fields apart.
TEST(StreamingCapabilities, EveryAttributeInItsField) {
    FilledCaps caps;
    ASSERT_EQ(caps.Read(kFull), DVL_OK);
    EXPECT_EQ(Text(caps->idOptions, caps->idOptionsLength), "101,102");
    EXPECT_EQ(caps->channelNameMin, 1);
    EXPECT_EQ(caps->channelNameMax, 32);
    EXPECT_EQ(caps->enabledDefault, 1u);
    EXPECT_EQ(caps->rtspPortNoMin, 1);
    // 65535 must come back positive, whereas AttributeCases expects -5 from the default of the
    // same element. Limit and default therefore do not treat the top bit alike, and a common
    // conversion for both would break one of them.
    EXPECT_EQ(caps->rtspPortNoMax, 65535);
    EXPECT_EQ(caps->rtspPortNoDefault, 554);
    EXPECT_EQ(caps->maxPacketSizeMax, 1500);
    EXPECT_EQ(caps->audioPacketLengthMin, 160);
    EXPECT_EQ(caps->audioInboundPacketLengthMax, 2);
    EXPECT_EQ(caps->audioInboundPortNoMin, 3);
    EXPECT_EQ(caps->videoSourcePortNoMax, 6);
    EXPECT_EQ(caps->audioSourcePortNoMin, 7);
    // The document has two ControlProtocol elements and only the first one counts; "other" from
    // the second must not replace or extend the text.
    EXPECT_EQ(Text(caps->streamingTransportOptions, caps->streamingTransportOptionsLength), "HTTP,RTSP");
    EXPECT_EQ(caps->unicastEnabledDefault, 0u);
    EXPECT_EQ(Text(caps->rtpTransportTypeOptions, caps->rtpTransportTypeOptionsLength), "RTP/UDP,RTP/TCP");
    EXPECT_EQ(caps->multicastEnabledDefault, 1u);  // "0" is not "false"
    EXPECT_EQ(caps->videoDestPortNoMin, 1024);
    EXPECT_EQ(caps->audioDestPortNoMax, 10);
    EXPECT_EQ(caps->destIPAddressMax, 15);
    EXPECT_EQ(caps->destIPv6AddressMax, 39);
    EXPECT_EQ(caps->ttlMax, 255);
    EXPECT_EQ(caps->ttlDefault, 16);
    EXPECT_EQ(caps->securityEnabledDefault, 1u);
    EXPECT_EQ(caps->videoEnabledDefault, 1u);
    EXPECT_EQ(Text(caps->videoInputChannelIDOptions, caps->videoInputChannelIDOptionsLength), "1");
    EXPECT_EQ(Text(caps->videoCodecTypeOptions, caps->videoCodecTypeOptionsLength), "MPEG4,MJPEG,H.264");
    // The length counts characters without the terminator: three names of five characters and two
    // commas make 17. Index 17, checked further down, is therefore the terminator, and the text
    // takes one byte more than its length says.
    EXPECT_EQ(caps->videoCodecTypeOptionsLength, 17u);
    EXPECT_EQ(Text(caps->videoScanTypeOptions, caps->videoScanTypeOptionsLength), "progressive");
    EXPECT_EQ(caps->videoResolutionWidthMax, 1920);
    EXPECT_EQ(caps->videoResolutionHeightMin, 144);
    EXPECT_EQ(caps->videoPositionYMax, 11);
    EXPECT_EQ(Text(caps->videoQualityControlTypeOptions, caps->videoQualityControlTypeOptionsLength), "cbr,vbr");
    EXPECT_EQ(caps->constantBitRateMax, 8192);
    EXPECT_EQ(caps->fixedQualityMax, 100);
    EXPECT_EQ(Text(caps->maxFrameRateOptions, caps->maxFrameRateOptionsLength), "3000,2500,1500");
    EXPECT_EQ(caps->keyFrameIntervalMax, 300);
    EXPECT_EQ(Text(caps->rotationDegreeOptions, caps->rotationDegreeOptionsLength), "0,90,180,270");
    EXPECT_EQ(caps->mirrorEnabledDefault, 0u);
    EXPECT_EQ(Text(caps->snapShotImageTypeOptions, caps->snapShotImageTypeOptionsLength), "JPEG");
    // The document says "yes" here. Any def other than the exact text "false" counts as on, so
    // this is not a check for "true".
    EXPECT_EQ(caps->audioEnabledDefault, 1u);
    EXPECT_EQ(Text(caps->audioInputChannelIDOptions, caps->audioInputChannelIDOptionsLength), "1");
    EXPECT_EQ(Text(caps->audioCompressionTypeOptions, caps->audioCompressionTypeOptionsLength), "G.711ulaw,G.726");
    EXPECT_EQ(Text(caps->audioBitRateOptions, caps->audioBitRateOptionsLength), "64");
    EXPECT_EQ(Text(caps->audioSamplingRateOptions, caps->audioSamplingRateOptionsLength), "8");
    EXPECT_EQ(Text(caps->audioResolutionOptions, caps->audioResolutionOptionsLength), "16");
    // Texts are zero-terminated; the gaps and the reserved field stay zero.
    EXPECT_EQ(caps->videoCodecTypeOptions[17], '\0');
    // The combined value is zero only if each of its fields is, so one comparison covers five of
    // them. They started at zero in FilledCaps, so this shows that the reader did not write there.
    EXPECT_EQ(caps->reserved1 | caps->reserved3 | caps->reserved4 | caps->reserved5 | caps->reserved6, 0u);
    EXPECT_EQ(caps->reserved7 | caps->reserved8 | caps->reserved9 | caps->reserved10 | caps->reserved11, 0u);
    EXPECT_EQ(caps->reserved2, 0);
}

// Each case names the expected code and a check of the record, which runs after failures too,
// because the reader fills fields as it goes and does not take them back. The case without
// Transport shows this: it fails, yet the enabled default read before is already 1.
TEST(StreamingCapabilities, AttributeCases) {
    struct Case {
        const char* name;
        std::string text;
        int32_t code;
        std::function<void(const Caps&)> check;
    };
    const std::vector<Case> cases = {
        {"an empty opt is an empty text, no opt no text",
         Capabilities("<ControlProtocolList/><Unicast><rtpTransportType opt=\"\"/></Unicast>",
                      "<Video><videoCodecType/></Video>"),
         DVL_OK,
         [](const Caps& c) {
             // Has to be an ASSERT, since the next line reads through the address. It leaves only
             // this lambda; the loop goes on with the next case.
             ASSERT_NE(c.rtpTransportTypeOptions, nullptr);
             EXPECT_EQ(c.rtpTransportTypeOptions[0], '\0');
             EXPECT_EQ(c.rtpTransportTypeOptionsLength, 0u);
             // The element is there but has no opt, which gives a null address and not an empty
             // text. Callers have to test for null before they read an option text.
             EXPECT_EQ(c.videoCodecTypeOptions, nullptr);
             EXPECT_EQ(c.streamingTransportOptions, nullptr);  // no ControlProtocol
         }},
        {"switch defaults: \"false\" alone is 0, no def stays 0",
         Doc("StreamingChannel", "<id/><channelName/><enabled def=\"false\"/><Transport><ControlProtocolList/>"
                                 "<Unicast><enabled/></Unicast><Multicast><enabled def=\"\"/></Multicast></Transport>"
                                 "<Video><enabled def=\"FALSE\"/></Video>"),
         DVL_OK,
         [](const Caps& c) {
             // The four switches cover the rule: "false" gives 0, a missing def leaves the 0 of
             // the zeroed record, and both an empty def and "FALSE" give 1, as the comparison is
             // exact and respects case. A 0 therefore means either "false" or "not stated".
             EXPECT_EQ(c.enabledDefault, 0u);
             EXPECT_EQ(c.unicastEnabledDefault, 0u);
             EXPECT_EQ(c.multicastEnabledDefault, 1u);
             EXPECT_EQ(c.videoEnabledDefault, 1u);
             // An id element without opt satisfies the requirement; what must be present is the
             // element, not its options.
             EXPECT_EQ(c.idOptions, nullptr);
         }},
        {"numbers: low 16 bits, a text without a leading number leaves 0",
         Capabilities("<rtspPortNo min=\"x1\" max=\"70000\" def=\" -5\"/><ControlProtocolList/><Unicast/>"
                      "<Multicast><ttl def=\"65537\" min=\"+3\" max=\"4 hops\"/></Multicast>"),
         DVL_OK,
         [](const Caps& c) {
             // "x1" does not begin with a number, so the field keeps 0.
             EXPECT_EQ(c.rtspPortNoMin, 0);
             // 70000 does not fit in 16 bits: 70000 - 65536 = 4464. The reader reports no error
             // for it. In the same way 65537 becomes 1 for the ttl default below.
             EXPECT_EQ(c.rtspPortNoMax, 4464);
             // The leading space is skipped and the sign is kept. The ttl values show the rest of
             // the rule: a plus sign is accepted, and "4 hops" ends at the first character that is
             // no digit.
             EXPECT_EQ(c.rtspPortNoDefault, -5);
             EXPECT_EQ(c.ttlDefault, 1);
             EXPECT_EQ(c.ttlMin, 3);
             EXPECT_EQ(c.ttlMax, 4);
         }},
        {"element texts are not read", Capabilities("<rtspPortNo>554</rtspPortNo><ControlProtocolList/><Unicast/>"),
         DVL_OK, [](const Caps& c) { EXPECT_EQ(c.rtspPortNoDefault, 0); }},
        {"without Video and Audio their fields stay zero",
         Capabilities("<ControlProtocolList><ControlProtocol/></ControlProtocolList><Unicast/>"), DVL_OK,
         [](const Caps& c) {
             // Video and Audio may be absent altogether, unlike Transport and Unicast. The id
             // options are checked too, so that the zeros are not simply those of a record that
             // was never filled.
             EXPECT_EQ(c.videoEnabledDefault, 0u);
             EXPECT_EQ(c.videoScanTypeOptions, nullptr);
             EXPECT_EQ(c.audioResolutionOptions, nullptr);
             EXPECT_EQ(c.audioResolutionOptionsLength, 0u);
             EXPECT_EQ(Text(c.idOptions, c.idOptionsLength), "101,102");
         }},
        {"without Unicast: 1, and the texts read before it stay for the release",
         Capabilities("<ControlProtocolList><ControlProtocol><streamingTransport opt=\"RTSP\"/></ControlProtocol>"
                      "</ControlProtocolList>",
                      "<Video><videoCodecType opt=\"never read\"/></Video>"),
         DVL_ERR_MISSING,
         [](const Caps& c) {
             // Unicast is required, and the reader stops where it finds it missing. The id and
             // transport texts were allocated before that point and remain in the record, while
             // Video, which comes later, was not reached. A caller must therefore release the
             // record after an error too; here the destructor does it.
             EXPECT_EQ(Text(c.idOptions, c.idOptionsLength), "101,102");
             EXPECT_EQ(Text(c.streamingTransportOptions, c.streamingTransportOptionsLength), "RTSP");
             EXPECT_EQ(c.videoCodecTypeOptions, nullptr);
         }},
        {"without id", Doc("StreamingChannel", "<channelName/><enabled/>"), DVL_ERR_MISSING,
         [](const Caps& c) { EXPECT_EQ(c.idOptions, nullptr); }},
        {"without Transport", Doc("StreamingChannel", kCapabilitiesRequired), DVL_ERR_MISSING,
         [](const Caps& c) { EXPECT_EQ(c.enabledDefault, 1u); }},
        {"an option text longer than any working buffer is taken whole",
         Capabilities("<ControlProtocolList/><Unicast><rtpTransportType opt=\"" + std::string(5000, 'u') +
                      "\"/></Unicast>"),
         DVL_OK, [](const Caps& c) { EXPECT_EQ(c.rtpTransportTypeOptionsLength, 5000u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so each case starts from zero and its texts are released before
        // the next one begins.
        FilledCaps caps;
        // An EXPECT, so that the check below still runs and shows the record when the code is
        // wrong.
        EXPECT_EQ(caps.Read(c.text), c.code);
        c.check(*caps);
    }
}

TEST(StreamingCapabilities, NoRootLeavesTheRecordAndAllocatesNothing) {
    for (const auto& [what, text] : NotDocuments("StreamingChannel")) {
        SCOPED_TRACE(what);
        // A plain record and not a FilledCaps: its address fields hold pattern bytes, and
        // releasing those would free memory that was never allocated. The unchanged bytes show
        // that no text was stored, and one allocated but not stored would surface as a leak.
        auto caps = Patterned<Caps>();
        EXPECT_EQ(DVL_GetStreamingCapabilities(text.c_str(), 0, &caps), DVL_ERR_ROOT);
        EXPECT_TRUE(SameBytes(caps, Patterned<Caps>()));
    }
    EXPECT_EQ(DVL_GetStreamingCapabilities(kFull.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ReleaseStreamingCapabilities(nullptr), DVL_ERR_ARGUMENT);
}

TEST(StreamingCapabilities, ReleaseFreesEveryTextOnceAndKeepsTheRest) {
    // A plain record again, as the test calls the release itself and looks at the record
    // afterwards.
    auto caps = Zeroed<Caps>();
    ASSERT_EQ(DVL_GetStreamingCapabilities(kFull.c_str(), 0, &caps), DVL_OK);
    // A shallow copy that shares its text addresses with caps. After the release they point to
    // freed memory, so only the numbers and lengths in it may be used.
    const Caps before = caps;
    ASSERT_EQ(DVL_ReleaseStreamingCapabilities(&caps), DVL_OK);
    // Every address is null now; lengths and numbers stay as they were.
    EXPECT_EQ(caps.idOptions, nullptr);
    EXPECT_EQ(caps.streamingTransportOptions, nullptr);
    EXPECT_EQ(caps.videoCodecTypeOptions, nullptr);
    EXPECT_EQ(caps.audioResolutionOptions, nullptr);
    // The length outlives its text: it still says 17 while the address is null. Whether a text is
    // there must be judged by the address alone.
    EXPECT_EQ(caps.videoCodecTypeOptionsLength, before.videoCodecTypeOptionsLength);
    EXPECT_EQ(caps.rtspPortNoDefault, 554);
    // A second release, and one of a zeroed record, do nothing.
    EXPECT_EQ(DVL_ReleaseStreamingCapabilities(&caps), DVL_OK);
    auto empty = Zeroed<Caps>();
    EXPECT_EQ(DVL_ReleaseStreamingCapabilities(&empty), DVL_OK);
    // Releasing a record without texts must not write anything into it either, so all its bytes
    // are compared.
    EXPECT_TRUE(SameBytes(empty, Zeroed<Caps>()));
    // A released record may be filled again.
    ASSERT_EQ(DVL_GetStreamingCapabilities(kFull.c_str(), 0, &caps), DVL_OK);
    EXPECT_EQ(Text(caps.maxFrameRateOptions, caps.maxFrameRateOptionsLength), "3000,2500,1500");
    // The second filling allocated new texts, and without a destructor to do it they have to be
    // released here.
    EXPECT_EQ(DVL_ReleaseStreamingCapabilities(&caps), DVL_OK);
}

TEST(StreamingCapabilities, CorpusDocuments) {
    for (const char* file : {"corpus/StreamingChannelCapabilities/main.xml",
                             "corpus/StreamingChannelCapabilities/sub.xml"}) {
        // For both documents only the presence of a codec list and a positive width is checked;
        // exact values follow for the main one.
        SCOPED_TRACE(file);
        FilledCaps caps;
        ASSERT_EQ(caps.Read(ReadFile(DataPath(file))), DVL_OK);
        EXPECT_NE(caps->videoCodecTypeOptions, nullptr);
        EXPECT_GT(caps->videoResolutionWidthMax, 0);
    }
    FilledCaps main;
    ASSERT_EQ(main.Read(ReadFile(DataPath("corpus/StreamingChannelCapabilities/main.xml"))), DVL_OK);
    EXPECT_EQ(Text(main->videoCodecTypeOptions, main->videoCodecTypeOptionsLength), "H.264,MJPEG");
    EXPECT_EQ(main->rtspPortNoDefault, 554);
    // The options keep the document's order and spelling; the reader neither sorts nor splits
    // them.
    EXPECT_EQ(Text(main->maxFrameRateOptions, main->maxFrameRateOptionsLength), "3000,2500,2000,1500,1000,500,100");
}
