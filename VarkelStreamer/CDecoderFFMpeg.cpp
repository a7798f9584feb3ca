#include "CDecoderFFMpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <new>

namespace varkel::streamer {
namespace {

// Decoder contexts are opened one at a time across the process.
std::mutex g_openLock;

void DiscardLog(void*, int, const char*, va_list) {}

void QuietFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_log_set_callback(DiscardLog);
    });
}

AVCodecID CodecIdOf(CDecoderFFMpeg::Kind kind)
{
    switch (kind) {
    case CDecoderFFMpeg::kMjpeg: return AV_CODEC_ID_MJPEG;
    case CDecoderFFMpeg::kMpeg4: return AV_CODEC_ID_MPEG4;
    case CDecoderFFMpeg::kH264: break;
    }
    return AV_CODEC_ID_H264;
}

// The full-range formats are the same layouts; the range is told to the scaler.
AVPixelFormat WithoutFullRange(AVPixelFormat format, bool* fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

template <typename T>
std::unique_ptr<T[]> AllocateUninitialised(size_t n) noexcept
{
    try {
        return std::make_unique_for_overwrite<T[]>(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

CDecoderFFMpeg::CDecoderFFMpeg()
{
    QuietFfmpeg();
}

CDecoderFFMpeg::~CDecoderFFMpeg()
{
    Close();
    sws_freeContext(scaler_);
}

CDecoderFFMpeg::Kind CDecoderFFMpeg::KindOf(uint32_t type) noexcept
{
    if (type == kFrameMjpeg)
        return kMjpeg;
    if (type == kFrameVos || type == kFrameVop)
        return kMpeg4;
    return kH264;
}

void CDecoderFFMpeg::Close() noexcept
{
    avcodec_free_context(&context_);
    av_frame_free(&picture_);
    av_frame_free(&received_);
    av_packet_free(&packet_);
    width_ = 0;
    height_ = 0;
    waiting_ = true;
    draining_ = false;
    kind_ = kH264;
}

bool CDecoderFFMpeg::Drain(StreamFrame* picture)
{
    if (context_ == nullptr)
        return false;
    if (!draining_ && avcodec_send_packet(context_, nullptr) == 0)
        draining_ = true;
    while (draining_ && picture != nullptr && avcodec_receive_frame(context_, picture_) == 0) {
        pictureMark_ = picture_->pts;
        const bool converted = output_ != OutputFormat::None && Convert(*picture);
        av_frame_unref(picture_);
        if (converted)
            return true;
    }
    // Its references are gone: the next picture must be one to start from.
    avcodec_flush_buffers(context_);
    draining_ = false;
    waiting_ = true;
    return false;
}

bool CDecoderFFMpeg::Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data, StreamFrame& picture)
{
    const Kind kind = KindOf(type);
    // A new codec, or a new picture size from the source, starts a new decoder.
    // A size of 0 x 0 means the source does not know it, which is no change.
    const bool sizeChanged = width != 0 && height != 0 && (width != width_ || height != height_);
    if (context_ != nullptr && (kind != kind_ || sizeChanged))
        Close();
    if (context_ == nullptr) {
        kind_ = kind;
        width_ = width;
        height_ = height;
    }
    if (data.empty() || output_ == OutputFormat::None)
        return false;
    if (!DecodePicture(type, data))
        return false;
    pictureMark_ = picture_->pts;
    const bool converted = Convert(picture);
    // Hand the decoder its picture back at once, so it keeps reusing the
    // same buffer (holding it costs a cache-cold buffer per frame).
    av_frame_unref(picture_);
    return converted;
}

std::unique_ptr<uint8_t[]> CDecoderFFMpeg::Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data,
                                                  uint32_t* pictureSize)
{
    if (pictureSize == nullptr)
        return nullptr;
    *pictureSize = 0;
    StreamFrame picture;
    if (!Decode(type, width, height, data, picture))
        return nullptr;
    *pictureSize = picture.size;
    return std::move(picture.data);
}

bool CDecoderFFMpeg::Open()
{
    std::lock_guard<std::mutex> lock(g_openLock);
    const AVCodec* codec = avcodec_find_decoder(CodecIdOf(kind_));
    if (codec == nullptr)
        return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr)
        return false;
    // The source's size is a hint; the decoder takes the real one from the data.
    const bool plausible = width_ <= 16384 && height_ <= 16384;
    context->width = plausible ? static_cast<int>(width_) : 0;
    context->height = plausible ? static_cast<int>(height_) : 0;
    if (kind_ != kMjpeg) {
        context->coded_width = context->width;
        context->coded_height = context->height;
    }
    context->workaround_bugs = FF_BUG_AUTODETECT;
    context->error_concealment = FF_EC_GUESS_MVS | FF_EC_DEBLOCK;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return false;
    }
    picture_ = av_frame_alloc();
    received_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (picture_ == nullptr || received_ == nullptr || packet_ == nullptr) {
        avcodec_free_context(&context);
        av_frame_free(&picture_);
        av_frame_free(&received_);
        av_packet_free(&packet_);
        return false;
    }
    context_ = context;
    return true;
}

bool CDecoderFFMpeg::DecodePicture(uint32_t type, ByteSpan data)
{
    if (context_ == nullptr && !Open()) {
        waiting_ = true;
        return false;
    }
    if (waiting_) {
        if (kind_ == kH264) {
            if (type != kFrameSps && type != kFrameI)
                return false;
        } else if (kind_ == kMpeg4) {
            if (type != kFrameVos)
                return false;
        }
        waiting_ = false;
    }
    if (data.size() > static_cast<size_t>(INT32_MAX))
        return false;
    av_packet_unref(packet_);
    packet_->data = const_cast<uint8_t*>(data.data());
    packet_->size = static_cast<int>(data.size());
    packet_->pts = mark_;
    if (avcodec_send_packet(context_, packet_) < 0) {
        packet_->data = nullptr;
        packet_->size = 0;
        return false;
    }
    packet_->data = nullptr;
    packet_->size = 0;
    // Keep the newest picture the decoder has ready; nothing piles up inside it.
    bool got = false;
    while (avcodec_receive_frame(context_, received_) == 0) {
        av_frame_unref(picture_);
        av_frame_move_ref(picture_, received_);
        got = true;
    }
    return got;
}

bool CDecoderFFMpeg::Convert(StreamFrame& picture)
{
    const int w = picture_->width;
    const int h = picture_->height;
    if (w <= 0 || h <= 0)
        return false;
    bool fullRange = picture_->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = WithoutFullRange(static_cast<AVPixelFormat>(picture_->format), &fullRange);
    const AVPixelFormat target = output_ == OutputFormat::Bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    const int size = av_image_get_buffer_size(target, w, h, 1);
    if (size < 1)
        return false;
    if (picture.capacity < static_cast<size_t>(size)) {
        auto block = AllocateUninitialised<uint8_t>(static_cast<size_t>(size));
        if (!block)
            return false;
        picture.data = std::move(block);
        picture.capacity = static_cast<size_t>(size);
    }
    uint8_t* const out = picture.data.get();

    if (source == target) {
        // Copied as is: a YUV target keeps the source's range.
        if (av_image_copy_to_buffer(out, size, picture_->data, picture_->linesize, target, w, h, 1) < 0)
            return false;
        picture.size = static_cast<uint32_t>(size);
        return true;
    }

    if (w != scalerWidth_ || h != scalerHeight_ || source != scalerSource_ || target != scalerTarget_) {
        sws_freeContext(scaler_);
        scaler_ = sws_getContext(w, h, source, w, h, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
        scalerWidth_ = w;
        scalerHeight_ = h;
        scalerSource_ = source;
        scalerTarget_ = target;
        scalerRange_ = -1;
    }
    if (scaler_ == nullptr)
        return false;
    const int range = fullRange ? 1 : 0;
    // A new scaler starts out limited to limited; only full range is told.
    if (range != scalerRange_ && (range != 0 || scalerRange_ != -1)) {
        // YUV out keeps the source's range, as the copy above does, so every
        // source of one stream gives the same levels; RGB is full range.
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        const int targetRange = target == AV_PIX_FMT_YUV420P ? range : 0;
        sws_setColorspaceDetails(scaler_, coefficients, range, coefficients, targetRange, 0, 1 << 16, 1 << 16);
        scalerRange_ = range;
    }
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (target == AV_PIX_FMT_BGR24) {
        // Bottom-up: the first row written is the last row of the block.
        const int stride = w * 3;
        planes[0] = out + static_cast<size_t>(h - 1) * static_cast<size_t>(stride);
        strides[0] = -stride;
    } else if (av_image_fill_arrays(planes, strides, out, target, w, h, 1) < 0) {
        return false;
    }
    if (sws_scale(scaler_, picture_->data, picture_->linesize, 0, h, planes, strides) != h)
        return false;
    picture.size = static_cast<uint32_t>(size);
    return true;
}

} // namespace varkel::streamer
