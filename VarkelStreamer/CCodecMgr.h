// A stream's decoder manager: the output mode, the one video decoder, and
// the grouping of H.264 units into the access units the decoder takes.
#pragma once

#include "CAccessUnitAssembler.h"
#include "CDecoderFFMpeg.h"
#include "CFramePool.h"
#include "H264Pictures.h"

namespace varkel::streamer {

class CCodecMgr {
public:
    static constexpr int32_t kOutputRaw = 255;
    static constexpr int32_t kOutputBgr24 = 1;

    // Where the pictures of Feed go.
    class Output {
    public:
        virtual void Picture(FramePtr picture) = 0;
        // A unit that gave no picture: its type and size.
        virtual void Failed(uint32_t type, uint32_t size) = 0;

    protected:
        ~Output() = default;
    };

    CCodecMgr() = default;
    virtual ~CCodecMgr() = default;

    // 255 leaves video undecoded, 1 gives BGR24 bottom-up, anything else YUV 4:2:0.
    void SetOutputMode(int32_t mode) noexcept;
    int32_t OutputMode() const noexcept { return mode_; }

    // Decodes one video record of the source. H.264 units are gathered into
    // access units first: a picture comes out once per picture sent (for
    // units with an RTP time, when the next picture begins or at the marker
    // that ends it; see CAccessUnitAssembler), typed I or P, with its
    // picture's RTP time. A kInternalEnd record (the source's video ended)
    // completes the picture under way and takes from the decoder the
    // pictures it holds back. Picture records come from pool.
    void Feed(const StreamFrame& frame, uint32_t width, uint32_t height, CFramePool& pool, Output& out);
    // Forgets a partly gathered access unit (a new connection).
    void ResetUnits() noexcept
    {
        units_.Reset();
        wait_.End();
        beforeGap_ = false;
        recovery_ = Recovery{};
    }
    // Pictures were dropped before the record about to be fed (the first of a
    // picture after the drop): nothing more is decoded until
    // a key picture (an IDR, an I picture with its SPS, a recovery point, an
    // I-VOP, a JPEG picture) or the end of the bounded wait. cut: the picture being gathered lost its rest and goes too.
    // Resumed at a recovery point, the pictures are decoded from there on but
    // handed out only from the one the point names as whole again: the
    // reference picture recovery_frame_cnt frame numbers on (H.264 D.2.8;
    // a count of MaxFrameNum or more, which the standard forbids, as
    // MaxFrameNum - 1), and with B pictures, once that one is shown; in any
    // case once the bounds of the wait for a key picture have passed since
    // the point. Without an SPS to read frame numbers by they are handed out
    // from the point itself.
    void Resync(bool cut) noexcept
    {
        if (cut)
            units_.Reset();
        // The picture being gathered came before the drop: it is judged as
        // its own predecessors were (decoded, or by the wait already under
        // way), and the new wait begins behind it, so that it cannot end the
        // wait for the pictures after the drop.
        beforeGap_ = units_.Pending();
        if (!beforeGap_)
            wait_.Begin();
    }
    // Pictures left out while waiting for a key picture, or decoded but held
    // back while a recovery point's refresh was under way.
    uint64_t Skipped() const noexcept { return skipped_; }

    std::unique_ptr<uint8_t[]> Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data,
                                      uint32_t* pictureSize)
    {
        return decoder_.Decode(type, width, height, data, pictureSize);
    }
    CDecoderFFMpeg& Decoder() noexcept { return decoder_; }

private:
    struct Job;
    // A decoder holds back at most this many pictures (the largest DPB).
    static constexpr int64_t kMostHeldBack = 16;
    // After a resumption at a recovery point: decoded pictures are held
    // back until the unit that is whole again (marked target) is shown, or
    // the bound ends the hold.
    struct Recovery {
        bool active = false;
        int64_t frameNum = 0;      // at the recovery point
        uint32_t frames = 0;       // its recovery_frame_cnt, at most MaxFrameNum - 1
        int64_t target = -1;       // mark of the unit whole again, once fed
        h264::KeyWait bound;       // begun at the recovery point
    };

    void DecodeUnit(Job& job, const CAccessUnitAssembler::AccessUnit& unit);
    void DecodeOne(Job& job, uint32_t decodeType, uint32_t type, ByteSpan data, uint32_t rtpTimestamp,
                   int64_t mark);
    // The end of the input: what the decoder still holds comes out.
    void Drain(Job& job);
    // A decoded picture goes out, or is held back while a recovery is under way.
    void HandOut(Job& job, FramePtr picture, uint32_t type, uint32_t rtpTimestamp, int64_t mark);
    // While waiting for a key picture: true (and counted) for a picture to leave out.
    bool SkipUntilKey(bool picture, bool key, uint32_t rtpTimestamp);
    void CountSkipped();
    // The wait ended at this unit.
    void Resumed(const CAccessUnitAssembler::AccessUnit& unit) noexcept;
    // Notes the unit about to be decoded, as mark, in the recovery under way.
    void Recovering(const CAccessUnitAssembler::AccessUnit& unit, int64_t mark) noexcept;

    int32_t mode_ = kOutputRaw;
    CDecoderFFMpeg decoder_;
    CAccessUnitAssembler units_;
    h264::KeyWait wait_;
    uint32_t clockRate_ = 0;   // of the record being fed
    bool beforeGap_ = false;   // the picture being gathered precedes a drop
    uint64_t skipped_ = 0;
    Recovery recovery_;
    int64_t marks_ = 0;        // units handed to the decoder, each marked with its number
    uint32_t lastType_ = kFrameP;   // of the last unit handed to the decoder
    uint32_t lastTime_ = 0;
};

} // namespace varkel::streamer
