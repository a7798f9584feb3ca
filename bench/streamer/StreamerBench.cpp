#include "CDecoderFFMpeg.h"
#include "CStreamCtrl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace varkel::streamer;

// ---------------------------------------------------------------------------
// Test media, made once with the ffmpeg program.

std::string Run(const std::string& command)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("popen failed");
    std::string out;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    if (::pclose(pipe) != 0 || out.empty())
        throw std::runtime_error("ffmpeg failed: " + command);
    return out;
}

struct Unit {
    uint32_t type;
    std::vector<uint8_t> bytes;   // with kInputPadding zero bytes behind
    size_t size;
};

Unit MakeUnit(uint32_t type, const std::string& data, bool startCode)
{
    Unit u{type, {}, 0};
    const size_t prefix = startCode ? 4 : 0;
    u.size = prefix + data.size();
    u.bytes.assign(u.size + kInputPadding, 0);
    if (startCode)
        u.bytes[3] = 1;
    std::memcpy(u.bytes.data() + prefix, data.data(), data.size());
    return u;
}

const std::vector<Unit>& Mjpeg1080()
{
    static const std::vector<Unit> units = [] {
        const std::string out = Run("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 "
                                    "-frames:v 25 -pix_fmt yuvj420p -c:v mjpeg -q:v 5 -f image2pipe -");
        std::vector<Unit> v;
        size_t start = out.find("\xFF\xD8\xFF");
        while (start != std::string::npos) {
            const size_t end = out.find("\xFF\xD9", start);
            v.push_back(MakeUnit(kFrameMjpeg, out.substr(start, end + 2 - start), false));
            start = out.find("\xFF\xD8\xFF", end + 2);
        }
        return v;
    }();
    return units;
}

const std::vector<Unit>& H2641080()
{
    static const std::vector<Unit> units = [] {
        const std::string out = Run("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 "
                                    "-frames:v 50 -pix_fmt yuv420p -c:v libx264 -profile:v high -preset veryfast "
                                    "-bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -");
        std::vector<Unit> v;
        size_t i = 0;
        size_t begin = std::string::npos;
        auto flush = [&](size_t end) {
            while (end > begin && out[end - 1] == 0)
                --end;
            const std::string nal = out.substr(begin, end - begin);
            const int t = static_cast<uint8_t>(nal[0]) & 0x1F;
            if (t == 6)
                return;   // SEI
            const uint32_t type = t == 7 ? kFrameSps : t == 8 ? kFramePps : t == 5 ? kFrameI : kFrameP;
            v.push_back(MakeUnit(type, nal, true));
        };
        while (i + 3 <= out.size()) {
            if (out[i] == 0 && out[i + 1] == 0 && out[i + 2] == 1) {
                if (begin != std::string::npos)
                    flush(i);
                i += 3;
                begin = i;
            } else {
                ++i;
            }
        }
        flush(out.size());
        return v;
    }();
    return units;
}

// ---------------------------------------------------------------------------
// (1) Delivery: push, frame thread, callback (raw mode).

class PushedStream : public CStreamCtrl {
public:
    explicit PushedStream(STREAM_FRAME_CALLBACK cb, uintptr_t user)
    {
        StreamParams p;
        p.url = "bench";
        p.method = 2;
        p.output = 255;
        SetParamsEx(user, cb, p);
    }
    ~PushedStream() override { Destroy(); }
    bool Start() override { return StartFrameThread(); }
    bool Stop(uint32_t ms) override { return StopFrameThread(ms); }
    void Restart() override {}

protected:
    void TeardownSource() override {}
};

struct Delivered {
    std::mutex mu;
    std::condition_variable cv;
    uint64_t count = 0;
    uint64_t bytes = 0;
};

int32_t OnFrame(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
{
    auto* d = reinterpret_cast<Delivered*>(user);
    std::lock_guard<std::mutex> lock(d->mu);
    ++d->count;
    d->bytes += info->dataSize;
    d->cv.notify_one();
    return 0;
}

void BM_DeliveryRawCallback(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> frame(size, 0x5A);
    Delivered delivered;
    PushedStream stream(OnFrame, reinterpret_cast<uintptr_t>(&delivered));
    stream.Start();
    constexpr int kBatch = 32;   // below the queue bound: nothing is dropped
    uint64_t pushed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            stream.PushFrame(kFrameMjpeg, {ByteSpan(frame)});
        pushed += kBatch;
        std::unique_lock<std::mutex> lock(delivered.mu);
        delivered.cv.wait(lock, [&] { return delivered.count == pushed; });
    }
    state.SetItemsProcessed(static_cast<int64_t>(pushed));
    state.SetBytesProcessed(static_cast<int64_t>(pushed * size));
    state.counters["per_frame_us"] =
        benchmark::Counter(static_cast<double>(pushed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareMemcpy(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> frame(size, 0x5A);
    // Keep source and destination half a page apart: a copy between buffers
    // at the same page offset measures the processor's aliasing stall, not memcpy.
    std::vector<uint8_t> copy(size + 4096);
    const auto gap = reinterpret_cast<uintptr_t>(copy.data()) - reinterpret_cast<uintptr_t>(frame.data());
    uint8_t* dst = copy.data() + ((2048 - gap % 4096) + 4096) % 4096;
    uint64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            std::memcpy(dst, frame.data(), size);
            benchmark::ClobberMemory();
        }
        n += 32;
    }
    state.SetItemsProcessed(static_cast<int64_t>(n));
    state.SetBytesProcessed(static_cast<int64_t>(n * size));
    state.counters["per_frame_us"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// (2) Decode to BGR24: the engine's decoder (a new bottom-up picture per
// frame) against FFmpeg's decode and swscale into one reused buffer.

// One pass of the engine's decoder over every unit; returns the pictures made.
class EnginePass {
public:
    EnginePass() { decoder_.SetOutputFormat(OutputFormat::Bgr24); }
    uint64_t Run(const std::vector<Unit>& units)
    {
        uint64_t pictures = 0;
        for (const Unit& u : units) {
            uint32_t size = 0;
            auto picture = decoder_.Decode(u.type, 1920, 1080, ByteSpan(u.bytes.data(), u.size), &size);
            if (picture) {
                benchmark::DoNotOptimize(picture.get());
                ++pictures;
            }
        }
        return pictures;
    }

private:
    CDecoderFFMpeg decoder_;
};

// One pass of a bare FFmpeg decode + swscale loop into one reused buffer.
class BarePass {
public:
    explicit BarePass(AVCodecID id)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        ctx_ = avcodec_alloc_context3(codec);
        avcodec_open2(ctx_, codec, nullptr);
        pkt_ = av_packet_alloc();
        frame_ = av_frame_alloc();
    }
    ~BarePass()
    {
        sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_packet_free(&pkt_);
        avcodec_free_context(&ctx_);
    }
    uint64_t Run(const std::vector<Unit>& units)
    {
        uint64_t pictures = 0;
        for (const Unit& u : units) {
            pkt_->data = const_cast<uint8_t*>(u.bytes.data());
            pkt_->size = static_cast<int>(u.size);
            if (avcodec_send_packet(ctx_, pkt_) < 0)
                continue;
            while (avcodec_receive_frame(ctx_, frame_) == 0) {
                // The same picture as the engine's: full-range JPEG samples
                // are told to the scaler as such.
                AVPixelFormat src = static_cast<AVPixelFormat>(frame_->format);
                const bool fullRange = src == AV_PIX_FMT_YUVJ420P || frame_->color_range == AVCOL_RANGE_JPEG;
                if (src == AV_PIX_FMT_YUVJ420P)
                    src = AV_PIX_FMT_YUV420P;
                SwsContext* before = sws_;
                sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, src, frame_->width, frame_->height,
                                            AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
                if (sws_ != before && fullRange) {
                    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
                    sws_setColorspaceDetails(sws_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
                }
                uint8_t* dst[4] = {out_.data()};
                int stride[4] = {frame_->width * 3};
                sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
                benchmark::DoNotOptimize(out_.data());
                ++pictures;
                av_frame_unref(frame_);
            }
        }
        return pictures;
    }

private:
    AVCodecContext* ctx_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* sws_ = nullptr;
    std::vector<uint8_t> out_ = std::vector<uint8_t>(1920 * 1080 * 3);
};

void PerPicture(benchmark::State& state, uint64_t pictures)
{
    state.SetItemsProcessed(static_cast<int64_t>(pictures));
    state.counters["per_picture_ms"] = benchmark::Counter(static_cast<double>(pictures) / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EngineDecode(benchmark::State& state, const std::vector<Unit>& units)
{
    EnginePass pass;
    uint64_t pictures = 0;
    for (auto _ : state)
        pictures += pass.Run(units);
    PerPicture(state, pictures);
}

void BareDecode(benchmark::State& state, const std::vector<Unit>& units, AVCodecID id)
{
    BarePass pass(id);
    uint64_t pictures = 0;
    for (auto _ : state)
        pictures += pass.Run(units);
    PerPicture(state, pictures);
}

// Both, pass by pass in turn, so that a busy machine slows both alike; the
// ratio counter is engine time over bare time.
void EngineOverBare(benchmark::State& state, const std::vector<Unit>& units, AVCodecID id)
{
    EnginePass engine;
    BarePass bare(id);
    double engineSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine.Run(units));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bare.Run(units));
        const auto t2 = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_over_bare"] = engineSeconds / bareSeconds;
}

void BM_EngineDecodeMjpeg1080(benchmark::State& state) { EngineDecode(state, Mjpeg1080()); }
void BM_BareDecodeMjpeg1080(benchmark::State& state) { BareDecode(state, Mjpeg1080(), AV_CODEC_ID_MJPEG); }
void BM_EngineDecodeH2641080(benchmark::State& state) { EngineDecode(state, H2641080()); }
void BM_BareDecodeH2641080(benchmark::State& state) { BareDecode(state, H2641080(), AV_CODEC_ID_H264); }
void BM_RatioMjpeg1080(benchmark::State& state) { EngineOverBare(state, Mjpeg1080(), AV_CODEC_ID_MJPEG); }
void BM_RatioH2641080(benchmark::State& state) { EngineOverBare(state, H2641080(), AV_CODEC_ID_H264); }

} // namespace

BENCHMARK(BM_DeliveryRawCallback)->Arg(1024)->Arg(64 * 1024)->Arg(512 * 1024)->UseRealTime();
BENCHMARK(BM_BareMemcpy)->Arg(1024)->Arg(64 * 1024)->Arg(512 * 1024);
BENCHMARK(BM_EngineDecodeMjpeg1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDecodeMjpeg1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineDecodeH2641080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDecodeH2641080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RatioMjpeg1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RatioH2641080)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
