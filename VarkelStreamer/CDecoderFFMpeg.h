// One video decoder on FFmpeg (Motion JPEG, H.264, MPEG-4 Part 2) with the
// conversion to the stream's output format. Used on one frame thread only.
#pragma once

#include "StreamFrame.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace varkel::streamer {

enum class OutputFormat { None, Bgr24, Yuv420 };

class CDecoderFFMpeg {
public:
    enum Kind : int { kMjpeg = 0, kH264 = 1, kMpeg4 = 2 };

    CDecoderFFMpeg();
    virtual ~CDecoderFFMpeg();
    CDecoderFFMpeg(const CDecoderFFMpeg&) = delete;
    CDecoderFFMpeg& operator=(const CDecoderFFMpeg&) = delete;

    void SetOutputFormat(OutputFormat format) noexcept { output_ = format; }
    OutputFormat Output() const noexcept { return output_; }

    // Decodes one frame of the given type (an H.264 frame is one access
    // unit). width and height are the stream's picture size (0 when not
    // known); a change of it or of the codec reopens the decoder. data must
    // be followed in memory by kInputPadding zero bytes. On success the
    // picture, in the output format, is in picture's block (replaced by a
    // larger one when it does not fit) and its length in picture.size.
    bool Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data, StreamFrame& picture);
    // The same into a new block of its own, or null.
    std::unique_ptr<uint8_t[]> Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data,
                                      uint32_t* pictureSize);
    void Close() noexcept;
    // The end of the input: the next picture the decoder still holds (B
    // pictures wait for later ones), as Decode gives it, into picture; false
    // once none is left, and the decoder then starts anew at the next frame
    // it can start from. A null picture drops what is left.
    bool Drain(StreamFrame* picture);
    // Marks the packets of the next Decode calls; the picture a Decode gives
    // carries the mark of the packet it was decoded from (PictureMark), which
    // with B pictures is an earlier one.
    void Mark(int64_t mark) noexcept { mark_ = mark; }
    int64_t PictureMark() const noexcept { return pictureMark_; }

    bool IsOpen() const noexcept { return context_ != nullptr; }
    bool Waiting() const noexcept { return waiting_; }
    Kind CodecKind() const noexcept { return kind_; }

    static Kind KindOf(uint32_t type) noexcept;

private:
    bool Open();
    bool DecodePicture(uint32_t type, ByteSpan data);
    bool Convert(StreamFrame& picture);

    Kind kind_ = kH264;
    bool waiting_ = true;
    bool draining_ = false;   // the end of the input was sent
    uint32_t width_ = 0;    // the stream's picture size the decoder was opened for
    uint32_t height_ = 0;
    OutputFormat output_ = OutputFormat::Yuv420;
    AVCodecContext* context_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* received_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;   // cached between pictures of the same shape
    int scalerWidth_ = 0;            // the shape the scaler was made for
    int scalerHeight_ = 0;
    int scalerSource_ = -1;
    int scalerTarget_ = -1;
    int scalerRange_ = -1;           // source range the scaler was set up for
    int64_t mark_ = 0;
    int64_t pictureMark_ = 0;
};

} // namespace varkel::streamer
