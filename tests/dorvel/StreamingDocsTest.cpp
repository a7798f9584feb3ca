// StreamingChannel, StreamingStatus and StreamingSessionStatusList:
// readers, make-ups (buffer and file), golden documents and the corpus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Channel = _DVL_STREAMING_CHANNEL;

// The channel is captured by copy, so the returned callable stays valid when the argument was a
// temporary, and a later change to the caller's channel does not reach it. After changing a field,
// build a new Call.
MakeUpCall Call(const Channel& c) {
    return [c](char* b, uint32_t n, uint32_t* l) { return DVL_MakeUpStreamingChannelToBuffer(c, b, n, l); };
}

// Every optional field absent; the required ones set.
Channel AbsentChannel() {
    // With all bits set, a 16-bit field holds 0xFFFF and a signed 32-bit field holds -1, which are
    // the values the reader cases expect for numbers that are absent.
    auto c = Patterned<Channel>(0xFF);
    SetText(c.id, "r"), SetText(c.channelName, "r");
    // These three must not keep the fill. enabled is required, and the reader gives 0 for both an
    // empty protocol list and reserved, so 0xFFFF would not match a channel that had been read.
    c.enabled = 1, c.controlProtocols = 0, c.reserved = 0;
    // Absent text reads back as "NA", so the byte fill alone does not stand for absence in the
    // text fields.
    SetAbsent(c.interfaceID), SetAbsent(c.destIPAddress), SetAbsent(c.destIPv6Address);
    SetAbsent(c.videoInputChannelID), SetAbsent(c.audioInputChannelID);
    return c;
}

Channel FullChannel() {
    // Starting from zero gives a known value to whatever is not assigned below, such as reserved.
    auto c = Zeroed<Channel>();
    FillFull(c.id), FillFull(c.channelName), FillFull(c.interfaceID), FillFull(c.destIPAddress);
    FillFull(c.destIPv6Address), FillFull(c.videoInputChannelID), FillFull(c.audioInputChannelID);
    c.enabled = c.unicastEnabled = c.multicastEnabled = c.securityEnabled = c.videoEnabled = c.audioEnabled = 1;
    c.mirrorEnabled = 1;
    // The 16-bit numbers count down from 65534, the largest value that is not the absent marker
    // 0xFFFF. They differ from one another within the transport fields, and again within the video
    // and audio fields, so two swapped neighbours change the golden text. The signed fields take
    // both ends of their range; the minimum is spelt -2147483647 - 1 because 2147483648 does not
    // fit an int.
    c.rtspPortNo = 65534, c.maxPacketSize = 2147483647, c.audioPacketLength = -2147483647 - 1;
    c.audioInboundPacketLength = 2147483646, c.audioInboundPortNo = 65533, c.videoSourcePortNo = 65532;
    // A controlProtocols of 3 stands for HTTP and RTSP together, as the reader cases show.
    c.audioSourcePortNo = 65531, c.controlProtocols = 3, c.rtpTransportType = 1;
    c.userTriggerThreshold = 65530, c.videoDestPortNo = 65529, c.audioDestPortNo = 65528, c.ttl = 65527;
    c.videoCodecType = 4, c.videoScanType = 1, c.videoQualityControlType = 1;
    c.videoResolutionWidth = 2147483647, c.videoResolutionHeight = -2147483647 - 1;
    c.videoPositionX = 16, c.videoPositionY = -16;
    c.constantBitRate = 65534, c.fixedQuality = 65533, c.vbrUpperCap = 65532, c.vbrLowerCap = 65531;
    c.maxFrameRate = 65530, c.keyFrameInterval = 65529, c.rotationDegree = 65528, c.snapShotImageType = 2;
    c.audioCompressionType = c.audioInboundCompressionType = 10;
    c.audioBitRate = 65527, c.audioSamplingRate = 65526, c.audioResolution = 65525;
    return c;
}

// The blocks' switches set, everything else in them absent.
Channel SwitchesOnly() {
    auto c = AbsentChannel();
    // A switch has three states: 1, 0 and the absent 0xFFFF. Mixing 1 and 0 here shows that a
    // block switched off is still a present block, unlike the ones AbsentChannel leaves at 0xFFFF.
    c.unicastEnabled = 1, c.multicastEnabled = 0, c.securityEnabled = 1, c.videoEnabled = 1, c.audioEnabled = 0;
    return c;
}

// Transport is required as well but is left out here, so that a case can add its own or test the
// error for its absence.
const std::string kStreamingRequired = "<id>1</id><channelName>Main</channelName><enabled>true</enabled>";

// The transport argument lands inside the Transport element and rest lands after it, beside it in
// the channel. Security and the port numbers therefore go in the first argument, Video and Audio
// in the second.
std::string Channelled(const std::string& transport, const std::string& rest = "") {
    return Doc("StreamingChannel", kStreamingRequired + "<Transport>" + transport + "</Transport>" + rest);
}

// The least the reader accepts: both elements have to be there, but they may be empty. The empty
// Unicast leaves unicastEnabled at 0xFFFF, so the writer drops the block and the text made from
// such a channel cannot be read back. Use this for reader cases and kUnicastTransport for round
// trips.
const std::string kMinimalTransport = "<ControlProtocolList/><Unicast/>";
// The least a channel needs to be made up and read back.
const std::string kUnicastTransport = "<ControlProtocolList/><Unicast><enabled>true</enabled></Unicast>";

// A made-up document with the element the reader knows in place of the
// writer's misspelt one.
std::string WithReadersSpelling(std::string text) {
    // Each pass searches from the start again and changes one occurrence, so opening and closing
    // tags are both covered. The loop ends because the 17-character replacement does not contain
    // the 16-character text searched for.
    for (size_t at; (at = text.find("audioPackeLength")) != std::string::npos;) {
        text.replace(at, 16, "audioPacketLength");
    }
    return text;
}

}  // namespace

TEST(StreamingFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("StreamingChannel", DVL_ParseStreamingChannelWithBuffer));
    for (const auto& [what, text] : NotDocuments("StreamingStatus")) {
        SCOPED_TRACE(what);
        // 77 is an arbitrary mark: if it is still there afterwards, the failed call did not write
        // its result.
        int32_t total = 77;
        EXPECT_EQ(DVL_ParseStreamingStatus(text.c_str(), 0, &total), DVL_ERR_ROOT);
        EXPECT_EQ(total, 77);
        // The same check for a whole record. It is filled with a known pattern and compared byte
        // by byte with a fresh one, so a partial write before the error would show.
        auto session = Patterned<_DVL_STREAMING_SESSION_STATUS>();
        EXPECT_EQ(DVL_ParseStreamingSessionStatusList(text.c_str(), 0, &session), DVL_ERR_ROOT);
        EXPECT_TRUE(SameBytes(session, Patterned<_DVL_STREAMING_SESSION_STATUS>()));
    }
    // The document itself is acceptable here, as TheTotalIsWrittenOnlyFromAText shows, so the
    // error comes from the null result pointer.
    EXPECT_EQ(DVL_ParseStreamingStatus("<StreamingStatus/>", 0, nullptr), DVL_ERR_ARGUMENT);
}

TEST(StreamingFamily, ListsAreCountedAndNamed) {
    ExpectListRules({"StreamingChannelList", "StreamingChannel", DVL_GetNumStreamingChannels,
                     DVL_GetIDStreamingChannels});
    uint32_t count = 77;
    // A wrong root leaves the count alone instead of setting it to 0, so a caller has to look at
    // the code before using the count.
    EXPECT_EQ(DVL_GetNumStreamingSessionStatusList("<Other/>", &count), DVL_ERR_ROOT);
    EXPECT_EQ(count, 77u);
}

TEST(StreamingChannel, ReaderCases) {
    // Each row holds a name, a document, the expected code and a check on the record read. Rows
    // that expect an error pass nullptr because there are no fields to check.
    RunCases<Channel>(
        DVL_ParseStreamingChannelWithBuffer,
        {
            {"no Video and no Audio: all their fields absent", Channelled(kMinimalTransport), DVL_OK,
             [](const Channel& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(Field(r.channelName), "Main");
                 EXPECT_EQ(r.enabled, 1);
                 // An absent number has all bits set in its own width: 0xFFFF in the 16-bit fields
                 // and -1 in the signed 32-bit ones such as maxPacketSize.
                 EXPECT_EQ(r.rtspPortNo, 0xFFFF);
                 EXPECT_EQ(r.maxPacketSize, -1);
                 // An empty protocol list gives 0, not 0xFFFF: the field says which protocols were
                 // found, and none were.
                 EXPECT_EQ(r.controlProtocols, 0);
                 // The Unicast element is present and meets the requirement, yet its switch is
                 // absent. The two are separate: the reader accepts the document, and the field
                 // still tells that enabled was not given.
                 EXPECT_EQ(r.unicastEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.interfaceID), "NA");
                 EXPECT_EQ(r.multicastEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.destIPv6Address), "NA");
                 EXPECT_EQ(r.ttl, 0xFFFF);
                 EXPECT_EQ(r.securityEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.videoInputChannelID), "NA");
                 EXPECT_EQ(r.videoResolutionWidth, -1);
                 EXPECT_EQ(r.snapShotImageType, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
                 EXPECT_EQ(Field(r.audioInputChannelID), "NA");
                 EXPECT_EQ(r.audioResolution, 0xFFFF);
             }},
            {"control protocols in any order, others ignored",
             Channelled("<ControlProtocolList><ControlProtocol><streamingTransport>RTSP</streamingTransport>"
                        "</ControlProtocol><ControlProtocol><streamingTransport>rtsp</streamingTransport>"
                        "</ControlProtocol><ControlProtocol/><ControlProtocol><streamingTransport>HTTP"
                        "</streamingTransport></ControlProtocol></ControlProtocolList><Unicast/>"),
             DVL_OK, [](const Channel& r) { EXPECT_EQ(r.controlProtocols, 3); }},
            {"transport numbers in their record order",
             Channelled("<rtspPortNo>554</rtspPortNo><maxPacketSize>1400</maxPacketSize><audioPacketLength>320"
                        "</audioPacketLength><videoSourcePortNo>5000</videoSourcePortNo><audioSourcePortNo>5002"
                        "</audioSourcePortNo>" + kMinimalTransport),
             DVL_OK,
             [](const Channel& r) {
                 // The five values are all different, so a number stored in a neighbour's field
                 // fails the test.
                 EXPECT_EQ(r.rtspPortNo, 554);
                 EXPECT_EQ(r.maxPacketSize, 1400);
                 EXPECT_EQ(r.audioPacketLength, 320);
                 EXPECT_EQ(r.videoSourcePortNo, 5000);
                 EXPECT_EQ(r.audioSourcePortNo, 5002);
             }},
            {"words of the tables, exactly",
             Channelled("<ControlProtocolList/><Unicast><enabled>true</enabled><rtpTransportType>RTP/TCP"
                        "</rtpTransportType></Unicast>",
                        "<Video><enabled>true</enabled><videoCodecType>H264</videoCodecType><videoScanType>"
                        "interlaced</videoScanType></Video><Audio><enabled>false</enabled><audioCompressionType>"
                        "G.711ulaw</audioCompressionType><audioInboundCompressionType>AAC"
                        "</audioInboundCompressionType></Audio>"),
             DVL_OK,
             [](const Channel& r) {
                 EXPECT_EQ(r.unicastEnabled, 1);
                 EXPECT_EQ(r.rtpTransportType, 1);
                 // An unknown word is not treated as an absent element: it gives 0, not 0xFFFF. As
                 // 0 is also the number written back as MPEG4, the record cannot tell the two
                 // apart.
                 EXPECT_EQ(r.videoCodecType, 0);  // "H264" is no word
                 EXPECT_EQ(r.videoScanType, 1);
                 // An enabled Video block does not give its missing children defaults; they stay
                 // absent as they do without the block.
                 EXPECT_EQ(r.videoResolutionWidth, -1);
                 // The text "false" gives 0, which differs from the 0xFFFF of a missing switch.
                 EXPECT_EQ(r.audioEnabled, 0);
                 EXPECT_EQ(r.audioCompressionType, 1);
                 EXPECT_EQ(r.audioInboundCompressionType, 9);
             }},
            {"Security without enabled", Channelled(kMinimalTransport + "<Security/>"), DVL_OK,
             [](const Channel& r) { EXPECT_EQ(r.securityEnabled, 0xFFFF); }},
            {"a Multicast group without Unicast", Channelled("<ControlProtocolList/><Multicast/>"), DVL_ERR_MISSING,
             nullptr},
            {"without ControlProtocolList", Channelled("<Unicast/>"), DVL_ERR_MISSING, nullptr},
            {"without Transport", Doc("StreamingChannel", kStreamingRequired), DVL_ERR_MISSING, nullptr},
            {"without enabled", Doc("StreamingChannel", "<id>1</id><channelName>x</channelName><Transport>" +
                                                            kMinimalTransport + "</Transport>"),
             DVL_ERR_MISSING, nullptr},
            {"Transport is not read outside its place", Doc("StreamingChannel", kStreamingRequired + kMinimalTransport),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(StreamingSessionStatus, ReaderCases) {
    // Wraps one session's children in the list, since the reader takes the whole list document and
    // an index.
    const auto session = [](const std::string& body) {
        return "<StreamingSessionStatusList><StreamingSessionStatus>" + body +
               "</StreamingSessionStatus></StreamingSessionStatusList>";
    };
    // The lambda fixes the index at 0, so each row reads the first session; other indexes are
    // tried after the table.
    RunAnyCases<_DVL_STREAMING_SESSION_STATUS>(
        [](const char* t, _DVL_STREAMING_SESSION_STATUS* r) { return DVL_ParseStreamingSessionStatusList(t, 0, r); },
        {
            {"both addresses",
             session("<clientAddress><ipAddress>192.0.2.40</ipAddress><ipv6Address>2001:db8::40</ipv6Address>"
                     "</clientAddress><clientUserName>viewer</clientUserName><startDateTime>2024-05-01T10:00:00Z"
                     "</startDateTime><elapsedTime>3600</elapsedTime><bandwidth>2048</bandwidth>"),
             DVL_OK,
             [](const _DVL_STREAMING_SESSION_STATUS& r) {
                 EXPECT_EQ(Field(r.ipAddress), "192.0.2.40");
                 EXPECT_EQ(Field(r.ipv6Address), "2001:db8::40");
                 EXPECT_EQ(Field(r.clientUserName), "viewer");
                 EXPECT_EQ(r.elapsedTime, 3600);
                 EXPECT_EQ(r.bandwidth, 2048);
             }},
            {"an empty client address", session("<clientAddress/>"), DVL_OK,
             [](const _DVL_STREAMING_SESSION_STATUS& r) {
                 // clientAddress has to be present but may be empty. Both texts then read as "NA",
                 // while leaving the element out altogether is DVL_ERR_MISSING.
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(Field(r.startDateTime), "NA");
                 EXPECT_EQ(r.elapsedTime, -1);
             }},
            {"without clientAddress", session("<clientUserName>u</clientUserName>"), DVL_ERR_MISSING, nullptr},
            {"no sessions", "<StreamingSessionStatusList/>", DVL_ERR_MISSING, nullptr},
        });
    // The first session has an empty address and the second has "b", so reading "b" at index 1
    // proves that indexes start at 0 and that the right session was picked.
    const std::string two = "<StreamingSessionStatusList><StreamingSessionStatus><clientAddress/>"
                            "</StreamingSessionStatus><StreamingSessionStatus><clientAddress><ipAddress>b</ipAddress>"
                            "</clientAddress></StreamingSessionStatus></StreamingSessionStatusList>";
    uint32_t count = 0;
    EXPECT_EQ(DVL_GetNumStreamingSessionStatusList(two.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto s = Patterned<_DVL_STREAMING_SESSION_STATUS>();
    EXPECT_EQ(DVL_ParseStreamingSessionStatusList(two.c_str(), 1, &s), DVL_OK);
    EXPECT_EQ(Field(s.ipAddress), "b");
    // With two sessions, 2 is the first index past the end and -1 lies before the start. Both give
    // the same code as a missing element and leave the record untouched.
    for (int32_t index : {2, -1}) {
        auto untouched = Patterned<_DVL_STREAMING_SESSION_STATUS>();
        EXPECT_EQ(DVL_ParseStreamingSessionStatusList(two.c_str(), index, &untouched), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(untouched, Patterned<_DVL_STREAMING_SESSION_STATUS>()));
    }
}

TEST(StreamingStatus, TheTotalIsWrittenOnlyFromAText) {
    struct Case {
        const char* text;
        int32_t code;
        int32_t total;  // 77 before
    } const cases[] = {
        {"<StreamingStatus><totalStreamingSessions>3</totalStreamingSessions></StreamingStatus>", DVL_OK, 3},
        {"<StreamingStatus><totalStreamingSessions/></StreamingStatus>", DVL_OK, 77},
        {"<StreamingStatus/>", DVL_OK, 77},
        {"<StreamingStatus><totalStreamingSessions>-2</totalStreamingSessions></StreamingStatus>", DVL_OK, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // DVL_OK does not mean that total was written. An empty or missing totalStreamingSessions
        // succeeds and leaves the 77, so a caller must set a start value first. A negative text is
        // passed through as it is.
        int32_t total = 77;
        EXPECT_EQ(DVL_ParseStreamingStatus(c.text, 0, &total), c.code);
        EXPECT_EQ(total, c.total);
    }
}

TEST(StreamingFamily, GoldenMakeUps) {
    // The zeroed and absent channels are not the same case: a switch of 0 is a present "false",
    // while 0xFFFF means the switch was not given.
    const struct {
        const char* file;
        Channel channel;
    } goldens[] = {
        {"StreamingChannel.zeroed.xml", Zeroed<Channel>()},
        {"StreamingChannel.absent.xml", AbsentChannel()},
        {"StreamingChannel.switchesOnly.xml", SwitchesOnly()},
        {"StreamingChannel.full.xml", FullChannel()},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        // The made-up text must equal the stored file exactly, so any change to the writer's
        // element order, spelling or line breaks needs the golden files changed with it.
        EXPECT_EQ(Made(Call(g.channel)), Golden(g.file));
        ExpectBoundedMakeUp(Call(g.channel));
    }
}

TEST(StreamingFamily, TheFileFormWritesTheBufferText) {
    // The process id in the name keeps test processes running at the same time from sharing, and
    // then deleting, one another's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("dorvel-streaming-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "channel.xml").string();
    const Channel full = FullChannel();
    // The steps below need the file, so a failure here ends the test.
    ASSERT_EQ(DVL_MakeUpStreamingChannelToFile(full, path.c_str()), DVL_OK);
    EXPECT_EQ(ReadFile(path), Made(Call(full)));
    auto back = Patterned<Channel>();
    // Just the code is checked here; RoundTripsAndTheirAsymmetries compares the fields.
    EXPECT_EQ(DVL_ParseStreamingChannelWithFile(path.c_str(), &back), DVL_OK);
    // A file that cannot be created is reported as 1 here, and nothing is made.
    const std::string missing = (dir / "no-such-dir" / "channel.xml").string();
    EXPECT_EQ(DVL_MakeUpStreamingChannelToFile(full, missing.c_str()), DVL_ERR_MISSING);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Reading the same missing path gives a different code from writing to it, so callers cannot
    // test for one value in both directions.
    EXPECT_EQ(DVL_ParseStreamingChannelWithFile(missing.c_str(), &back), DVL_ERR_FILE_LOAD);
    EXPECT_EQ(DVL_MakeUpStreamingChannelToFile(full, nullptr), DVL_ERR_ARGUMENT);
    std::filesystem::remove_all(dir);
}

TEST(StreamingFamily, RoundTripsAndTheirAsymmetries) {
    // What comes back differs from what was read in the documented places
    // only; each row names one.
    struct Case {
        const char* name;
        std::string document;
        std::function<void(Channel&)> expectedChange;  // applied to the first read
        // Rows that leave this out expect the second read to succeed. For a row with an error code
        // expectedChange is not called, as there is no second record to compare.
        int32_t secondCode = DVL_OK;
    };
    const std::vector<Case> cases = {
        {"a full channel comes back whole but for its audio packet length", WithReadersSpelling(Made(Call(FullChannel()))),
         [](Channel& r) {
             // audioPacketLength is written as audioPackeLength, which the
             // reader does not know.
             r.audioPacketLength = -1;
         }},
        {"a Unicast without enabled loses the whole block, and the required Unicast with it",
         Channelled("<ControlProtocolList/><Unicast><interfaceID>eth0</interfaceID><rtpTransportType>RTP/UDP"
                    "</rtpTransportType></Unicast>"),
         [](Channel&) {}, DVL_ERR_MISSING},
        {"a Video without enabled loses the whole block",
         Channelled(kUnicastTransport, "<Video><videoResolutionWidth>1920</videoResolutionWidth><maxFrameRate>25"
                                       "</maxFrameRate></Video>"),
         [](Channel& r) {
             // The maker skips a Video block whose switch is 0xFFFF, so the 1920 and 25 of the
             // first read are lost and come back as the absent values.
             r.videoResolutionWidth = -1;
             r.maxFrameRate = 0xFFFF;
         }},
        {"a Video without width or frame rate gets -1 and 65535 written, read back as such",
         Channelled(kUnicastTransport, "<Video><enabled>true</enabled><videoCodecType>H.264</videoCodecType></Video>"),
         [](Channel&) {}},
        {"an unknown codec word comes back as MPEG4",
         Channelled(kUnicastTransport, "<Video><enabled>1</enabled><videoCodecType>H264</videoCodecType></Video>"),
         [](Channel&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first record starts zeroed and the second patterned on purpose of comparison: a byte
        // the reader left alone would hold different values in the two, and SameBytes below would
        // fail.
        auto first = Zeroed<Channel>();
        ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(c.document.c_str(), 0, &first), DVL_OK);
        const std::string made = Made(Call(first));
        // The Unicast block is written exactly when its switch is not absent. In the row without
        // enabled, unicastEnabled is 0xFFFF, the made text has no Unicast, and the second read
        // fails with DVL_ERR_MISSING.
        EXPECT_EQ(made.find("<Unicast>") == std::string::npos, first.unicastEnabled == 0xFFFF);
        auto second = Patterned<Channel>();
        ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(made.c_str(), 0, &second), c.secondCode) << made;
        if (c.secondCode != DVL_OK) continue;
        // The expectation is the first read with the row's known losses applied to a copy, so any
        // other difference fails.
        Channel expected = first;
        c.expectedChange(expected);
        EXPECT_TRUE(SameBytes(second, expected)) << made;
    }
    // The writer's misspelt element carries the value the reader read.
    auto channel = Zeroed<Channel>();
    ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(
                  Channelled("<audioPacketLength>320</audioPacketLength>" + kUnicastTransport).c_str(), 0, &channel),
              DVL_OK);
    EXPECT_NE(Made(Call(channel)).find("<audioPackeLength>320</audioPackeLength>\n"), std::string::npos);
    // RTSP read before HTTP is written after it.
    channel.controlProtocols = 3;
    // Call took a copy earlier, so the changed protocols need a new one. The number 3 holds no
    // order, so the writer's own order decides: HTTP, then RTSP.
    const std::string made = Made(Call(channel));
    EXPECT_LT(made.find(">HTTP<"), made.find(">RTSP<"));
}

TEST(StreamingFamily, CorpusDocumentsReadAndRoundTrip) {
    const std::string list = ReadFile(DataPath("corpus/StreamingChannelList/three-streams.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStreamingChannels(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    char id[32];
    // Index 2 is the third channel, the last one in a list of three.
    ASSERT_EQ(DVL_GetIDStreamingChannels(list.c_str(), 2, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "103");
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Each item of the list is a channel document of its own.
        const size_t start = [&] {
            size_t at = 0;
            // The space after the name keeps the search from stopping at the StreamingChannelList
            // root. Starting at + 1 steps past the previous match, so for i = 2 the three passes
            // end at the third item. Items without an attribute after the name would not be found.
            for (uint32_t n = 0; n <= i; ++n) at = list.find("<StreamingChannel ", at + 1);
            return at;
        }();
        // The closing bracket in the searched text rules out the list's own end tag. Adding the
        // tag's length puts end just past it, so the substring is a complete element.
        const size_t end = list.find("</StreamingChannel>", start) + std::string("</StreamingChannel>").size();
        auto item = Zeroed<Channel>();
        ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(list.substr(start, end - start).c_str(), 0, &item), DVL_OK);
    }

    for (const char* file : {"corpus/StreamingChannel/main-h264.xml", "corpus/StreamingChannel/sub-mjpeg.xml"}) {
        SCOPED_TRACE(file);
        // The first read comes from the corpus text and the second from the text made out of it,
        // so elements the record has no field for do not affect the comparison.
        auto first = Zeroed<Channel>();
        ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(ReadFile(DataPath(file)).c_str(), 0, &first), DVL_OK);
        auto second = Zeroed<Channel>();
        ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(Made(Call(first)).c_str(), 0, &second), DVL_OK);
        first.audioPacketLength = -1;  // the misspelt element
        EXPECT_TRUE(SameBytes(first, second));
    }
    auto main = Zeroed<Channel>();
    ASSERT_EQ(DVL_ParseStreamingChannelWithBuffer(
                  ReadFile(DataPath("corpus/StreamingChannel/main-h264.xml")).c_str(), 0, &main),
              DVL_OK);
    EXPECT_EQ(main.videoCodecType, 3);
    EXPECT_EQ(main.videoResolutionWidth, 1920);
    EXPECT_EQ(main.controlProtocols, 3);
    // Multicast is switched off here, yet the destination address is still read; a 0 in the switch
    // does not make the address absent.
    EXPECT_EQ(main.multicastEnabled, 0);
    EXPECT_EQ(Field(main.destIPAddress), "233.252.0.10");

    int32_t total = 0;
    ASSERT_EQ(DVL_ParseStreamingStatus(ReadFile(DataPath("corpus/StreamingStatus/two-sessions.xml")).c_str(), 0,
                                       &total),
              DVL_OK);
    EXPECT_EQ(total, 2);
    const std::string sessions = ReadFile(DataPath("corpus/StreamingSessionStatusList/two-sessions.xml"));
    ASSERT_EQ(DVL_GetNumStreamingSessionStatusList(sessions.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto session = Zeroed<_DVL_STREAMING_SESSION_STATUS>();
    ASSERT_EQ(DVL_ParseStreamingSessionStatusList(sessions.c_str(), 1, &session), DVL_OK);
    // The second session has just an IPv6 address. The two address fields are filled
    // independently, so the other one reads as "NA".
    EXPECT_EQ(Field(session.ipv6Address), "2001:db8::51");
    EXPECT_EQ(Field(session.ipAddress), "NA");
}
