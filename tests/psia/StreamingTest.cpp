// Streaming channels and their capabilities against the simulated camera:
// channels read with their capabilities, slices written as whole channels,
// the RTSP URL from the cached port, and the fourteen option lists.
#include "PsiaTestSupport.h"

#include <cstring>
#include <functional>
#include <map>
#include <variant>

using namespace psiatest;

namespace {

// It serves as the list's own path and as the prefix of each channel's path, so "/1",
// "/1/capabilities" and the expected PUT targets are all built from it.
const std::string kStreamingChannels = "/PSIA/Streaming/channels";

// The capabilities document with each list's option text; lists not named
// get a plain default.
std::string Capabilities(const std::map<std::string, std::string>& options)
{
    // The keys must match the names between the @ signs in streamingCapabilities.xml and the names
    // in kLists. The option table test uses one name both to fill a marker here and to find the
    // exports there.
    const std::map<std::string, std::string> defaults = {
        {"Protocol", "RTSP,HTTP"},       {"RTPTransportType", "RTP/UDP,RTP/TCP"},
        {"VideoInputChID", "1"},         {"VideoCodecType", "H.264,MJPEG"},
        {"VideoScanType", "progressive"}, {"VideoQualityType", "cbr,vbr"},
        {"MaxFrameRate", "3000,2500"},   {"Rotation", "0,180"},
        {"SnapImageType", "JPEG"},       {"AudioInputChID", "1"},
        {"AudioCompressType", "G.711ulaw,G.711alaw,G.726"},
        {"AudioBitRate", "64,32"},       {"AudioSampleRate", "8"},
        {"AudioResolution", "16"},
    };
    std::string text = Document("streamingCapabilities.xml");
    // The loop runs over the defaults, not over the caller's options, so every marker is filled.
    // An option whose name is not a key above is ignored without a failure.
    for (const auto& [name, fallback] : defaults) {
        const auto given = options.find(name);
        const std::string marker = "@" + name + "@";
        // Only the first occurrence of a marker is replaced. A missing marker fails the test but
        // does not end it, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        const size_t at = text.find(marker);
        EXPECT_NE(at, std::string::npos) << name;
        if (at != std::string::npos)
            text.replace(at, marker.size(), given != options.end() ? given->second : fallback);
    }
    return text;
}

// Channel 1 has capabilities and channel 2 has none, so each test sees both kinds. A test that
// needs other options stores a new document under the same path and calls VARKEL_GetStreamCount,
// which makes the kit read the camera again.
class Streaming : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve(kStreamingChannels, "streamingChannels.xml");
        Serve(kStreamingChannels + "/1", "streamingChannel_1.xml");
        Serve(kStreamingChannels + "/2", "streamingChannel_2.xml");
        // Store takes the document's text, which is needed here because the text is put together
        // by Capabilities, while Serve above is given a file name.
        cam.Store(kStreamingChannels + "/1/capabilities", Capabilities({}));
        // Channel 2 publishes no capabilities (404).
    }
};

// A list's count and value exports, for the table below.
struct ListExports {
    // Takes the handle and the channel. It has no way to report an error, so a null handle or an
    // unknown channel gives 0.
    int32_t (*count)(void*, int32_t);
    // The order of the alternatives matters: index 0 is the export that writes a number, index 1
    // the one that writes text, and the tests pick them by index. Both take the handle, the
    // channel, the position counted from 0, and the output.
    std::variant<VARKEL_RESULT (*)(void*, int32_t, int32_t, int32_t*), VARKEL_RESULT (*)(void*, int32_t, int32_t, char*)>
        info;
};

// One name gives the key and both exports: Rotation becomes "Rotation",
// VARKEL_GetStreamCapaRotationCount and VARKEL_GetStreamCapaRotationInfo. The type of the Info
// export decides which variant alternative is filled, so a number list and a text list are written
// the same way.
#define VARKEL_TEST_LIST(name) \
    { #name, ListExports{VARKEL_GetStreamCapa##name##Count, VARKEL_GetStreamCapa##name##Info} }
// Loops over this map cover all fourteen lists, so a new list belongs both here and in the
// defaults of Capabilities.
const std::map<std::string, ListExports> kLists = {
    VARKEL_TEST_LIST(Protocol),         VARKEL_TEST_LIST(RTPTransportType), VARKEL_TEST_LIST(VideoInputChID),
    VARKEL_TEST_LIST(VideoCodecType),   VARKEL_TEST_LIST(VideoScanType),    VARKEL_TEST_LIST(VideoQualityType),
    VARKEL_TEST_LIST(MaxFrameRate),     VARKEL_TEST_LIST(Rotation),         VARKEL_TEST_LIST(SnapImageType),
    VARKEL_TEST_LIST(AudioInputChID),   VARKEL_TEST_LIST(AudioCompressType), VARKEL_TEST_LIST(AudioBitRate),
    VARKEL_TEST_LIST(AudioSampleRate),  VARKEL_TEST_LIST(AudioResolution),
};
#undef VARKEL_TEST_LIST

// Every value of a list as text, read through the exports.
std::vector<std::string> ReadList(void* handle, const ListExports& list, int32_t channel)
{
    std::vector<std::string> values;
    // The count bounds the loop, so a list that is empty or belongs to an unknown channel gives an
    // empty vector and no Info call is made.
    const int32_t count = list.count(handle, channel);
    for (int32_t i = 0; i < count; ++i) {
        if (const auto* number = std::get_if<0>(&list.info)) {
            // A start value that none of the lists is expected to hold: an export that reports
            // success without writing shows up as -12345 in the comparison.
            int32_t value = -12345;
            EXPECT_EQ((*number)(handle, channel, i, &value), VARKEL_SUCCESS) << i;
            values.push_back(std::to_string(value));
        } else {
            // Four bytes more than the export may use. They are filled with '#' and checked after
            // the call, so a write past the id size is noticed.
            char text[VARKEL_STREAM_CHANNEL_ID_SIZE + 4];
            std::memset(text, '#', sizeof text);
            // A refusal becomes a value instead of a failure, so a test can expect an item that is
            // counted but cannot be handed out, such as an id too long for the buffer.
            if (std::get<1>(list.info)(handle, channel, i, text) != VARKEL_SUCCESS)
                values.push_back("(refused)");
            else
                values.push_back(text);
            // Checked after a refusal too, since a refused call must not write past the buffer
            // either.
            for (size_t g = VARKEL_STREAM_CHANNEL_ID_SIZE; g < sizeof text; ++g)
                EXPECT_EQ(text[g], '#') << "written past the id buffer";
        }
    }
    return values;
}


// VARKEL_GetStreamCount loads the channels and their capabilities. The later reads must find
// everything in the cache, including the answer that a channel does not exist.
TEST_F(Streaming, ChannelsAreReadWithTheirCapabilities)
{
    ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
    ST_VARKEL_STREAM_INFO info{};
    ASSERT_EQ(VARKEL_GetStreamInfo(handle, 1, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.id, "1");
    EXPECT_STREQ(info.channelName, "Main stream");
    // The unary plus makes a plain value of the field. EXPECT_EQ takes its arguments by reference,
    // and this way it does not bind to the field itself; a field of a character type would also
    // print as a number.
    EXPECT_EQ(+info.rtspPortNo, 554);
    EXPECT_EQ(+info.maxPacketSize, 1446);
    EXPECT_EQ(+info.controlProtocols, 3);
    // 1 stands for RTP/TCP, the text this channel is written back with in
    // ASliceIsWrittenAsTheWholeChannel.
    EXPECT_EQ(+info.rtpTransportType, 1);
    EXPECT_STREQ(info.interfaceID, "eth0");
    EXPECT_STREQ(info.destIPAddress, "233.252.0.10");
    // "NA" is the text a record carries where there is no value to show.
    EXPECT_STREQ(info.destIPv6Address, "NA");
    // 3 is H.264, the same number the VideoCodecType list gives for that option.
    EXPECT_EQ(+info.videoCodecType, 3);
    EXPECT_EQ(+info.videoResolutionWidth, 1920);
    EXPECT_EQ(+info.audioInboundCompressionType, 0);
    EXPECT_EQ(+info.audioResolution, 16);

    ST_VARKEL_STREAM_CAPA_RANGE_INFO range{};
    ASSERT_EQ(VARKEL_GetStreamCapabilityRangeInfo(handle, 1, &range), VARKEL_SUCCESS);
    // Two 16-bit numbers share this field: 554 in the low half and 1024 in the high half, together
    // 67109418.
    EXPECT_EQ(+range.rtspPortNo, 554u + 1024u * 65536u);
    EXPECT_EQ(+range.rtspPortNoDefault, 554);
    EXPECT_EQ(+range.idOptionLength, 3u);
    EXPECT_EQ(+range.enabledDefault, 1u);
    EXPECT_EQ(+range.videoEnabledDefault, 1u);
    // A missing default and a default of false both read as 0, so a caller cannot tell them apart
    // from this record.
    EXPECT_EQ(+range.audioEnabledDefault, 0u) << "no default given";
    EXPECT_EQ(+range.mirrorEnabledDefault, 0u) << "a default of false";
    EXPECT_EQ(+range.ttlDefault, 16);
    EXPECT_EQ(+range.reserved, 0u);

    // Everything after the count is served from the cache.
    cam.ClearRequests();
    ST_VARKEL_STREAM_VIDEO_INFO video{};
    ASSERT_EQ(VARKEL_GetStreamVideoInfo(handle, 2, &video), VARKEL_SUCCESS);
    EXPECT_EQ(+video.videoCodecType, 1);
    EXPECT_EQ(+video.videoResolutionHeight, 360);
    ST_VARKEL_STREAM_TRANSPORT_INFO transport{};
    ASSERT_EQ(VARKEL_GetStreamTransportInfo(handle, 2, &transport), VARKEL_SUCCESS);
    EXPECT_EQ(+transport.rtspPortNo, 8554);
    EXPECT_EQ(+transport.ttl, 4);
    // The channel is missing from a list that was read well, so the kit answers at once and does
    // not ask the camera again. The request count at the end covers this call too.
    EXPECT_EQ(VARKEL_GetStreamInfo(handle, 3, &info), VARKEL_NOT_SUPPORTED) << "unknown channel after a good exchange";
    EXPECT_EQ(VARKEL_GetStreamCapaRotationCount(handle, 3), 0);
    EXPECT_EQ(RequestCount(), 0u);
}

// A text that does not fit its field reads as "NA", and the kit keeps the full text beside the
// record. On a write, "NA" in such a field means unchanged and the kept text is sent. This holds
// for a write of the whole record and for a slice.
TEST_F(Streaming, NamesThatWouldBeCutReadAsAbsentAndGoBackWhole)
{
    ST_VARKEL_STREAM_INFO info{};
    // No count is asked first: reading a channel loads the channels by itself when nothing is held
    // yet.
    ASSERT_EQ(VARKEL_GetStreamInfo(handle, 2, &info), VARKEL_SUCCESS);
    // 16, 20 and 11 characters: too long for the record, never cut.
    EXPECT_STREQ(info.interfaceID, "NA");
    EXPECT_STREQ(info.destIPv6Address, "NA");
    EXPECT_STREQ(info.videoInputChannelID, "NA");
    EXPECT_STREQ(info.audioInputChannelID, "NA");
    EXPECT_STREQ(info.destIPAddress, "233.252.0.11") << "fits: kept";

    // Written back, the camera keeps its values: each goes back as the
    // camera sent it.
    for (const bool viaSlice : {false, true}) {
        SCOPED_TRACE(viaSlice ? "slice" : "whole");
        cam.ClearRequests();
        if (viaSlice) {
            // The audio slice carries neither the interface nor the addresses nor the video input,
            // so those texts in the PUT can only come from what the kit holds.
            ST_VARKEL_STREAM_AUDIO_INFO audio{};
            ASSERT_EQ(VARKEL_GetStreamAudioInfo(handle, 2, &audio), VARKEL_SUCCESS);
            ASSERT_EQ(VARKEL_SetStreamAudioInfo(handle, 2, audio), VARKEL_SUCCESS);
        } else {
            ASSERT_EQ(VARKEL_SetStreamInfo(handle, info), VARKEL_SUCCESS);
        }
        // The requests were cleared just before the write, so this is the PUT of this round and
        // not of an earlier one.
        Xml sent(Only("PUT").body);
        ASSERT_EQ(sent.RootName(), "StreamingChannel");
        EXPECT_EQ(sent.Text("Transport/Unicast/interfaceID"), "ethernet-uplink0");
        EXPECT_EQ(sent.Text("Transport/Multicast/destIPv6Address"), "ff15::abcd:1234:5678");
        EXPECT_EQ(sent.Text("Video/videoInputChannelID"), "sensor-left");
        EXPECT_EQ(sent.Text("Audio/audioInputChannelID"), "microphone-2");
        EXPECT_EQ(sent.Text("Transport/Multicast/destIPAddress"), "233.252.0.11");
    }
    // A caller's own id replaces the camera's, also for later writes.
    Set(info.videoInputChannelID, "2");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetStreamInfo(handle, info), VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("Video/videoInputChannelID"), "2");
    // The id "2" has replaced "sensor-left", so there is no longer text left to restore. "NA" now
    // means no value and the element is left out, while the audio id, which was never replaced, is
    // still restored.
    Set(info.videoInputChannelID, "NA");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetStreamInfo(handle, info), VARKEL_SUCCESS);
    const Xml later(Only("PUT").body);
    EXPECT_FALSE(later.Text("Video/videoInputChannelID").has_value()) << "\"NA\" is never sent";
    EXPECT_EQ(later.Text("Audio/audioInputChannelID"), "microphone-2");
}

// Texts longer than Dorvel's fields (an address of 15 bytes, a channel name
// of 19) go whole, also through a slice of the channel.
TEST_F(Streaming, TextsLongerThanDorvelsFieldsGoWholeThroughASliceToo)
{
    ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
    ST_VARKEL_STREAM_INFO info{};
    ASSERT_EQ(VARKEL_GetStreamInfo(handle, 1, &info), VARKEL_SUCCESS);

    cam.ClearRequests();
    // Sixteen characters, one more than the 15 the address field of Dorvel takes.
    Set(info.destIPAddress, "2001:db8:0:0:0:1");
    ST_VARKEL_STREAM_TRANSPORT_INFO transport{};
    // The transport slice has the same layout as the part of the whole record that starts at byte
    // 62. The offset is written out by hand, so it must change along with any field placed before
    // that part.
    std::memcpy(&transport, reinterpret_cast<const char*>(&info) + 62, sizeof transport);
    ASSERT_EQ(VARKEL_SetStreamTransportInfo(handle, 1, transport), VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("Transport/Multicast/destIPAddress"), "2001:db8:0:0:0:1");

    cam.ClearRequests();
    // Thirty characters, against the 19 of Dorvel's field.
    Set(info.channelName, "A channel name of thirty chars");
    ASSERT_EQ(VARKEL_SetStreamInfo(handle, info), VARKEL_SUCCESS);
    const Xml sent(Only("PUT").body);
    EXPECT_EQ(sent.Text("channelName"), "A channel name of thirty chars");
    // The record still holds the address set above, so this write sends it again along with the
    // new name.
    EXPECT_EQ(sent.Text("Transport/Multicast/destIPAddress"), "2001:db8:0:0:0:1");
}

// The camera takes only whole channels, so the kit puts the slice into the held channel and sends
// all of it. The test follows that path: load, change the video part, check the PUT, then check
// that the cache holds the result.
TEST_F(Streaming, ASliceIsWrittenAsTheWholeChannel)
{
    ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
    ST_VARKEL_STREAM_VIDEO_INFO video{};
    ASSERT_EQ(VARKEL_GetStreamVideoInfo(handle, 1, &video), VARKEL_SUCCESS);
    video.videoCodecType = 1;   // MJPEG
    video.videoResolutionWidth = 1280;
    video.videoResolutionHeight = 720;
    video.maxFrameRate = 1500;

    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetStreamVideoInfo(handle, 1, video), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    // The slice goes to the channel's own path; there is no separate path for the video part.
    EXPECT_EQ(put.target, kStreamingChannels + "/1");
    Xml sent(put.body);
    ASSERT_EQ(sent.RootName(), "StreamingChannel");
    EXPECT_EQ(sent.Text("id"), "1");
    EXPECT_EQ(sent.Text("Video/videoCodecType"), "MJPEG");
    EXPECT_EQ(sent.Text("Video/videoResolutionWidth"), "1280");
    EXPECT_EQ(sent.Text("Video/maxFrameRate"), "1500");
    // The rest comes from the cache.
    EXPECT_EQ(sent.Text("channelName"), "Main stream");
    EXPECT_EQ(sent.Text("Transport/rtspPortNo"), "554");
    EXPECT_EQ(sent.Text("Transport/Unicast/rtpTransportType"), "RTP/TCP");
    EXPECT_EQ(sent.Text("Audio/audioCompressionType"), "G.711ulaw");

    // The cache took the write.
    cam.ClearRequests();
    ST_VARKEL_STREAM_INFO info{};
    ASSERT_EQ(VARKEL_GetStreamInfo(handle, 1, &info), VARKEL_SUCCESS);
    EXPECT_EQ(+info.videoResolutionWidth, 1280);
    EXPECT_EQ(+info.rtspPortNo, 554);

    // An unknown channel sends nothing.
    ST_VARKEL_STREAM_AUDIO_INFO audio{};
    // Without a held channel there is nothing to complete the slice with, so the write fails
    // before any request. A whole record needs no such completion and is sent even for an unknown
    // id, as AWriteChangesOnlyAChannelTheKitHolds shows.
    EXPECT_EQ(VARKEL_SetStreamVideoInfo(handle, 7, video), VARKEL_FAILED_UPDATE_CAMERA);
    EXPECT_EQ(VARKEL_SetStreamAudioInfo(handle, 7, audio), VARKEL_FAILED_UPDATE_CAMERA);
    // Counted since the clearing after the PUT, so it also proves that the read of the changed
    // channel came from the cache.
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(Streaming, TheUrlUsesTheCachedPortAndFitsItsBuffer)
{
    constexpr size_t kGuard = 16;
    // The sixteen bytes past the official size are never the export's to write; they must still be
    // '#' after each call.
    std::vector<char> url(VARKEL_STREAMING_URL_SIZE + kGuard, '#');
    ASSERT_EQ(VARKEL_GetStreamingURL(handle, 1, url.data()), VARKEL_SUCCESS);
    EXPECT_STREQ(url.data(), "rtsp://127.0.0.1:554/PSIA/Streaming/channels/1");

    // A written port is used without asking the camera.
    ST_VARKEL_STREAM_TRANSPORT_INFO transport{};
    ASSERT_EQ(VARKEL_GetStreamTransportInfo(handle, 2, &transport), VARKEL_SUCCESS);
    transport.rtspPortNo = 10554;
    // A successful write updates the held port. The URL below must show 10554 instead of the 8554
    // the camera first reported.
    ASSERT_EQ(VARKEL_SetStreamTransportInfo(handle, 2, transport), VARKEL_SUCCESS);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetStreamingURL(handle, 2, url.data()), VARKEL_SUCCESS);
    EXPECT_STREQ(url.data(), "rtsp://127.0.0.1:10554/PSIA/Streaming/channels/2");
    EXPECT_EQ(RequestCount(), 0u);

    // Hosts at and past the buffer's limit; the URL of channel 1 is 39 bytes
    // plus the host (":554" and the path) and its zero.
    const size_t fixed = std::strlen("rtsp://:554/PSIA/Streaming/channels/1") + 1;
    struct Case { size_t hostLength; bool fits; };
    // The first host fills the buffer up to its last byte, the closing zero. The second is one
    // character longer and must be refused, not cut.
    for (const Case c : {Case{VARKEL_STREAMING_URL_SIZE - fixed, true}, Case{VARKEL_STREAMING_URL_SIZE - fixed + 1, false}}) {
        SCOPED_TRACE(c.hostLength);
        // Only the address the kit holds changes. The made-up host need not exist, because the URL
        // is built from the held channel and no request is sent.
        Camera().SetConnectParameter(std::string(c.hostLength, 'h'), cam.port(), "admin", "pw");
        std::fill(url.begin(), url.end(), '#');
        EXPECT_EQ(VARKEL_GetStreamingURL(handle, 1, url.data()) == VARKEL_SUCCESS, c.fits);
        if (c.fits)
            EXPECT_EQ(std::strlen(url.data()), VARKEL_STREAMING_URL_SIZE - 1);
        else
            EXPECT_EQ(url[0], '#') << "nothing written";
        // ASSERT stops at the first overwritten byte instead of reporting each one.
        for (size_t i = VARKEL_STREAMING_URL_SIZE; i < url.size(); ++i)
            ASSERT_EQ(url[i], '#') << "written past the buffer at " << i;
    }
    // A host that would reshape the URL gives none.
    Camera().SetConnectParameter("cam/evil?x", cam.port(), "admin", "pw");
    std::fill(url.begin(), url.end(), '#');
    EXPECT_NE(VARKEL_GetStreamingURL(handle, 1, url.data()), VARKEL_SUCCESS);
    EXPECT_EQ(url[0], '#');
    // Counted since the port was written, so none of the URLs above, built or refused, led to a
    // request. Changing the connection did not drop the held channels either.
    EXPECT_EQ(RequestCount(), 0u);
}

// Lists of names are matched without regard to case, and H264 counts as H.264. Duplicates stay,
// unknown names are dropped, and order is kept: "cbr,VBR,ABR" gives 0 and 1. Only commas separate,
// so "RTSP/HTTP" is one unknown name. A space belongs to the name, so " MJPEG,MJPEG " gives
// nothing.
TEST_F(Streaming, OptionTextsBecomeListValues)
{
    // The values are the expected ones in list order, as the text ReadList returns.
    struct Case { const char* list; const char* options; std::vector<std::string> values; };
    // Numeric lists are more lenient than lists of names: a leading space or plus sign is
    // accepted, empty items are skipped, a word reads as 0, and 99999999999 becomes 2147483647,
    // the largest 32-bit value. Channel ids are passed on as text; the ten characters of
    // "0123456789" do not fit the id buffer, so that item is counted but refused.
    const Case cases[] = {
        {"VideoCodecType", "H.264,MJPEG,H264,mjpeg", {"3", "1", "3", "1"}},
        {"VideoCodecType", "MPEG4,3GP,MPNG,h.265", {"0", "2", "4"}},
        {"VideoCodecType", " MJPEG,MJPEG ", {}},
        {"Protocol", "RTSP,HTTP", {"2", "1"}},
        {"Protocol", "RTSP/HTTP", {}},
        {"VideoQualityType", "cbr,VBR,ABR", {"0", "1"}},
        {"MaxFrameRate", "30,25,,15,", {"30", "25", "15"}},
        {"MaxFrameRate", "fast", {"0"}},
        {"MaxFrameRate", ",60", {"60"}},
        {"Rotation", "-90,+180, 270,99999999999", {"-90", "180", "270", "2147483647"}},
        {"RTPTransportType", "rtp/tcp,RTP/UDP,RTP/SCTP", {"1", "0"}},
        {"VideoScanType", "Interlaced,progressive", {"1", "0"}},
        {"SnapImageType", "png,GIF,JPEG,BMP", {"2", "1", "0"}},
        {"AudioCompressType", "G.729a,g.711ALAW,ADPCM,G.729,G.729b,opus", {"4", "0", "10", "3", "5"}},
        {"AudioBitRate", "64,32,16", {"64", "32", "16"}},
        {"AudioSampleRate", "8,16,44", {"8", "16", "44"}},
        {"AudioResolution", "16,8", {"16", "8"}},
        {"VideoInputChID", "1,front,0123456789", {"1", "front", "(refused)"}},
        {"AudioInputChID", "mic-1,2", {"mic-1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " \"" + c.options + "\"");
        cam.Store(kStreamingChannels + "/1/capabilities", Capabilities({{c.list, c.options}}));
        // The list exports read from the cache, so the count must come between storing the new
        // document and reading the list. Without it the values of the previous case would come
        // back.
        ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
        EXPECT_EQ(ReadList(handle, kLists.at(c.list), 1), c.values);
    }
}

// Positions count from 0, so with two items both -1 and 2 lie outside. An unknown channel gives
// the same code, and a failed call leaves the output as it was.
TEST_F(Streaming, PositionsOutsideAListFailLikeAnUnlistedItem)
{
    ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
    ASSERT_EQ(VARKEL_GetStreamCapaRotationCount(handle, 1), 2);
    int32_t value = 77;
    EXPECT_EQ(VARKEL_GetStreamCapaRotationInfo(handle, 1, -1, &value), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_GetStreamCapaRotationInfo(handle, 1, 2, &value), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_GetStreamCapaRotationInfo(handle, 4, 0, &value), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(value, 77);
    // The second item of the default options "0,180".
    ASSERT_EQ(VARKEL_GetStreamCapaRotationInfo(handle, 1, 1, &value), VARKEL_SUCCESS);
    EXPECT_EQ(value, 180);
    // A count has no error code to return, so a null handle reads as an empty list, while the
    // value exports below name the exact reason.
    EXPECT_EQ(VARKEL_GetStreamCapaAudioBitRateCount(nullptr, 1), 0);
    EXPECT_EQ(VARKEL_GetStreamCapaAudioBitRateCount(handle, 9), 0);
    EXPECT_EQ(VARKEL_GetStreamCapaRotationInfo(nullptr, 1, 0, &value), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_GetStreamCapaRotationInfo(handle, 1, 0, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetStreamCapaVideoInputChIDInfo(handle, 1, 0, nullptr), VARKEL_NULL_ARGUMENT);
}

TEST_F(Streaming, ChannelsWithoutGoodCapabilitiesAreListedWithEmptyLists)
{
    // Channel 2: no document (404). Channel 1: a document that breaks off
    // after option texts were read (no ControlProtocolList), or is no XML.
    std::string halfValid = Capabilities({});
    const size_t from = halfValid.find("<ControlProtocolList>");
    // The end of the closing tag, so that the whole element goes and the rest stays well formed.
    // Erasing throws if the opening tag is not in the text.
    const size_t to = halfValid.find("</ControlProtocolList>") + std::strlen("</ControlProtocolList>");
    halfValid.erase(from, to - from);
    // The second text never closes its elements, so it fails as XML, while the first parses and
    // fails only for lack of a required element.
    for (const std::string& capabilities : {halfValid, std::string("<StreamingChannel><id opt=\"1,2\">")}) {
        cam.Store(kStreamingChannels + "/1/capabilities", capabilities);
        ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
        for (const int32_t channel : {1, 2}) {
            SCOPED_TRACE(channel);
            // The first document holds good option texts, yet none may show up: capabilities are
            // taken as a whole or not at all.
            for (const auto& [name, list] : kLists)
                EXPECT_EQ(list.count(handle, channel), 0) << name;
            ST_VARKEL_STREAM_CAPA_RANGE_INFO range;
            // The record starts with no zero byte, so the comparison below passes only if the
            // export has cleared all of it.
            std::memset(&range, 0xAB, sizeof range);
            ASSERT_EQ(VARKEL_GetStreamCapabilityRangeInfo(handle, channel, &range), VARKEL_SUCCESS);
            const ST_VARKEL_STREAM_CAPA_RANGE_INFO zero{};
            EXPECT_EQ(std::memcmp(&range, &zero, sizeof range), 0);
            ST_VARKEL_STREAM_INFO info{};
            // The channel itself stays readable; only its capabilities are missing.
            EXPECT_EQ(VARKEL_GetStreamInfo(handle, channel, &info), VARKEL_SUCCESS);
        }
    }
}

TEST_F(Streaming, AWriteChangesOnlyAChannelTheKitHolds)
{
    ASSERT_EQ(VARKEL_GetStreamCount(handle), 2);
    ST_VARKEL_STREAM_INFO info{};
    ASSERT_EQ(VARKEL_GetStreamInfo(handle, 1, &info), VARKEL_SUCCESS);
    // The target of a whole write comes from the id inside the record, not from an argument.
    Set(info.id, "5");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetStreamInfo(handle, info), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, kStreamingChannels + "/5");
    EXPECT_EQ(VARKEL_GetStreamInfo(handle, 5, &info), VARKEL_NOT_SUPPORTED) << "a write adds no channel";
    // Still the two channels from the first read, although the camera accepted the write to
    // channel 5.
    EXPECT_EQ(Camera().Streaming().CachedCount(), 2u);
}

// Each export checks the handle and the output before it does anything else, so the simulated
// camera must not receive a single request.
TEST(StreamingExports, NullHandleAndNullOutputs)
{
    ST_VARKEL_STREAM_INFO info{};
    ST_VARKEL_STREAM_TRANSPORT_INFO transport{};
    ST_VARKEL_STREAM_VIDEO_INFO video{};
    ST_VARKEL_STREAM_AUDIO_INFO audio{};
    ST_VARKEL_AUDIO_INFO channel{};
    ST_VARKEL_STREAM_CAPA_RANGE_INFO range{};
    char url[VARKEL_STREAMING_URL_SIZE];
    EXPECT_EQ(VARKEL_GetStreamCount(nullptr), 0);
    EXPECT_EQ(VARKEL_GetAudioCount(nullptr), 0);
    for (const auto& [name, list] : kLists)
        EXPECT_EQ(list.count(nullptr, 1), 0) << name;
    // Wraps exports with different output types in one signature. The flag chooses between a real
    // output and null, so one loop can test both errors for each of them.
    const std::pair<const char*, std::function<VARKEL_RESULT(void*, bool)>> calls[] = {
        {"GetStreamingURL", [&](void* h, bool out) { return VARKEL_GetStreamingURL(h, 1, out ? url : nullptr); }},
        {"GetStreamInfo", [&](void* h, bool out) { return VARKEL_GetStreamInfo(h, 1, out ? &info : nullptr); }},
        {"GetStreamTransportInfo",
         [&](void* h, bool out) { return VARKEL_GetStreamTransportInfo(h, 1, out ? &transport : nullptr); }},
        {"GetStreamVideoInfo", [&](void* h, bool out) { return VARKEL_GetStreamVideoInfo(h, 1, out ? &video : nullptr); }},
        {"GetStreamAudioInfo", [&](void* h, bool out) { return VARKEL_GetStreamAudioInfo(h, 1, out ? &audio : nullptr); }},
        {"GetAudioInfo", [&](void* h, bool out) { return VARKEL_GetAudioInfo(h, 1, out ? &channel : nullptr); }},
        {"GetStreamCapabilityRangeInfo",
         [&](void* h, bool out) { return VARKEL_GetStreamCapabilityRangeInfo(h, 1, out ? &range : nullptr); }},
    };
    SimCamera cam;
    void* handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
    ASSERT_NE(handle, nullptr);
    for (const auto& [name, call] : calls) {
        // The output is valid here and the handle is valid in the next call, so each call has
        // exactly one thing wrong and the code returned is unambiguous.
        EXPECT_EQ(call(nullptr, true), VARKEL_INVALID_CAMERA_HANDLE) << name;
        EXPECT_EQ(call(handle, false), VARKEL_NULL_ARGUMENT) << name;
    }
    for (const auto& [name, list] : kLists) {
        if (const auto* number = std::get_if<0>(&list.info)) {
            int32_t value = 0;
            EXPECT_EQ((*number)(nullptr, 1, 0, &value), VARKEL_INVALID_CAMERA_HANDLE) << name;
            EXPECT_EQ((*number)(handle, 1, 0, nullptr), VARKEL_NULL_ARGUMENT) << name;
        } else {
            char text[VARKEL_STREAM_CHANNEL_ID_SIZE];
            EXPECT_EQ(std::get<1>(list.info)(nullptr, 1, 0, text), VARKEL_INVALID_CAMERA_HANDLE) << name;
            EXPECT_EQ(std::get<1>(list.info)(handle, 1, 0, nullptr), VARKEL_NULL_ARGUMENT) << name;
        }
    }
    // The setters take their records by value and have no output to check, so the null handle is
    // the only case.
    EXPECT_EQ(VARKEL_SetStreamInfo(nullptr, info), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetStreamTransportInfo(nullptr, 1, transport), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetStreamVideoInfo(nullptr, 1, video), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetStreamAudioInfo(nullptr, 1, audio), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetAudioInfo(nullptr, channel), VARKEL_INVALID_CAMERA_HANDLE);
    // No null output was noticed only after a request; otherwise the camera would have recorded
    // it.
    EXPECT_TRUE(cam.Requests().empty());
    VARKEL_DestroyCameraHandle(handle);
}

} // namespace
