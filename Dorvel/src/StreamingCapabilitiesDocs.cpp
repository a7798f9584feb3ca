// The capability form of StreamingChannel: what each setting may be, read
// from the `opt`, `min`, `max` and `def` attributes. The option texts are
// allocated here and owned by the caller's record until
// DVL_ReleaseStreamingCapabilities frees them.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

using Capabilities = _DVL_STREAMING_CAPABILITIES;

// The record's option texts, in record order.
constexpr char* Capabilities::*kOptionTexts[] = {
    &Capabilities::idOptions,
    &Capabilities::streamingTransportOptions,
    &Capabilities::rtpTransportTypeOptions,
    &Capabilities::videoInputChannelIDOptions,
    &Capabilities::videoCodecTypeOptions,
    &Capabilities::videoScanTypeOptions,
    &Capabilities::videoQualityControlTypeOptions,
    &Capabilities::maxFrameRateOptions,
    &Capabilities::rotationDegreeOptions,
    &Capabilities::snapShotImageTypeOptions,
    &Capabilities::audioInputChannelIDOptions,
    &Capabilities::audioCompressionTypeOptions,
    &Capabilities::audioBitRateOptions,
    &Capabilities::audioSamplingRateOptions,
    &Capabilities::audioResolutionOptions,
};
static_assert(std::size(kOptionTexts) == 15);

// An attribute's integer the way an integer attribute query sees it: blanks,
// an optional sign and at least one digit; saturated like element numbers.
bool AttributeInteger(const TiXmlElement* element, const char* name, int64_t& value) {
    const char* text = element->Attribute(name);
    if (text == nullptr) return false;
    const std::string_view view(text);
    size_t i = view.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return false;
    if (view[i] == '+' || view[i] == '-') ++i;
    if (i >= view.size() || view[i] < '0' || view[i] > '9') return false;
    value = LeadingDecimal(view);
    return true;
}

// The attributes of one element of the document. A reader over an element
// that is missing (or after the reading ended) leaves every field as it is.
class Attributes {
public:
    explicit Attributes(const FieldReader& element) : element_(element.Active() ? element.Element() : nullptr) {}

    // `opt`: the whole text, in a block of its own (an empty text included).
    void Options(char*& text, uint32_t& length) const {
        const char* value = Value("opt");
        if (value == nullptr) return;
        const size_t size = std::strlen(value);  // bounded by the document size
        // The C allocator: the block crosses the library's interface and is
        // freed only by DVL_ReleaseStreamingCapabilities.
        auto* block = static_cast<char*>(std::malloc(size + 1));
        if (block == nullptr) return;
        std::memcpy(block, value, size + 1);
        text = block;
        length = static_cast<uint32_t>(size);
    }

    // `min` and `max`, their low 16 bits.
    void Range(uint16_t& min, uint16_t& max) const {
        Integer("min", min);
        Integer("max", max);
    }

    // `def` of a number.
    template <class T>
    void Default(T& field) const {
        Integer("def", field);
    }

    // `def` of a switch: "false" is 0, any other text 1.
    void Switch(uint32_t& field) const {
        if (const char* value = Value("def")) field = std::string_view(value) == "false" ? 0 : 1;
    }

private:
    const char* Value(const char* name) const { return element_ != nullptr ? element_->Attribute(name) : nullptr; }

    template <class T>
    void Integer(const char* name, T& field) const {
        int64_t value = 0;
        if (element_ != nullptr && AttributeInteger(element_, name, value)) field = StoreNumber<T>(value);
    }

    const TiXmlElement* element_;
};

// Reads straight into the caller's record, in record order; a required
// element that is missing ends the reading with the texts read so far left
// in the record for the release.
void ReadCapabilities(FieldReader& f, Capabilities& r) {
    Attributes(f.Group("id", Need::Required)).Options(r.idOptions, r.idOptionsLength);
    Attributes(f.Group("channelName", Need::Required)).Range(r.channelNameMin, r.channelNameMax);
    Attributes(f.Group("enabled", Need::Required)).Switch(r.enabledDefault);

    FieldReader transport = f.Group("Transport", Need::Required);
    const Attributes rtsp(transport.Group("rtspPortNo"));
    rtsp.Range(r.rtspPortNoMin, r.rtspPortNoMax);
    rtsp.Default(r.rtspPortNoDefault);
    Attributes(transport.Group("maxPacketSize")).Range(r.maxPacketSizeMin, r.maxPacketSizeMax);
    Attributes(transport.Group("audioPacketLength")).Range(r.audioPacketLengthMin, r.audioPacketLengthMax);
    Attributes(transport.Group("audioInboundPacketLength"))
        .Range(r.audioInboundPacketLengthMin, r.audioInboundPacketLengthMax);
    Attributes(transport.Group("audioInboundPortNo")).Range(r.audioInboundPortNoMin, r.audioInboundPortNoMax);
    Attributes(transport.Group("videoSourcePortNo")).Range(r.videoSourcePortNoMin, r.videoSourcePortNoMax);
    Attributes(transport.Group("audioSourcePortNo")).Range(r.audioSourcePortNoMin, r.audioSourcePortNoMax);
    // Only the first control protocol is looked at.
    FieldReader control = transport.Group("ControlProtocolList", Need::Required);
    Attributes(control.Group("ControlProtocol").Group("streamingTransport"))
        .Options(r.streamingTransportOptions, r.streamingTransportOptionsLength);

    FieldReader unicast = transport.Group("Unicast", Need::Required);
    Attributes(unicast.Group("enabled")).Switch(r.unicastEnabledDefault);
    Attributes(unicast.Group("rtpTransportType")).Options(r.rtpTransportTypeOptions, r.rtpTransportTypeOptionsLength);

    FieldReader multicast = transport.Group("Multicast");
    Attributes(multicast.Group("enabled")).Switch(r.multicastEnabledDefault);
    Attributes(multicast.Group("videoDestPortNo")).Range(r.videoDestPortNoMin, r.videoDestPortNoMax);
    Attributes(multicast.Group("audioDestPortNo")).Range(r.audioDestPortNoMin, r.audioDestPortNoMax);
    Attributes(multicast.Group("destIPAddress")).Range(r.destIPAddressMin, r.destIPAddressMax);
    Attributes(multicast.Group("destIPv6Address")).Range(r.destIPv6AddressMin, r.destIPv6AddressMax);
    const Attributes ttl(multicast.Group("ttl"));
    ttl.Range(r.ttlMin, r.ttlMax);
    ttl.Default(r.ttlDefault);

    Attributes(transport.Group("Security").Group("enabled")).Switch(r.securityEnabledDefault);

    FieldReader video = f.Group("Video");
    Attributes(video.Group("enabled")).Switch(r.videoEnabledDefault);
    Attributes(video.Group("videoInputChannelID"))
        .Options(r.videoInputChannelIDOptions, r.videoInputChannelIDOptionsLength);
    Attributes(video.Group("videoCodecType")).Options(r.videoCodecTypeOptions, r.videoCodecTypeOptionsLength);
    Attributes(video.Group("videoScanType")).Options(r.videoScanTypeOptions, r.videoScanTypeOptionsLength);
    Attributes(video.Group("videoResolutionWidth")).Range(r.videoResolutionWidthMin, r.videoResolutionWidthMax);
    Attributes(video.Group("videoResolutionHeight")).Range(r.videoResolutionHeightMin, r.videoResolutionHeightMax);
    Attributes(video.Group("videoPositionX")).Range(r.videoPositionXMin, r.videoPositionXMax);
    Attributes(video.Group("videoPositionY")).Range(r.videoPositionYMin, r.videoPositionYMax);
    Attributes(video.Group("videoQualityControlType"))
        .Options(r.videoQualityControlTypeOptions, r.videoQualityControlTypeOptionsLength);
    Attributes(video.Group("constantBitRate")).Range(r.constantBitRateMin, r.constantBitRateMax);
    Attributes(video.Group("fixedQuality")).Range(r.fixedQualityMin, r.fixedQualityMax);
    Attributes(video.Group("maxFrameRate")).Options(r.maxFrameRateOptions, r.maxFrameRateOptionsLength);
    Attributes(video.Group("keyFrameInterval")).Range(r.keyFrameIntervalMin, r.keyFrameIntervalMax);
    Attributes(video.Group("rotationDegree")).Options(r.rotationDegreeOptions, r.rotationDegreeOptionsLength);
    Attributes(video.Group("mirrorEnabled")).Switch(r.mirrorEnabledDefault);
    Attributes(video.Group("snapShotImageType")).Options(r.snapShotImageTypeOptions, r.snapShotImageTypeOptionsLength);

    FieldReader audio = f.Group("Audio");
    Attributes(audio.Group("enabled")).Switch(r.audioEnabledDefault);
    Attributes(audio.Group("audioInputChannelID"))
        .Options(r.audioInputChannelIDOptions, r.audioInputChannelIDOptionsLength);
    Attributes(audio.Group("audioCompressionType"))
        .Options(r.audioCompressionTypeOptions, r.audioCompressionTypeOptionsLength);
    Attributes(audio.Group("audioBitRate")).Options(r.audioBitRateOptions, r.audioBitRateOptionsLength);
    Attributes(audio.Group("audioSamplingRate")).Options(r.audioSamplingRateOptions, r.audioSamplingRateOptionsLength);
    Attributes(audio.Group("audioResolution")).Options(r.audioResolutionOptions, r.audioResolutionOptionsLength);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetStreamingCapabilities(const char* text, int32_t, _DVL_STREAMING_CAPABILITIES* capabilities) {
    if (capabilities == nullptr) return DVL_ERR_ARGUMENT;
    Document document;
    document.Parse(text);
    const TiXmlElement* root = document.Root("StreamingChannel");
    if (root == nullptr) return DVL_ERR_ROOT;
    // Filling starts from a zeroed record: texts it held before are dropped,
    // not freed (the caller releases a filled record before filling it again).
    std::memset(static_cast<void*>(capabilities), 0, sizeof *capabilities);
    ReadOutcome outcome;
    FieldReader reader(root, outcome);
    ReadCapabilities(reader, *capabilities);
    return outcome.code;
}

int32_t DVL_ReleaseStreamingCapabilities(_DVL_STREAMING_CAPABILITIES* capabilities) {
    if (capabilities == nullptr) return DVL_ERR_ARGUMENT;
    for (char* Capabilities::*text : kOptionTexts) {
        std::free(capabilities->*text);
        capabilities->*text = nullptr;
    }
    return DVL_OK;
}
