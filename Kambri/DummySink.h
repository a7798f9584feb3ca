// Frame sink of one received subsession: asks its source for one frame at a
// time, types it, learns the picture size, keeps the H.264 parameter sets,
// and queues it with a KAMBRI_FRAME_HEADER in front for the delivery thread.
// Runs on the session's event-loop thread; what the queries read is guarded
// by the session's info lock.
#pragma once

#include "Kambri.h"
#include "rtsp/MediaSink.h"

#include <sys/time.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kambri::rtsp {
class MediaSubsession;
class UsageEnvironment;
} // namespace kambri::rtsp

class CKambriSession;

class DummySink final : public kambri::rtsp::MediaSink {
public:
    enum CodecKind : int32_t {
        kNone = 0,
        kOtherVideo = 1,
        kOtherAudio = 2,
        kH264 = 3,
        kJpeg = 4,
        kMpeg4 = 5,
        kPcma = 6,
        kPcmu = 7,
        kL16 = 8,
        kL16Pt10 = 9,
    };
    static constexpr uint32_t kVideoBufferSize = 1000000;
    static constexpr uint32_t kOtherBufferSize = 100000;
    // The receive buffer grows after a frame that did not fit, up to this.
    static constexpr uint32_t kMaxBufferSize = 32u * 1024 * 1024;
    static constexpr uint32_t kMaxParameterSet = 256;

    // The sink as a frame sink, or null when it is none (or null).
    static DummySink* From(kambri::rtsp::MediaSink* sink) noexcept
    {
        return sink != nullptr && sink->kind() == Kind::Frame ? static_cast<DummySink*>(sink) : nullptr;
    }

    static std::unique_ptr<DummySink> createNew(kambri::rtsp::UsageEnvironment& env,
                                                kambri::rtsp::MediaSubsession& subsession,
                                                const std::string& streamId, CKambriSession* session);
    ~DummySink() override;

    // Read under the session's info lock.
    int32_t codecKind() const noexcept { return codecKind_; }
    bool IsVideoKind() const noexcept { return codecKind_ == kH264 || codecKind_ == kJpeg || codecKind_ == kMpeg4; }
    uint32_t width() const noexcept { return header_.width; }
    uint32_t height() const noexcept { return header_.height; }
    bool HasParameterSets() const noexcept { return spsLength_ > 0 && ppsLength_ > 0; }
    // The stored parameter sets as copies that never change: the caller
    // reads them after the lock is gone while the loop may store new ones.
    // A copy is made when the store changed since the last call, and every
    // copy lives as long as the sink.
    void PublishParameterSets(unsigned char*& sps, uint32_t& spsLength, unsigned char*& pps, uint32_t& ppsLength);
    bool hasReceiveBuffer() const noexcept { return receiveBuffer_ != nullptr; }
    // The stream ended (BYE, closure, TEARDOWN, time-out, lost connection):
    // a video stream queues its KAMBRI_FRAME_END, once. Event-loop thread.
    void EndOfStream();

private:
    DummySink(kambri::rtsp::UsageEnvironment& env, kambri::rtsp::MediaSubsession& subsession,
              const std::string& streamId, CKambriSession* session);
    bool continuePlaying() override;
    static void afterGettingFrame(void* clientData, unsigned frameSize, unsigned numTruncatedBytes,
                                  timeval presentationTime, unsigned durationInMicroseconds);
    void afterGettingFrame(unsigned frameSize, unsigned numTruncatedBytes);

    bool IsAudioKind() const noexcept
    {
        return codecKind_ == kOtherAudio || codecKind_ == kPcma || codecKind_ == kPcmu || codecKind_ == kL16 ||
               codecKind_ == kL16Pt10;
    }
    bool AllocateBuffer(uint32_t size);
    void HandleFrame(const uint8_t* frame, uint32_t size);
    void InspectContent(const uint8_t* frame, uint32_t size);
    void InBandSps(const uint8_t* frame, uint32_t size);
    void InBandPps(const uint8_t* frame, uint32_t size);
    void ParseSpsSize(const uint8_t* nal, uint32_t size);
    bool H264Step(const uint8_t* frame, uint32_t size);
    bool JpegStep(const uint8_t* frame, uint32_t size);
    bool Mpeg4Step(const uint8_t*& frame, uint32_t& size, bool& sendConfig);
    void BuildAndPush(const uint8_t* frame, uint32_t size, bool startCode);
    void SetCodecFromSdp();
    void TakeSpropParameterSets();
    void TakeMpeg4Config();

    std::unique_ptr<uint8_t[]> receiveBuffer_;
    uint32_t bufferSize_ = 0;
    kambri::rtsp::MediaSubsession& subsession_;
    std::string streamId_;
    int32_t codecKind_ = kNone;
    KAMBRI_FRAME_HEADER header_{};
    unsigned char sps_[kMaxParameterSet] = {};
    unsigned char pps_[kMaxParameterSet] = {};
    uint32_t spsLength_ = 0;
    uint32_t ppsLength_ = 0;
    // MPEG-4 configuration from the SDP's fmtp config=, handed over as a
    // configuration frame before the first I-VOP while none came in band.
    std::vector<uint8_t> sdpConfig_;
    bool configSeen_ = false;
    bool ended_ = false;   // the end was queued
    std::deque<std::vector<unsigned char>> published_;   // element addresses stay put
    std::vector<unsigned char>* publishedSps_ = nullptr;
    std::vector<unsigned char>* publishedPps_ = nullptr;
    CKambriSession* session_;
};
