#include "CCodecMgr.h"
#include "CFramePool.h"
#include "CStreamCtrl.h"
#include "ChildProcess.h"
#include "ClockSeconds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <utility>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace varkel::streamer;

// Every ratio below is of CPU time, never of wall-clock time: the whole
// process's, so that the frame thread's work counts as well as the
// benchmark thread's, and time the machine gives to other programs does not.
double ProcessCpuSeconds()
{
    return varkel::bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// ---------------------------------------------------------------------------
// Test media, made once with the ffmpeg program.

std::string Run(const std::string& command)
{
    auto result = varkel::test::ChildProcess::Run({"/bin/sh", "-c", command}, std::chrono::minutes(10));
    if (result.exitCode != 0 || result.out.empty())
        throw std::runtime_error("ffmpeg failed: " + command);
    return std::move(result.out);
}

struct Unit {
    uint32_t type;
    std::vector<uint8_t> bytes;   // with kInputPadding zero bytes behind
    size_t size;
    uint32_t rtpTimestamp = 0;    // H.264: the picture's RTP time, as an RTSP source gives it
};

Unit MakeUnit(uint32_t type, const std::string& data, bool startCode, uint32_t rtpTimestamp = 0)
{
    Unit u{type, {}, 0, rtpTimestamp};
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

// An H.264 elementary stream's NAL units one by one, as an RTSP source hands
// them over: each picture (one slice) a frame interval of RTP time after the last.
std::vector<Unit> SplitUnits(const std::string& out, uint32_t rtpStep)
{
    std::vector<Unit> v;
    size_t i = 0;
    size_t begin = std::string::npos;
    uint32_t time = 0;
    auto flush = [&](size_t end) {
        while (end > begin && out[end - 1] == 0)
            --end;
        const std::string nal = out.substr(begin, end - begin);
        const int t = static_cast<uint8_t>(nal[0]) & 0x1F;
        const uint32_t type = t == 7 ? kFrameSps : t == 8 ? kFramePps : t == 5 || t == 6 ? kFrameI : kFrameP;
        v.push_back(MakeUnit(type, nal, true, time));
        if (t == 1 || t == 5)
            time += rtpStep;   // one slice a picture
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
}

const std::vector<Unit>& H2641080()
{
    static const std::vector<Unit> units =
        SplitUnits(Run("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 "
                       "-frames:v 50 -pix_fmt yuv420p -c:v libx264 -profile:v high -preset veryfast "
                       "-bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -"),
                   3600);
    return units;
}

// 12 MP (4000 x 3000) at 15 fps, GOP 15: two seconds of a camera's stream.
constexpr int kWidth12Mp = 4000;
constexpr int kHeight12Mp = 3000;
constexpr int kRate12Mp = 15;

const std::vector<Unit>& H26412Mp()
{
    static const std::vector<Unit> units =
        SplitUnits(Run("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=4000x3000:rate=15 "
                       "-frames:v 30 -pix_fmt yuv420p -c:v libx264 -profile:v high -preset veryfast "
                       "-bf 0 -g 15 -x264-params repeat-headers=1 -f h264 -"),
                   90000 / kRate12Mp);
    return units;
}

// The same pictures as one packet each, as a bare FFmpeg program takes them.
std::vector<Unit> PicturePackets(const std::vector<Unit>& units)
{
    std::vector<Unit> v;
    std::string packet;
    for (const Unit& u : units) {
        packet.append(reinterpret_cast<const char*>(u.bytes.data()), u.size);
        const int t = u.bytes[4] & 0x1F;
        if (t == 1 || t == 5) {
            v.push_back(MakeUnit(kFrameP, packet, false));
            packet.clear();
        }
    }
    return v;
}

const std::vector<Unit>& H2641080Pictures()
{
    static const std::vector<Unit> pictures = PicturePackets(H2641080());
    return pictures;
}

const std::vector<Unit>& H26412MpPictures()
{
    static const std::vector<Unit> pictures = PicturePackets(H26412Mp());
    return pictures;
}

// Minor page faults of the process so far: a picture block the allocator
// maps anew faults in every one of its pages.
int64_t MinorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// ---------------------------------------------------------------------------
// (1) Delivery: push, frame thread, callback (raw mode).

class PushedStream : public CStreamCtrl {
public:
    explicit PushedStream(STREAM_FRAME_CALLBACK cb, uintptr_t user, int32_t output = CCodecMgr::kOutputRaw)
    {
        StreamParams p;
        p.url = "bench";
        p.method = 2;
        p.output = output;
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
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            stream.PushFrame(kFrameMjpeg, {ByteSpan(frame)});
        pushed += kBatch;
        std::unique_lock<std::mutex> lock(delivered.mu);
        delivered.cv.wait(lock, [&] { return delivered.count == pushed; });
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.SetItemsProcessed(static_cast<int64_t>(pushed));
    state.SetBytesProcessed(static_cast<int64_t>(pushed * size));
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(pushed);
}

// Where in copy (size + 4096 bytes) a copy of frame goes: source and
// destination half a page apart, since a copy between buffers at the same
// page offset measures the processor's aliasing stall, not memcpy.
uint8_t* CopyTarget(const std::vector<uint8_t>& frame, std::vector<uint8_t>& copy)
{
    const auto gap = reinterpret_cast<uintptr_t>(copy.data()) - reinterpret_cast<uintptr_t>(frame.data());
    return copy.data() + ((2048 - gap % 4096) + 4096) % 4096;
}

void BM_BareMemcpy(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> frame(size, 0x5A);
    std::vector<uint8_t> copy(size + 4096);
    uint8_t* dst = CopyTarget(frame, copy);
    uint64_t n = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            std::memcpy(dst, frame.data(), size);
            benchmark::ClobberMemory();
        }
        n += 32;
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.SetItemsProcessed(static_cast<int64_t>(n));
    state.SetBytesProcessed(static_cast<int64_t>(n * size));
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(n);
}

// Delivery and a bare memcpy of the same frames, batch by batch in turn;
// the ratio counter is delivery's CPU time (pushing thread and frame thread)
// over memcpy's.
void BM_DeliveryOverMemcpy(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> frame(size, 0x5A);
    std::vector<uint8_t> copy(size + 4096);
    uint8_t* dst = CopyTarget(frame, copy);
    Delivered delivered;
    PushedStream stream(OnFrame, reinterpret_cast<uintptr_t>(&delivered));
    stream.Start();
    constexpr int kBatch = 32;
    uint64_t pushed = 0;
    double deliverySeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const double t0 = ProcessCpuSeconds();
        for (int i = 0; i < kBatch; ++i)
            stream.PushFrame(kFrameMjpeg, {ByteSpan(frame)});
        pushed += kBatch;
        {
            std::unique_lock<std::mutex> lock(delivered.mu);
            delivered.cv.wait(lock, [&] { return delivered.count == pushed; });
        }
        const double t1 = ProcessCpuSeconds();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(dst, frame.data(), size);
            benchmark::ClobberMemory();
        }
        const double t2 = ProcessCpuSeconds();
        deliverySeconds += t1 - t0;
        copySeconds += t2 - t1;
    }
    state.counters["delivery_over_memcpy"] = deliverySeconds / copySeconds;
    state.counters["delivery_us"] = deliverySeconds * 1e6 / static_cast<double>(pushed);
    state.counters["memcpy_us"] = copySeconds * 1e6 / static_cast<double>(pushed);
}

// ---------------------------------------------------------------------------
// (2) Decode to bottom-up BGR24 (or YUV 4:2:0): the engine's decode path
// against FFmpeg's decode and swscale into one reused buffer, both on one
// thread.

// The stream's picture size the engine is told, and its output.
struct Shape {
    uint32_t width = 1920;
    uint32_t height = 1080;
    int32_t output = CCodecMgr::kOutputBgr24;
};

// One pass of the engine's decode path over every unit, as the frame thread
// runs it: units gathered into pictures, decoded into pooled blocks, each
// picture's record handed back as a delivery does; returns the pictures made.
class EnginePass {
public:
    explicit EnginePass(const std::vector<Unit>& units, Shape shape = {}) : shape_(shape)
    {
        codec_.SetOutputMode(shape.output);
        for (const Unit& u : units) {
            StreamFrame frame;
            frame.type = u.type;
            frame.size = static_cast<uint32_t>(u.size);
            frame.rtpClockRate = u.type == kFrameMjpeg ? 0 : 90000;
            frame.rtpTimestamp = u.rtpTimestamp;
            frame.capacity = u.bytes.size();
            frame.data = std::make_unique<uint8_t[]>(frame.capacity);
            std::memcpy(frame.data.get(), u.bytes.data(), u.bytes.size());
            frames_.push_back(std::move(frame));
        }
    }
    uint64_t Run()
    {
        Count out(pool_);
        for (const StreamFrame& frame : frames_)
            codec_.Feed(frame, shape_.width, shape_.height, pool_, out);
        return out.pictures;
    }

private:
    class Count final : public CCodecMgr::Output {
    public:
        explicit Count(CFramePool& pool) : pool_(pool) {}
        void Picture(FramePtr picture) override
        {
            benchmark::DoNotOptimize(picture->data.get());
            ++pictures;
            pool_.Give(std::move(picture));
        }
        void Failed(uint32_t, uint32_t) override {}
        uint64_t pictures = 0;

    private:
        CFramePool& pool_;
    };

    Shape shape_;
    std::vector<StreamFrame> frames_;
    CFramePool pool_;
    CCodecMgr codec_;
};

// One pass of a bare FFmpeg decode + swscale loop into one reused buffer;
// YUV 4:2:0 is copied packed, as the engine hands it out.
class BarePass {
public:
    explicit BarePass(AVCodecID id, int32_t output = CCodecMgr::kOutputBgr24)
        : target_(output == CCodecMgr::kOutputBgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        ctx_ = avcodec_alloc_context3(codec);
        ctx_->thread_count = 1;   // one thread, as the engine's frame thread decodes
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
                const size_t size = static_cast<size_t>(
                    av_image_get_buffer_size(target_, frame_->width, frame_->height, 1));
                if (out_.size() < size)
                    out_.resize(size);
                if (target_ == AV_PIX_FMT_YUV420P && frame_->format == AV_PIX_FMT_YUV420P) {
                    av_image_copy_to_buffer(out_.data(), static_cast<int>(size), frame_->data, frame_->linesize,
                                            target_, frame_->width, frame_->height, 1);
                    benchmark::DoNotOptimize(out_.data());
                    ++pictures;
                    av_frame_unref(frame_);
                    continue;
                }
                // The same picture as the engine's: full-range JPEG samples
                // are told to the scaler as such.
                AVPixelFormat src = static_cast<AVPixelFormat>(frame_->format);
                const bool fullRange = src == AV_PIX_FMT_YUVJ420P || frame_->color_range == AVCOL_RANGE_JPEG;
                if (src == AV_PIX_FMT_YUVJ420P)
                    src = AV_PIX_FMT_YUV420P;
                SwsContext* before = sws_;
                sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, src, frame_->width, frame_->height,
                                            target_, SWS_BICUBIC, nullptr, nullptr, nullptr);
                if (sws_ != before && fullRange) {
                    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
                    sws_setColorspaceDetails(sws_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
                }
                uint8_t* dst[4] = {};
                int stride[4] = {};
                if (target_ == AV_PIX_FMT_BGR24) {
                    // Bottom-up, as the engine hands BGR24 out.
                    const int rowBytes = frame_->width * 3;
                    dst[0] = out_.data() + static_cast<size_t>(frame_->height - 1) * static_cast<size_t>(rowBytes);
                    stride[0] = -rowBytes;
                } else {
                    av_image_fill_arrays(dst, stride, out_.data(), target_, frame_->width, frame_->height, 1);
                }
                sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
                benchmark::DoNotOptimize(out_.data());
                ++pictures;
                av_frame_unref(frame_);
            }
        }
        return pictures;
    }

private:
    AVPixelFormat target_;
    AVCodecContext* ctx_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* sws_ = nullptr;
    std::vector<uint8_t> out_;
};

void PerPicture(benchmark::State& state, uint64_t pictures, double cpu)
{
    state.SetItemsProcessed(static_cast<int64_t>(pictures));
    state.counters["cpu_ms_per_picture"] = cpu * 1e3 / static_cast<double>(pictures);
}

void EngineDecode(benchmark::State& state, const std::vector<Unit>& units)
{
    EnginePass pass(units);
    uint64_t pictures = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state)
        pictures += pass.Run();
    PerPicture(state, pictures, ProcessCpuSeconds() - cpu0);
}

void BareDecode(benchmark::State& state, const std::vector<Unit>& units, AVCodecID id)
{
    BarePass pass(id);
    uint64_t pictures = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state)
        pictures += pass.Run(units);
    PerPicture(state, pictures, ProcessCpuSeconds() - cpu0);
}

// Both, pass by pass in turn, after one pass each that sets up the decoders
// and buffers; the ratio counter is the engine's CPU time over the bare
// loop's. Minor page faults per picture for each beside.
void EngineOverBare(benchmark::State& state, const std::vector<Unit>& units, const std::vector<Unit>& packets,
                    AVCodecID id, Shape shape = {})
{
    EnginePass engine(units, shape);
    BarePass bare(id, shape.output);
    engine.Run();
    bare.Run(packets);
    double engineSeconds = 0;
    double bareSeconds = 0;
    int64_t engineFaults = 0;
    int64_t bareFaults = 0;
    uint64_t enginePictures = 0;
    uint64_t barePictures = 0;
    for (auto _ : state) {
        const int64_t f0 = MinorFaults();
        const double t0 = ProcessCpuSeconds();
        enginePictures += engine.Run();
        const double t1 = ProcessCpuSeconds();
        const int64_t f1 = MinorFaults();
        barePictures += bare.Run(packets);
        const double t2 = ProcessCpuSeconds();
        const int64_t f2 = MinorFaults();
        engineSeconds += t1 - t0;
        bareSeconds += t2 - t1;
        engineFaults += f1 - f0;
        bareFaults += f2 - f1;
    }
    const double engineMs = engineSeconds * 1e3 / static_cast<double>(enginePictures);
    const double bareMs = bareSeconds * 1e3 / static_cast<double>(barePictures);
    state.counters["engine_cpu_ms_per_picture"] = engineMs;
    state.counters["bare_cpu_ms_per_picture"] = bareMs;
    state.counters["engine_over_bare"] = engineMs / bareMs;
    state.counters["engine_faults_per_picture"] = static_cast<double>(engineFaults) / static_cast<double>(enginePictures);
    state.counters["bare_faults_per_picture"] = static_cast<double>(bareFaults) / static_cast<double>(barePictures);
}

void BM_EngineDecodeMjpeg1080(benchmark::State& state) { EngineDecode(state, Mjpeg1080()); }
void BM_BareDecodeMjpeg1080(benchmark::State& state) { BareDecode(state, Mjpeg1080(), AV_CODEC_ID_MJPEG); }
void BM_EngineDecodeH2641080(benchmark::State& state) { EngineDecode(state, H2641080()); }
void BM_BareDecodeH2641080(benchmark::State& state) { BareDecode(state, H2641080Pictures(), AV_CODEC_ID_H264); }
void BM_RatioMjpeg1080(benchmark::State& state) { EngineOverBare(state, Mjpeg1080(), Mjpeg1080(), AV_CODEC_ID_MJPEG); }
void BM_RatioH2641080(benchmark::State& state)
{
    EngineOverBare(state, H2641080(), H2641080Pictures(), AV_CODEC_ID_H264);
}
// Argument: the output mode (1 BGR24, 0 YUV 4:2:0).
void BM_RatioH26412Mp(benchmark::State& state)
{
    const Shape shape{kWidth12Mp, kHeight12Mp, static_cast<int32_t>(state.range(0))};
    EngineOverBare(state, H26412Mp(), H26412MpPictures(), AV_CODEC_ID_H264, shape);
}

// ---------------------------------------------------------------------------
// (3) A fast reader of a 12 MP camera at its rate: the two-second clip pushed
// five times over in real time (150 pictures at 15 fps, RTP times running
// on) through the whole stream (raw queue, frame thread, decode, delivered
// queue), taken by a callback that returns at once. A picture is complete
// when the next begins, so 149 can come. Counters: the pictures delivered,
// the CPU time of the stream's threads and the minor page faults per
// picture delivered. Argument: the output mode.
struct Pictures {
    std::atomic<int64_t> count{0};
    size_t size = 0;   // of a whole picture in the output mode
};

int32_t OnPicture(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
{
    auto* p = reinterpret_cast<Pictures*>(user);
    if (info->data != nullptr && IsVideo(info->type) && info->dataSize == p->size)
        ++p->count;
    return 0;
}

void BM_Paced12MpFastReader(benchmark::State& state)
{
    const int32_t output = static_cast<int32_t>(state.range(0));
    const std::vector<Unit>& clip = H26412Mp();
    const uint32_t step = 90000 / kRate12Mp;
    uint32_t clipPictures = 0;
    for (const Unit& u : clip)
        clipPictures = std::max(clipPictures, u.rtpTimestamp / step + 1);
    constexpr int kLoops = 5;
    const size_t luma = size_t{kWidth12Mp} * kHeight12Mp;
    for (auto _ : state) {
        Pictures pictures;
        pictures.size = output == CCodecMgr::kOutputBgr24 ? luma * 3 : luma * 3 / 2;
        PushedStream stream(OnPicture, reinterpret_cast<uintptr_t>(&pictures), output);
        stream.Start();
        const int64_t f0 = MinorFaults();
        const double cpu0 = ProcessCpuSeconds() - varkel::bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        for (int loop = 0; loop < kLoops; ++loop) {
            for (const Unit& u : clip) {
                const uint32_t picture = loop * clipPictures + u.rtpTimestamp / step;
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t{picture} * 1000000 / kRate12Mp));
                stream.PushFrame(u.type, {ByteSpan(u.bytes.data(), u.size)}, 90000, picture * step);
            }
        }
        while (!stream.Settled())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double cpu = ProcessCpuSeconds() - varkel::bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        const int64_t faults = MinorFaults() - f0;
        const auto delivered = static_cast<double>(pictures.count.load());
        state.counters["pictures_pushed"] = kLoops * clipPictures;
        state.counters["pictures_delivered"] = delivered;
        state.counters["cpu_ms_per_picture"] = delivered > 0 ? cpu * 1e3 / delivered : 0;
        state.counters["faults_per_picture"] = delivered > 0 ? static_cast<double>(faults) / delivered : 0;
    }
}

} // namespace

// The CPU column is the whole process's (the frame thread included).
BENCHMARK(BM_DeliveryRawCallback)->Arg(1024)->Arg(64 * 1024)->Arg(512 * 1024)->MeasureProcessCPUTime();
BENCHMARK(BM_BareMemcpy)->Arg(1024)->Arg(64 * 1024)->Arg(512 * 1024)->MeasureProcessCPUTime();
BENCHMARK(BM_DeliveryOverMemcpy)->Arg(64 * 1024)->Arg(512 * 1024)->MeasureProcessCPUTime();
BENCHMARK(BM_EngineDecodeMjpeg1080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BareDecodeMjpeg1080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EngineDecodeH2641080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BareDecodeH2641080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// The ratios over several passes each, the first pass left out.
BENCHMARK(BM_RatioMjpeg1080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(BM_RatioH2641080)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(BM_RatioH26412Mp)
    ->Arg(CCodecMgr::kOutputBgr24)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(3.0);
// Real time: the camera's pace is the point.
BENCHMARK(BM_Paced12MpFastReader)
    ->Arg(CCodecMgr::kOutputBgr24)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
