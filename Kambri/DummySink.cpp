/*
 * Turns the frames of one RTP subsession into typed buffers, each a KAMBRI_FRAME_HEADER followed
 * by the payload, and pushes them to the session. The constructor seeds the codec, picture size
 * and parameter sets from the SDP; after that continuePlaying requests a frame, and
 * afterGettingFrame handles it and requests the next. HandleFrame sends audio straight to
 * BuildAndPush, while video is first classified and parsed under the session's infoLock. The
 * single header_ is carried from frame to frame, so a value such as the picture size holds until a
 * later frame changes it.
 */
#include "DummySink.h"

#include "BitReader.h"
#include "CKambriSession.h"
#include "H264SpsParser.h"
#include "Mpeg4VolParser.h"
#include "ourRTSPClient.h"
#include "rtsp/MediaSubsession.h"
#include "rtsp/RtpSource.h"
#include "rtsp/RtspUrl.h"
#include "rtsp/UsageEnvironment.h"

#include "Clock.h"
#include "Text.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <cstring>
#include <new>

using kambri::rtsp::MediaSubsession;
using kambri::rtsp::UsageEnvironment;
using varkel::text::EqualsNoCase;

namespace {

// The Annex B prefix. RTP carries H.264 units without it, so BuildAndPush puts it in front of
// them.
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

} // namespace

std::unique_ptr<DummySink> DummySink::createNew(UsageEnvironment& env, MediaSubsession& subsession,
                                                const std::string& streamId, CKambriSession* session)
{
    std::unique_ptr<DummySink> sink(new (std::nothrow) DummySink(env, subsession, streamId, session));
    return sink;
}

DummySink::DummySink(UsageEnvironment& env, MediaSubsession& subsession, const std::string& streamId,
                     CKambriSession* session)
    : MediaSink(env, Kind::Frame), subsession_(subsession), session_(session)
{
    session_->lastKeepAliveMs = varkel::MonotonicMs();
    header_.headerLength = sizeof(KAMBRI_FRAME_HEADER);
    // Has to run before TakeMpeg4Config, which does nothing unless the codec is already known to
    // be MPEG-4.
    SetCodecFromSdp();

    char line[512];
    std::snprintf(line, sizeof line, "[%d]%s(%s)%s", subsession.position(), subsession.mediumName().c_str(),
                  subsession.codecName().c_str(), env.getResultMsg().c_str());
    session_->AppendMediaLine(line);

    streamId_ = streamId;
    const uint32_t size = EqualsNoCase(subsession.mediumName(), "video") ? kVideoBufferSize : kOtherBufferSize;
    if (!AllocateBuffer(size)) {
        bufferSize_ = size;
        session_->PushFrame(nullptr, size, size);
    }

    // The SDP's own size comes first; an SPS found by the next call overwrites it.
    header_.width = subsession.videoWidth();
    header_.height = subsession.videoHeight();
    header_.frameRate = subsession.videoFPS();
    TakeSpropParameterSets();
    TakeMpeg4Config();
}

DummySink::~DummySink()
{
    // The source was given this object and its receive buffer in getNextFrame, so playing must end
    // before either is freed.
    stopPlaying();
}

bool DummySink::AllocateBuffer(uint32_t size)
{
    // The old contents are lost. On failure the size is 0 as well, and continuePlaying then
    // requests nothing more.
    receiveBuffer_.reset(new (std::nothrow) uint8_t[size]);
    bufferSize_ = receiveBuffer_ ? size : 0;
    return receiveBuffer_ != nullptr;
}

// For audio the frame type is settled here for the whole stream, since HandleFrame does not type
// audio again; video is typed frame by frame. A medium that is neither leaves kNone, and
// InspectContent then decides from the bytes.
void DummySink::SetCodecFromSdp()
{
    const std::string& medium = subsession_.mediumName();
    const std::string& codec = subsession_.codecName();
    if (EqualsNoCase(medium, "audio")) {
        if (EqualsNoCase(codec, "PCMA")) {
            codecKind_ = kPcma;
            header_.frameType = KAMBRI_FRAME_PCMA;
        } else if (EqualsNoCase(codec, "PCMU")) {
            codecKind_ = kPcmu;
            header_.frameType = KAMBRI_FRAME_PCMU;
        } else if (EqualsNoCase(codec, "L16") && subsession_.rtpPayloadFormat() == 10) {
            // Payload type 10 is the static RTP number for stereo L16 at 44.1 kHz. It is tested
            // before the plain L16 branch, which would match it too.
            codecKind_ = kL16Pt10;
            header_.frameType = KAMBRI_FRAME_L16_PT10;
        } else if (EqualsNoCase(codec, "L16")) {
            codecKind_ = kL16;
            header_.frameType = KAMBRI_FRAME_L16;
        } else {
            codecKind_ = kOtherAudio;
            header_.frameType = KAMBRI_FRAME_AUDIO_OTHER;
        }
    } else if (EqualsNoCase(medium, "video")) {
        if (EqualsNoCase(codec, "H264"))
            codecKind_ = kH264;
        else if (EqualsNoCase(codec, "JPEG"))
            codecKind_ = kJpeg;
        else if (EqualsNoCase(codec, "MPEG4") || EqualsNoCase(codec, "MPEG4-GENERIC") || EqualsNoCase(codec, "MP4V-ES"))
            codecKind_ = kMpeg4;
        else
            codecKind_ = kOtherVideo;
    }
}

void DummySink::TakeSpropParameterSets()
{
    const std::string* sprop = subsession_.FmtpAttribute("sprop-parameter-sets");
    // Without a comma there is no SPS and PPS pair, and nothing is taken.
    if (sprop == nullptr || sprop->find(',') == std::string::npos)
        return;
    const size_t comma = sprop->find(',');
    const std::string first = sprop->substr(0, comma);
    std::string second = sprop->substr(comma + 1);
    // Keeps only the second entry: "A,B,C" yields A as the SPS and B as the PPS.
    second = second.substr(0, second.find(','));
    // The decoder writes no more than kMaxParameterSet bytes and returns a negative value for bad
    // input, which is stored as length 0, meaning no set.
    const int spsLen = av_base64_decode(sps_, first.c_str(), kMaxParameterSet);
    spsLength_ = spsLen > 0 ? static_cast<uint32_t>(spsLen) : 0;
    const int ppsLen = av_base64_decode(pps_, second.c_str(), kMaxParameterSet);
    ppsLength_ = ppsLen > 0 ? static_cast<uint32_t>(ppsLen) : 0;
    if (spsLength_ > 0)
        ParseSpsSize(sps_, spsLength_);
}

void DummySink::TakeMpeg4Config()
{
    const std::string* config = subsession_.FmtpAttribute("config");
    if (codecKind_ != kMpeg4 || config == nullptr || config->size() % 2 != 0)
        return;
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, so "000001B0" becomes 00 00 01 B0. A single bad digit discards
    // the whole configuration.
    for (size_t i = 0; i < config->size(); i += 2) {
        const int hi = kambri::rtsp::HexValue((*config)[i]);
        const int lo = kambri::rtsp::HexValue((*config)[i + 1]);
        if (hi < 0 || lo < 0)
            return;
        bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    if (Mpeg4VolParser::FrameType(bytes.data(), bytes.size()) == KAMBRI_FRAME_MPEG4_VOS)
        sdpConfig_ = std::move(bytes);
}

// Call with infoLock held, since it reads the stored sets that the loop thread rewrites.
void DummySink::PublishParameterSets(unsigned char*& sps, uint32_t& spsLength, unsigned char*& pps,
                                     uint32_t& ppsLength)
{
    auto publish = [this](std::vector<unsigned char>*& current, const unsigned char* store, uint32_t length) {
        // An unchanged set reuses the last copy, so repeated queries do not add to published_. A
        // changed one gets a new copy and leaves pointers handed out earlier valid.
        if (current == nullptr || current->size() != length || std::memcmp(current->data(), store, length) != 0) {
            published_.emplace_back(store, store + length);
            current = &published_.back();
        }
    };
    publish(publishedSps_, sps_, spsLength_);
    publish(publishedPps_, pps_, ppsLength_);
    sps = publishedSps_->data();
    spsLength = static_cast<uint32_t>(publishedSps_->size());
    pps = publishedPps_->data();
    ppsLength = static_cast<uint32_t>(publishedPps_->size());
}

bool DummySink::continuePlaying()
{
    if (fSource == nullptr || receiveBuffer_ == nullptr)
        return false;
    // Asks for one frame only. The source holds the raw buffer pointer until that frame arrives,
    // so the buffer may be replaced only between a callback and the next request.
    fSource->getNextFrame(receiveBuffer_.get(), bufferSize_, &DummySink::afterGettingFrame, this,
                          &MediaSink::onSourceClosure, this);
    return true;
}

void DummySink::afterGettingFrame(void* clientData, unsigned frameSize, unsigned numTruncatedBytes,
                                  timeval /*presentationTime*/, unsigned /*durationInMicroseconds*/)
{
    static_cast<DummySink*>(clientData)->afterGettingFrame(frameSize, numTruncatedBytes);
}

void DummySink::afterGettingFrame(unsigned frameSize, unsigned numTruncatedBytes)
{
    if (fSource != nullptr)
        header_.rtpTimestamp = fSource->curPacketRTPTimestamp();
    header_.clockRate = subsession_.rtpTimestampFrequency();
    // For audio the marker bit begins a talkspurt: it ends nothing.
    const bool marker = fSource != nullptr && fSource->curPacketMarkerBit();
    header_.flags = marker && !IsAudioKind() ? KAMBRI_FRAME_FLAG_MARKER : 0;
    // Runs for each frame that arrives, including one that is dropped below as truncated.
    ourRTSPClient::KeepAliveCheck(*session_);

    if (numTruncatedBytes == 0) {
        HandleFrame(receiveBuffer_.get(), frameSize);
    } else {
        // A frame that did not fit is dropped whole rather than delivered
        // cut; the buffer grows so that the next one of that size fits.
        const uint64_t needed = uint64_t{frameSize} + numTruncatedBytes;
        // With 1000000 bytes received and 250000 cut off, the buffer grows to 1250000. The sum is
        // 64 bits wide so that it cannot wrap before it is capped at kMaxBufferSize; a buffer
        // already at the cap is left alone.
        if (needed > bufferSize_ && bufferSize_ < kMaxBufferSize) {
            const uint32_t size = needed > kMaxBufferSize ? kMaxBufferSize : static_cast<uint32_t>(needed);
            AllocateBuffer(size);
        }
    }
    continuePlaying();
}

void DummySink::HandleFrame(const uint8_t* frame, uint32_t size)
{
    // Audio leaves before lastVideoMs is set, so sound alone does not hold off the session's video
    // time-out.
    if (IsAudioKind()) {
        BuildAndPush(frame, size, false);
        return;
    }
    bool push = false;
    bool startCode = false;
    bool sendConfig = false;
    int32_t kind;
    {
        std::lock_guard<std::mutex> lock(session_->infoLock);
        // Comes before codecKind_ is read, because the first frames of an unknown stream may
        // settle it here.
        InspectContent(frame, size);
        kind = codecKind_;
        if (kind == kH264) {
            push = H264Step(frame, size);
            startCode = true;
        } else if (kind == kJpeg) {
            push = JpegStep(frame, size);
        } else if (kind == kMpeg4) {
            push = Mpeg4Step(frame, size, sendConfig);
        }
    }
    // A kind that cannot be typed is not queued: the caller's event is signalled instead, and
    // lastVideoMs stays as it was.
    if (kind != kH264 && kind != kJpeg && kind != kMpeg4) {
        session_->SignalCaller();
        return;
    }
    if (sendConfig) {
        // BuildAndPush copies header_ as it stands, so the picture's type and flags are set aside
        // while the configuration goes out, then put back for the picture itself.
        const uint32_t type = header_.frameType;
        const uint32_t flags = header_.flags;
        header_.frameType = KAMBRI_FRAME_MPEG4_VOS;
        header_.flags = 0;   // the picture ends with the frame after it
        BuildAndPush(sdpConfig_.data(), static_cast<uint32_t>(sdpConfig_.size()), false);
        header_.frameType = type;
        header_.flags = flags;
    }
    if (push)
        BuildAndPush(frame, size, startCode);
    // Also set when the step rejected the frame, such as a JPEG without a usable header: the
    // stream is still sending.
    session_->lastVideoMs = varkel::MonotonicMs();
}

// Settles the kind of a stream the SDP left open and stores in-band H.264 parameter sets. The JPEG
// and MPEG-4 signatures are tested first because the H.264 test looks at only five bits of one
// byte: an MPEG-4 frame starting with 00 would fall to the default case and count as other video.
void DummySink::InspectContent(const uint8_t* f, uint32_t n)
{
    if (n == 0)
        return;
    if (n >= 3 && f[0] == 0xFF && f[1] == 0xD8 && f[2] == 0xFF) {
        if (codecKind_ == kNone)
            codecKind_ = kJpeg;
        return;
    }
    // A 00 00 01 prefix followed by an MPEG-4 start code value: up to 2F for video objects and
    // their layers, B0 to B6 for the range from sequence header to VOP. 00 00 01 B6 begins a
    // picture.
    if (n >= 4 && f[0] == 0 && f[1] == 0 && f[2] == 1 && (f[3] <= 0x2F || (f[3] >= 0xB0 && f[3] <= 0xB6))) {
        if (codecKind_ == kNone)
            codecKind_ = kMpeg4;
        return;
    }
    // The low five bits are the NAL unit type: 0x67 gives 7, an SPS, and 0x65 gives 5, an IDR
    // slice.
    switch (f[0] & 0x1F) {
    case 1:
    case 5:
        if (codecKind_ == kNone)
            codecKind_ = kH264;
        break;
    // An SEI unit alone does not settle the kind.
    case 6:
        break;
    case 7:
        if (codecKind_ == kNone)
            codecKind_ = kH264;
        // Larger sets are not stored, which keeps the copy within sps_. H264Step can still read
        // the size from such an SPS.
        if (codecKind_ == kH264 && n < kMaxParameterSet)
            InBandSps(f, n);
        break;
    case 8:
        if (codecKind_ == kNone)
            codecKind_ = kH264;
        if (codecKind_ == kH264 && n < kMaxParameterSet)
            InBandPps(f, n);
        break;
    default:
        // An unknown unit only marks a stream of unknown kind as other
        // video; a stream already known (an access unit delimiter in H.264,
        // a group header in MPEG-4) keeps its kind.
        if (codecKind_ == kNone)
            codecKind_ = kOtherVideo;
        break;
    }
}

void DummySink::ParseSpsSize(const uint8_t* nal, uint32_t size)
{
    if (size < 2)
        return;
    // Skips the NAL header byte and removes the emulation prevention bytes, so 00 00 03 01 is read
    // as 00 00 01. Without this the bit fields after such a byte would be misread.
    const std::vector<uint8_t> rbsp = H264SpsParser::Unescape(nal + 1, size - 1);
    uint16_t w = 0;
    uint16_t h = 0;
    H264SpsParser::PictureSize(rbsp.data(), rbsp.size(), w, h);
    // Written without a check: if PictureSize leaves both at 0, the header says 0 by 0, and
    // H264Step tries again on the next unit.
    header_.width = w;
    header_.height = h;
}

void DummySink::InBandSps(const uint8_t* f, uint32_t n)
{
    if (spsLength_ == n && std::memcmp(sps_, f, n) == 0) {
        // The size is set again even for a repeated SPS, so header_ always matches the set just
        // received.
        ParseSpsSize(sps_, spsLength_);
        return;
    }
    // Kept as received; the size is parsed from an unescaped copy.
    std::memcpy(sps_, f, n);
    spsLength_ = n;
    ParseSpsSize(sps_, spsLength_);
}

void DummySink::InBandPps(const uint8_t* f, uint32_t n)
{
    if (ppsLength_ == n && std::memcmp(pps_, f, n) == 0)
        return;
    std::memcpy(pps_, f, n);
    ppsLength_ = n;
    if (spsLength_ > 0)
        ParseSpsSize(sps_, spsLength_);
}

bool DummySink::H264Step(const uint8_t* f, uint32_t n)
{
    if (n == 0)
        return false;
    // Typed by the NAL unit type even before an SPS is known, so the
    // consumer never sees a slice carrying the SPS type.
    const unsigned type = f[0] & 0x1F;
    switch (type) {
    case 5:
    case 6:
        header_.frameType = KAMBRI_FRAME_H264_I;
        break;
    case 7:
        header_.frameType = KAMBRI_FRAME_H264_SPS;
        break;
    case 8:
        header_.frameType = KAMBRI_FRAME_H264_PPS;
        break;
    case 1: {
        BitReader r(f + 1, n - 1 < 8 ? n - 1 : 8, true);
        r.Ue();   // first_mb_in_slice
        const uint32_t sliceType = r.Ue();
        header_.frameType = sliceType == 2 || sliceType == 7 ? KAMBRI_FRAME_H264_I : KAMBRI_FRAME_H264_P;
        break;
    }
    default:
        header_.frameType = KAMBRI_FRAME_H264_P;
        break;
    }
    if (header_.width == 0 && header_.height == 0) {
        if (spsLength_ > 0)
            ParseSpsSize(sps_, spsLength_);
        else if (type == 7)
            ParseSpsSize(f, n);   // an SPS too large to keep
    }
    return true;
}

// Accepts a picture only if it has a start marker, then a quantization table, then a baseline
// frame header, in that order. The size and type are taken from that frame header; false makes
// HandleFrame drop the picture.
bool DummySink::JpegStep(const uint8_t* f, uint32_t n)
{
    bool soi = false;
    bool dqt = false;
    size_t i = 0;
    while (i + 1 < n) {
        if (f[i] != 0xFF) {
            ++i;
            continue;
        }
        const uint8_t marker = f[i + 1];
        if (marker == 0xD8) {
            soi = true;
            i += 2;
        } else if (soi && marker == 0xDB) {
            if (i + 3 >= n)
                return false;
            dqt = true;
            // The length field counts its own two bytes but not the marker: a length of 67 moves
            // on by 69. Jumping over the table keeps its bytes from being taken for markers.
            i += 2 + ((static_cast<size_t>(f[i + 2]) << 8) | f[i + 3]);
        } else if (soi && dqt && marker == 0xC0) {
            if (i + 8 >= n)
                return false;
            // Height comes before width, after the marker, length and precision byte. 04 38 07 80
            // reads as 1080 high and 1920 wide.
            header_.height = (static_cast<uint32_t>(f[i + 5]) << 8) | f[i + 6];
            header_.width = (static_cast<uint32_t>(f[i + 7]) << 8) | f[i + 8];
            header_.frameType = KAMBRI_FRAME_JPEG;
            return true;
        } else {
            // Other segments are not skipped by length but searched byte by byte for the next
            // marker.
            ++i;
        }
    }
    return false;   // progressive, or no table before the frame header
}

// Trims the frame through its reference parameters, so HandleFrame pushes the shortened frame.
bool DummySink::Mpeg4Step(const uint8_t*& f, uint32_t& n, bool& sendConfig)
{
    while (n >= 4 && f[3] == 0xB0 && f[0] == 0x7F) {
        ++f;
        --n;
    }
    // Typed by the first configuration or VOP it carries, so a frame led by
    // a group-of-VOP or video-object header is still a picture.
    header_.frameType = Mpeg4VolParser::FrameType(f, n);
    // A camera with its configuration only in the SDP: it goes ahead of the
    // first I-VOP, as an in-band one would, so a decoder can start there.
    const bool fromSdp = header_.frameType == KAMBRI_FRAME_MPEG4_VOP && !configSeen_ && !sdpConfig_.empty() &&
                         Mpeg4VolParser::StartsWithIntraVop(f, n);
    if (header_.frameType == KAMBRI_FRAME_MPEG4_VOS || fromSdp) {
        // Set for either origin: an in-band configuration rules out the SDP's, and the SDP's is
        // sent at most once.
        configSeen_ = true;
        sendConfig = fromSdp;
        const uint8_t* config = fromSdp ? sdpConfig_.data() : f;
        const size_t configSize = fromSdp ? sdpConfig_.size() : n;
        uint32_t w = 0;
        uint32_t h = 0;
        // A configuration that cannot be parsed leaves the last known size in place.
        if (Mpeg4VolParser::PictureSize(config, configSize, w, h) && (w != header_.width || h != header_.height)) {
            header_.width = w;
            header_.height = h;
        }
    }
    return true;
}

void DummySink::EndOfStream()
{
    if (ended_ || !IsVideoKind())
        return;
    // Set before the allocation, so a failed attempt is not repeated.
    ended_ = true;
    // The end marker is a bare header that keeps the last frame's timestamp and picture size.
    // PushEnd leaves the frame and byte counts alone.
    KAMBRI_FRAME_HEADER end = header_;
    end.frameType = KAMBRI_FRAME_END;
    end.flags = 0;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[sizeof end]);
    if (!buffer)
        return;
    std::memcpy(buffer.get(), &end, sizeof end);
    session_->PushEnd(std::move(buffer), sizeof end);
}

void DummySink::BuildAndPush(const uint8_t* frame, uint32_t size, bool startCode)
{
    const uint32_t prefix = startCode ? sizeof kStartCode : 0;
    // For a 1200-byte H.264 unit this is the header size plus 4 plus 1200. PushFrame gets this
    // total for the queue and the bare 1200 for the byte count.
    const uint32_t total = static_cast<uint32_t>(sizeof(KAMBRI_FRAME_HEADER)) + prefix + size;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[total]);
    if (buffer) {
        std::memcpy(buffer.get(), &header_, sizeof header_);
        if (prefix != 0)
            std::memcpy(buffer.get() + sizeof header_, kStartCode, prefix);
        // The frame has to be copied, because the next request reuses the receive buffer while
        // this one may still be queued.
        std::memcpy(buffer.get() + sizeof header_ + prefix, frame, size);
    }
    session_->PushFrame(std::move(buffer), total, size);
}
