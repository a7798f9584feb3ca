// StreamingChannel and its list, StreamingStatus and the
// StreamingSessionStatusList.
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Bits of controlProtocols.
constexpr uint16_t kHttpControl = 1;
// A power of two, so that both protocols fit in one field: HTTP and RTSP together give 3.
constexpr uint16_t kRtspControl = 2;

// Every ControlProtocol of the list adds the bit of its streamingTransport.
uint16_t ControlProtocols(const TiXmlElement* list) {
    // Starts at 0, which is also the result for a missing list or one that names no known
    // protocol. For example, the transports RTSP, HTTP, RTSP take the bits through 2, 3 and 3:
    // order and repeats make no difference.
    uint16_t bits = 0;
    if (list == nullptr) return bits;
    for (const TiXmlElement* item = list->FirstChildElement("ControlProtocol"); item != nullptr;
         item = item->NextSiblingElement("ControlProtocol")) {
        const char* text = ElementText(item->FirstChildElement("streamingTransport"));
        // Must come before the string_view is built, since building one from a null pointer is
        // undefined. An item without text is passed over and the later ones still count.
        if (text == nullptr) continue;
        const std::string_view transport(text);
        // The comparison is exact, including case, so "rtsp" sets no bit. Any other transport is
        // dropped without an error and does not come back when the record is written.
        if (transport == "HTTP") bits |= kHttpControl;
        if (transport == "RTSP") bits |= kRtspControl;
    }
    return bits;
}

void ReadStreamingChannel(FieldReader& f, _DVL_STREAMING_CHANNEL& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("channelName", r.channelName, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);

    // The readers for ControlProtocolList, Unicast, Multicast and Security are all taken from this
    // one, so they look inside Transport and not at the root.
    FieldReader transport = f.Group("Transport", Need::Required);
    transport.Number("rtspPortNo", r.rtspPortNo, Need::Optional);
    transport.Number("maxPacketSize", r.maxPacketSize, Need::Optional);
    transport.Number("audioPacketLength", r.audioPacketLength, Need::Optional);
    transport.Number("audioInboundPacketLength", r.audioInboundPacketLength, Need::Optional);
    transport.Number("audioInboundPortNo", r.audioInboundPortNo, Need::Optional);
    transport.Number("videoSourcePortNo", r.videoSourcePortNo, Need::Optional);
    transport.Number("audioSourcePortNo", r.audioSourcePortNo, Need::Optional);
    FieldReader control = transport.Group("ControlProtocolList", Need::Required);
    // The raw element is used only while the reader is active, that is, when the list was found
    // and the reading has not ended; otherwise controlProtocols is left alone.
    if (control.Active()) r.controlProtocols = ControlProtocols(control.Element());

    // Unicast must be there, though each field inside it may be missing. Multicast, Security,
    // Video and Audio may be missing as a whole.
    FieldReader unicast = transport.Group("Unicast", Need::Required);
    unicast.Boolean("enabled", r.unicastEnabled, Need::Optional);
    unicast.Text("interfaceID", r.interfaceID, Need::Optional);
    unicast.Word("rtpTransportType", r.rtpTransportType, kRtpTransportType, Need::Optional);

    // Groups that are missing read as all their fields absent.
    FieldReader multicast = transport.Group("Multicast");
    // An absent value here, whether from a missing group or a missing element, later makes
    // WriteStreamingChannel leave out the whole Multicast block. The enabled fields of Security,
    // Video and Audio work the same way.
    multicast.Boolean("enabled", r.multicastEnabled, Need::Optional);
    multicast.Number("userTriggerThreshold", r.userTriggerThreshold, Need::Optional);
    multicast.Text("destIPAddress", r.destIPAddress, Need::Optional);
    multicast.Number("videoDestPortNo", r.videoDestPortNo, Need::Optional);
    multicast.Number("audioDestPortNo", r.audioDestPortNo, Need::Optional);
    multicast.Text("destIPv6Address", r.destIPv6Address, Need::Optional);
    multicast.Number("ttl", r.ttl, Need::Optional);

    transport.Group("Security").Boolean("enabled", r.securityEnabled, Need::Optional);

    FieldReader video = f.Group("Video");
    video.Boolean("enabled", r.videoEnabled, Need::Optional);
    video.Text("videoInputChannelID", r.videoInputChannelID, Need::Optional);
    video.Word("videoCodecType", r.videoCodecType, kVideoCodecType, Need::Optional);
    video.Word("videoScanType", r.videoScanType, kVideoScanType, Need::Optional);
    video.Number("videoResolutionWidth", r.videoResolutionWidth, Need::Optional);
    video.Number("videoResolutionHeight", r.videoResolutionHeight, Need::Optional);
    video.Number("videoPositionX", r.videoPositionX, Need::Optional);
    video.Number("videoPositionY", r.videoPositionY, Need::Optional);
    video.Word("videoQualityControlType", r.videoQualityControlType, kVideoQualityControlType, Need::Optional);
    video.Number("constantBitRate", r.constantBitRate, Need::Optional);
    video.Number("fixedQuality", r.fixedQuality, Need::Optional);
    video.Number("vbrUpperCap", r.vbrUpperCap, Need::Optional);
    video.Number("vbrLowerCap", r.vbrLowerCap, Need::Optional);
    video.Number("maxFrameRate", r.maxFrameRate, Need::Optional);
    video.Number("keyFrameInterval", r.keyFrameInterval, Need::Optional);
    video.Number("rotationDegree", r.rotationDegree, Need::Optional);
    video.Boolean("mirrorEnabled", r.mirrorEnabled, Need::Optional);
    video.Word("snapShotImageType", r.snapShotImageType, kSnapShotImageType, Need::Optional);

    FieldReader audio = f.Group("Audio");
    audio.Boolean("enabled", r.audioEnabled, Need::Optional);
    audio.Text("audioInputChannelID", r.audioInputChannelID, Need::Optional);
    audio.Word("audioCompressionType", r.audioCompressionType, kAudioCompressionType, Need::Optional);
    // The inbound type uses the same word table as audioCompressionType, so a word added to that
    // table becomes valid for both directions, in reading and in writing.
    audio.Word("audioInboundCompressionType", r.audioInboundCompressionType, kAudioCompressionType, Need::Optional);
    audio.Number("audioBitRate", r.audioBitRate, Need::Optional);
    audio.Number("audioSamplingRate", r.audioSamplingRate, Need::Optional);
    audio.Number("audioResolution", r.audioResolution, Need::Optional);
}

// The transport given here should be one of the words ControlProtocols compares with, or the bit
// is lost when the document is read back.
void WriteControlProtocol(DocumentWriter& w, std::string_view transport) {
    w.Start("ControlProtocol");
    w.Element("streamingTransport", transport);
    w.End("ControlProtocol");
}

// Each block is written when its switch is present; inside a block the
// optional lines follow the usual absent-value rule.
void WriteStreamingChannel(DocumentWriter& w, const _DVL_STREAMING_CHANNEL& r) {
    w.Declaration().Open("StreamingChannel");
    w.Text("id", r.id);
    w.Text("channelName", r.channelName);
    w.Boolean("enabled", r.enabled);

    w.Start("Transport");
    w.OptNumber("rtspPortNo", r.rtspPortNo);
    w.OptNumber("maxPacketSize", r.maxPacketSize);
    // The make-up's element name is spelt so; the reader reads audioPacketLength.
    w.OptNumber("audioPackeLength", r.audioPacketLength);
    w.OptNumber("audioInboundPacketLength", r.audioInboundPacketLength);
    w.OptNumber("audioInboundPortNo", r.audioInboundPortNo);
    w.OptNumber("videoSourcePortNo", r.videoSourcePortNo);
    w.OptNumber("audioSourcePortNo", r.audioSourcePortNo);
    // The list tags go out even when no bit is set, because ReadStreamingChannel requires the
    // element.
    w.Start("ControlProtocolList");
    // The order is fixed by the code, HTTP before RTSP, and each is written at most once. A
    // document that listed RTSP first, or twice, therefore does not come back in the same form.
    if (r.controlProtocols & kHttpControl) WriteControlProtocol(w, "HTTP");
    if (r.controlProtocols & kRtspControl) WriteControlProtocol(w, "RTSP");
    w.End("ControlProtocolList");
    // The test is for absence, not for off: a unicastEnabled of 0 still writes the block, with its
    // switch off. With the absent value, interfaceID and rtpTransportType are not written even if
    // they are set.
    if (r.unicastEnabled != kAbsent16) {
        w.Start("Unicast");
        w.Boolean("enabled", r.unicastEnabled);
        w.OptText("interfaceID", r.interfaceID);
        w.OptWord("rtpTransportType", r.rtpTransportType, kRtpTransportType);
        w.End("Unicast");
    }
    if (r.multicastEnabled != kAbsent16) {
        w.Start("Multicast");
        w.Boolean("enabled", r.multicastEnabled);
        w.OptNumber("userTriggerThreshold", r.userTriggerThreshold);
        w.OptText("destIPAddress", r.destIPAddress);
        w.OptNumber("videoDestPortNo", r.videoDestPortNo);
        w.OptNumber("audioDestPortNo", r.audioDestPortNo);
        w.OptText("destIPv6Address", r.destIPv6Address);
        w.OptNumber("ttl", r.ttl);
        w.End("Multicast");
    }
    if (r.securityEnabled != kAbsent16) {
        w.Start("Security");
        w.Boolean("enabled", r.securityEnabled);
        w.End("Security");
    }
    w.End("Transport");

    if (r.videoEnabled != kAbsent16) {
        w.Start("Video");
        w.Boolean("enabled", r.videoEnabled);
        // Inside the block the calls without Opt are written whatever the field holds. So a record
        // with videoEnabled set should also have its channel, codec, width, height and frame rate
        // filled in.
        w.Text("videoInputChannelID", r.videoInputChannelID);
        w.Word("videoCodecType", r.videoCodecType, kVideoCodecType);
        w.OptWord("videoScanType", r.videoScanType, kVideoScanType);
        w.Number("videoResolutionWidth", r.videoResolutionWidth);
        w.Number("videoResolutionHeight", r.videoResolutionHeight);
        w.OptNumber("videoPositionX", r.videoPositionX);
        w.OptNumber("videoPositionY", r.videoPositionY);
        w.OptWord("videoQualityControlType", r.videoQualityControlType, kVideoQualityControlType);
        w.OptNumber("constantBitRate", r.constantBitRate);
        w.OptNumber("fixedQuality", r.fixedQuality);
        w.OptNumber("vbrUpperCap", r.vbrUpperCap);
        w.OptNumber("vbrLowerCap", r.vbrLowerCap);
        w.Number("maxFrameRate", r.maxFrameRate);
        w.OptNumber("keyFrameInterval", r.keyFrameInterval);
        w.OptNumber("rotationDegree", r.rotationDegree);
        w.OptBoolean("mirrorEnabled", r.mirrorEnabled);
        w.OptWord("snapShotImageType", r.snapShotImageType, kSnapShotImageType);
        w.End("Video");
    }
    if (r.audioEnabled != kAbsent16) {
        w.Start("Audio");
        w.Boolean("enabled", r.audioEnabled);
        // As in the video block, the input channel and the compression type are always written
        // once audioEnabled is present, while the inbound type, bit rate, sampling rate and
        // resolution may be left out.
        w.Text("audioInputChannelID", r.audioInputChannelID);
        w.Word("audioCompressionType", r.audioCompressionType, kAudioCompressionType);
        w.OptWord("audioInboundCompressionType", r.audioInboundCompressionType, kAudioCompressionType);
        w.OptNumber("audioBitRate", r.audioBitRate);
        w.OptNumber("audioSamplingRate", r.audioSamplingRate);
        w.OptNumber("audioResolution", r.audioResolution);
        w.End("Audio");
    }
    // The closing tag is given as literal text and not through End, so it has to be changed by
    // hand together with the name passed to Open.
    w.Raw("</StreamingChannel>");
}

// Only the clientAddress group is required. Without it the reading ends and the user name, times
// and bandwidth are not read; with it, both address forms may still be missing.
void ReadSessionStatus(FieldReader& f, _DVL_STREAMING_SESSION_STATUS& r) {
    FieldReader client = f.Group("clientAddress", Need::Required);
    client.Text("ipAddress", r.ipAddress, Need::Optional);
    client.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Text("clientUserName", r.clientUserName, Need::Optional);
    f.Text("startDateTime", r.startDateTime, Need::Optional);
    f.Number("elapsedTime", r.elapsedTime, Need::Optional);
    f.Number("bandwidth", r.bandwidth, Need::Optional);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumStreamingChannels(const char* text, uint32_t* count) {
    return CountList(text, "StreamingChannelList", "StreamingChannel", count);
}

int32_t DVL_GetIDStreamingChannels(const char* text, int32_t index, char* id, uint32_t idSize) {
    // Gives the id of one channel without filling a whole record; idSize travels with the caller's
    // buffer as its size.
    return ListItemId(text, "StreamingChannelList", "StreamingChannel", index, id, idSize);
}

// The unnamed integer is accepted but has no effect on the result.
int32_t DVL_ParseStreamingChannelWithBuffer(const char* text, int32_t, _DVL_STREAMING_CHANNEL* channel) {
    return DVL_ParseStreamingChannelWhole(text, channel, nullptr);
}

int32_t DVL_ParseStreamingChannelWhole(const char* text, _DVL_STREAMING_CHANNEL* channel,
                                       const _DVL_WHOLE_TEXTS* texts) {
    return ParseText(text, "StreamingChannel", channel, ReadStreamingChannel, DVL_ERR_ROOT, texts);
}

// Uses the same root name and reader as the text form, so a file and a buffer follow the same
// field rules. It has no texts argument.
int32_t DVL_ParseStreamingChannelWithFile(const char* path, _DVL_STREAMING_CHANNEL* channel) {
    return ParseFile(path, "StreamingChannel", channel, ReadStreamingChannel);
}

int32_t DVL_MakeUpStreamingChannelToBuffer(_DVL_STREAMING_CHANNEL channel, char* buffer, uint32_t capacity,
                                           uint32_t* length) {
    // The record comes in by value, so this is the address of the function's own copy. That is
    // enough because the copy lives until the call returns.
    return DVL_MakeUpStreamingChannelWhole(&channel, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpStreamingChannelWhole(const _DVL_STREAMING_CHANNEL* channel, const _DVL_WHOLE_TEXTS* texts,
                                        char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteStreamingChannel, channel, buffer, capacity, length, texts);
}

int32_t DVL_MakeUpStreamingChannelToFile(_DVL_STREAMING_CHANNEL channel, const char* path) {
    // The same writer as for the buffer, so both outputs have the same elements. This path takes
    // the record itself, not a pointer, and no texts record.
    return MakeUpToFile(WriteStreamingChannel, channel, path, DVL_ERR_MISSING);
}

int32_t DVL_ParseStreamingStatus(const char* text, int32_t, int32_t* totalStreamingSessions) {
    // Tested first because the lambda writes through the pointer. As the field is read with Keep,
    // the caller's earlier value survives a status document without a session total.
    if (totalStreamingSessions == nullptr) return DVL_ERR_ARGUMENT;
    // Written only from an element with text.
    return ParseInPlace(text, "StreamingStatus", [totalStreamingSessions](FieldReader& f) {
        f.Number("totalStreamingSessions", *totalStreamingSessions, Need::Keep);
    });
}

int32_t DVL_GetNumStreamingSessionStatusList(const char* text, uint32_t* count) {
    return CountList(text, "StreamingSessionStatusList", "StreamingSessionStatus", count);
}

int32_t DVL_ParseStreamingSessionStatusList(const char* text, int32_t index, _DVL_STREAMING_SESSION_STATUS* session) {
    // Each call picks one session out of the complete list text, so reading all of them means
    // calling again with the same text and another index.
    return ParseListItem(text, "StreamingSessionStatusList", "StreamingSessionStatus", index, session,
                         ReadSessionStatus);
}
