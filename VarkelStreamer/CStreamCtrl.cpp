#include "CStreamCtrl.h"

#include "CDiagnosticLog.h"
#include "CPictureSurvey.h"

#include <chrono>
#include <cstring>
#include <new>

namespace varkel::streamer {
namespace {

constexpr std::chrono::milliseconds kFrameWait{100};

uint64_t PackSize(uint32_t width, uint32_t height) noexcept
{
    return static_cast<uint64_t>(width) << 32 | height;
}

// Adds the parts' sizes to sum; false when a record of sum bytes and its
// padding would no longer fit in 32 bits.
bool AddSizes(std::span<const ByteSpan> parts, size_t& sum) noexcept
{
    for (const ByteSpan& part : parts) {
        if (part.size() > UINT32_MAX - kInputPadding - sum)
            return false;
        sum += part.size();
    }
    return true;
}

// Copies the parts one after another to `to`.
void CopyParts(std::span<const ByteSpan> parts, uint8_t* to) noexcept
{
    for (const ByteSpan& part : parts) {
        if (!part.empty())
            std::memcpy(to, part.data(), part.size());
        to += part.size();
    }
}

} // namespace

CStreamCtrl::CStreamCtrl()
{
    try {
        codec_ = std::make_unique<CCodecMgr>();
    } catch (const std::bad_alloc&) {
        // Without a decoder manager video frames fail to decode; raw mode works.
    }
}

CStreamCtrl::~CStreamCtrl()
{
    // Destroy() normally ran already; this only frees.
    recorder_.reset();
    codec_.reset();
}

void CStreamCtrl::SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params)
{
    if (codec_)
        codec_->SetOutputMode(params.output);
    CBaseStream::SetParams(window, event, params);
}

void CStreamCtrl::SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params)
{
    if (codec_)
        codec_->SetOutputMode(params.output);
    CBaseStream::SetParamsEx(userValue, callback, params);
}

void CStreamCtrl::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    {
        // Waits for a restart under way; a later one sees the mark and does nothing.
        std::lock_guard<std::recursive_mutex> lock(control_);
        closing_.store(true, std::memory_order_release);
    }
    TeardownSource();
    {
        std::lock_guard<std::mutex> lock(recorderLock_);
        recorder_.reset();
    }
    StopFrameThread(kInfinite);
    codec_.reset();
    FlushQueues();
    restartThread_.Wait(kInfinite);
}

bool CStreamCtrl::SetMerge(bool on) noexcept
{
    merge_.store(on, std::memory_order_relaxed);
    return true;
}

void CStreamCtrl::PushFrame(uint32_t type, std::span<const ByteSpan> parts, uint32_t rtpClockRate,
                            uint32_t rtpTimestamp, bool marked)
{
    PushRecord(type, {}, parts, rtpClockRate, rtpTimestamp, marked);
}

void CStreamCtrl::PushRecord(uint32_t type, std::span<const ByteSpan> lead, std::span<const ByteSpan> parts,
                             uint32_t rtpClockRate, uint32_t rtpTimestamp, bool marked)
{
    size_t leadSize = 0;
    if (!AddSizes(lead, leadSize))
        return;
    size_t all = leadSize;
    if (!AddSizes(parts, all))
        return;
    const size_t total = all - leadSize;
    // The parts go behind room for the lead; whether the lead fills it is
    // known once the record is numbered.
    FramePtr frame = pool_.Take(all != 0 ? all + kInputPadding : 0);
    if (!frame)
        return;
    uint8_t* const block = frame->data.get();
    CopyParts(parts, block + leadSize);
    const uint64_t lastUnit = unitCount_;
    const bool sliced = unitHasPicture_;
    const ByteSpan body = total != 0 ? ByteSpan(block + leadSize, total) : ByteSpan();
    frame->unit = PictureUnit(type, body, rtpClockRate, rtpTimestamp);
    size_t size = total;
    if (leadSize != 0) {
        // Once a picture, in front of its first record of this type, before
        // any of its slices: a copy in front of a later slice would split
        // the picture for a decoder.
        const bool first = frame->unit != leadUnit_ && (frame->unit != lastUnit || !sliced);
        if (first) {
            leadUnit_ = frame->unit;
            CopyParts(lead, block);
            size += leadSize;
        } else if (total != 0) {
            std::memmove(block, block + leadSize, total);
        }
    }
    if (size != 0)
        std::memset(block + size, 0, kInputPadding);
    frame->type = type;
    frame->size = static_cast<uint32_t>(size);
    frame->rtpClockRate = rtpClockRate;
    frame->rtpTimestamp = rtpTimestamp;
    frame->marked = marked;
    {
        std::lock_guard<std::mutex> lock(recorderLock_);
        try {
            if (type == kFrameSps)
                latestSps_.assign(block, block + size);
            else if (type == kFramePps)
                latestPps_.assign(block, block + size);
        } catch (const std::bad_alloc&) {
        }
        if (recorder_) {
            uint32_t width = 0;
            uint32_t height = 0;
            GetResolution(&width, &height);
            recorder_->Feed(type, frame->Bytes(), width, height, rtpClockRate, rtpTimestamp);
        }
    }
    Queue(std::move(frame));
}

uint64_t CStreamCtrl::PictureUnit(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    if (!IsVideo(type))
        return 0;
    const uint32_t codec = type == kFrameMjpeg ? 1 : type >= kFrameVos ? 2 : 3;
    const bool timed = rtpClockRate != 0;
    bool begins;
    if (codec == 1 || codec != unitCodec_ || unitCount_ == 0)
        begins = true;
    else if (timed)
        // A camera may stamp every picture alike: the decoder's rule for
        // where a picture begins holds here too.
        begins = !unitTimed_ || rtpTimestamp != unitTime_ ||
                 (codec == 3 && unitHasPicture_ && CPictureSurvey::OpensPicture(data));
    else
        begins = unitTimed_ || unitHasPicture_;
    if (begins) {
        ++unitCount_;
        unitHasPicture_ = false;
    }
    unitCodec_ = codec;
    unitTimed_ = timed;
    unitTime_ = rtpTimestamp;
    // Untimed parts: a picture ends the run (what came before it is its header).
    // Timed H.264: after a slice, the next picture may begin at the same time.
    if (!unitHasPicture_)
        unitHasPicture_ = timed ? codec == 3 && CPictureSurvey::LeadOf(data).slice
                                : CPictureSurvey::Inspect(type, data).picture;
    return unitCount_;
}

void CStreamCtrl::PushEmpty(uint32_t type, uint32_t size)
{
    FramePtr frame = pool_.Take(0);
    if (!frame)
        return;
    frame->type = type;
    frame->size = size;
    Queue(std::move(frame));
}

void CStreamCtrl::Queue(FramePtr frame)
{
    raw_.Push(std::move(frame));
    frameSignal_.store(true);
    // A busy frame thread sees the signal before it sleeps again; a sleeping
    // one is woken under the lock, so the wake cannot fall between its look
    // at the signal and its sleep.
    if (threadWaiting_.load()) {
        { std::lock_guard<std::mutex> lock(wakeLock_); }
        wake_.notify_one();
    }
}

void CStreamCtrl::PushSourceFrame(uint32_t type, Gather parts, uint32_t rtpClockRate, uint32_t rtpTimestamp,
                                  bool marked)
{
    if (!Merging()) {
        PushFrame(type, parts, rtpClockRate, rtpTimestamp, marked);
        return;
    }
    if (type == kFrameSps || type == kFramePps)
        return;   // kept by StoreParameterSet; it travels in front of the next I frame
    if (type != kFrameI) {
        PushFrame(type, parts, rtpClockRate, rtpTimestamp, marked);
        return;
    }
    std::vector<uint8_t> sps;
    std::vector<uint8_t> pps;
    try {
        std::lock_guard<std::mutex> lock(parameterLock_);
        sps = sps_;
        pps = pps_;
    } catch (const std::bad_alloc&) {
        return;
    }
    const ByteSpan sets[] = {sps, pps};
    PushRecord(kFrameI, sets, std::span<const ByteSpan>(parts.begin(), parts.size()), rtpClockRate, rtpTimestamp,
               marked);
}

void CStreamCtrl::StoreParameterSet(uint32_t type, Gather parts)
{
    if (!Merging() || (type != kFrameSps && type != kFramePps))
        return;
    std::vector<uint8_t> copy;
    try {
        for (const ByteSpan& part : parts)
            copy.insert(copy.end(), part.begin(), part.end());
    } catch (const std::bad_alloc&) {
        copy.clear();
    }
    std::lock_guard<std::mutex> lock(parameterLock_);
    (type == kFrameSps ? sps_ : pps_).swap(copy);
}

void CStreamCtrl::UpdateResolution(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return;   // a size not known yet: the last one known still holds
    const uint64_t packed = PackSize(width, height);
    if (resolution_.exchange(packed, std::memory_order_relaxed) != packed)
        PushEmpty(kEventResolution);
}

void CStreamCtrl::GetResolution(uint32_t* width, uint32_t* height) const noexcept
{
    const uint64_t packed = resolution_.load(std::memory_order_relaxed);
    if (width != nullptr)
        *width = static_cast<uint32_t>(packed >> 32);
    if (height != nullptr)
        *height = static_cast<uint32_t>(packed);
}

STREAM_RESULT CStreamCtrl::GetFrameData(uint32_t* type, uint32_t* size, uint8_t* buffer, uint8_t* isAudio,
                                        uint32_t* rtpClockRate, uint32_t* rtpTimestamp)
{
    FramePtr taken;   // freed after the lock
    const STREAM_RESULT result = delivered_.WithLock([&](CFrameQueue::Locked& queue) -> STREAM_RESULT {
        if (queue.Empty())
            return STREAM_NO_FRAME;
        const StreamFrame& front = queue.Front();
        const uint32_t capacity = size != nullptr ? *size : 0;
        if (type != nullptr)
            *type = front.type;
        if (size != nullptr)
            *size = front.size;
        STREAM_RESULT r = STREAM_OK;
        bool consume = false;
        if (!front.data) {
            consume = true;
        } else if (buffer == nullptr || capacity < front.size) {
            // A capacity of 0 is not taken on trust: the frame stays and the
            // caller learns the size it needs.
            r = STREAM_BUFFER_TOO_SMALL;
        } else {
            std::memcpy(buffer, front.data.get(), front.size);
            consume = true;
        }
        if (isAudio != nullptr)
            *isAudio = IsAudio(front.type) ? 1 : 0;
        if (rtpClockRate != nullptr)
            *rtpClockRate = front.rtpClockRate;
        if (rtpTimestamp != nullptr)
            *rtpTimestamp = front.rtpTimestamp;
        if (consume)
            taken = queue.TakeFront();
        return r;
    });
    pool_.Give(std::move(taken));
    return result;
}

STREAM_RESULT CStreamCtrl::GetFrameSize(uint32_t* type, uint32_t* size)
{
    return delivered_.WithLock([&](CFrameQueue::Locked& queue) -> STREAM_RESULT {
        if (queue.Empty())
            return STREAM_NO_FRAME;
        if (type != nullptr)
            *type = queue.Front().type;
        if (size != nullptr)
            *size = queue.Front().size;
        return STREAM_OK;
    });
}

uint32_t CStreamCtrl::GetQueuedFrameCount() const
{
    const size_t raw = raw_.Count();
    const size_t delivered = delivered_.Count();
    return static_cast<uint32_t>(raw + delivered);
}

void CStreamCtrl::FlushQueues()
{
    raw_.Clear();
    delivered_.Clear();
}

void CStreamCtrl::StartAVIWrite(const char* fileName)
{
    auto recorder = std::make_unique<CWriteAVI>(fileName != nullptr ? fileName : "", recorderClock_);
    std::vector<uint8_t> mergedSps;
    std::vector<uint8_t> mergedPps;
    {
        // While merging, parameter sets are not pushed on their own: the kept ones.
        std::lock_guard<std::mutex> lock(parameterLock_);
        mergedSps = sps_;
        mergedPps = pps_;
    }
    std::unique_ptr<CWriteAVI> old;
    std::lock_guard<std::mutex> lock(recorderLock_);
    if (!latestSps_.empty() && !latestPps_.empty())
        recorder->SetParameterSets(latestSps_, latestPps_);
    else
        recorder->SetParameterSets(std::move(mergedSps), std::move(mergedPps));
    old = std::move(recorder_);
    old.reset();   // the old file is completed before the new one is asked for
    recorder_ = std::move(recorder);
}

void CStreamCtrl::StopAVIWrite()
{
    std::lock_guard<std::mutex> lock(recorderLock_);
    recorder_.reset();
}

bool CStreamCtrl::IsAVIWriting()
{
    std::lock_guard<std::mutex> lock(recorderLock_);
    return recorder_ && recorder_->HasFile();
}

// ---------------------------------------------------------------------------
// Frame thread

bool CStreamCtrl::StartFrameThread()
{
    StopFrameThread(kInfinite);
    if (codec_)
        codec_->ResetUnits();   // a picture half gathered before belongs to no one now
    gate_.Reset();
    resyncPending_ = false;
    lastUnit_ = 0;
    {
        std::lock_guard<std::mutex> lock(wakeLock_);
        stopSignal_ = false;
        frameSignal_.store(raw_.Count() != 0);   // frames left from before are delivered too
    }
    running_.store(true, std::memory_order_release);
    if (!frameThread_.Start("vk-stream-frame", [this] { FrameThread(); })) {
        running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

bool CStreamCtrl::StopFrameThread(uint32_t ms)
{
    running_.store(false, std::memory_order_release);
    if (!frameThread_.Exists())
        return true;
    {
        std::lock_guard<std::mutex> lock(wakeLock_);
        stopSignal_ = true;
    }
    wake_.notify_all();
    if (!frameThread_.Wait(ms))
        return false;   // the stop stays requested; the thread ends at its next look
    pool_.Release();    // a stopped stream holds no spare pictures
    std::lock_guard<std::mutex> lock(wakeLock_);
    stopSignal_ = false;
    return true;
}

void CStreamCtrl::FrameThread()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(wakeLock_);
            if (!stopSignal_ && !frameSignal_.load()) {
                threadWaiting_.store(true);
                wake_.wait_for(lock, kFrameWait, [this] { return stopSignal_ || frameSignal_.load(); });
                threadWaiting_.store(false);
            }
            if (stopSignal_)
                return;
            if (!frameSignal_.exchange(false))
                continue;
        }
        CFrameQueue::Gap gap;
        FramePtr frame = raw_.Pop(&gap);
        if (raw_.Count() != 0)
            frameSignal_.store(true);   // more wait: no sleep before the next one
        if (gap.dropped || gap.cut) {
            // The rest of the picture under way came before the drop.
            resyncPending_ = true;
            gapUnit_ = gap.cut ? 0 : lastUnit_;
        }
        if (!frame)
            continue;
        if (frame->unit != 0)
            lastUnit_ = frame->unit;
        // The first picture after the drop may refer to those dropped; the
        // end of the source's video completes the picture under way, which
        // may have lost its rest.
        const bool after = frame->unit != 0 ? frame->unit != gapUnit_ : frame->type == kInternalEnd;
        if (resyncPending_ && after) {
            resyncPending_ = false;
            gate_.Resync(gapUnit_ == 0);
            if (codec_)
                codec_->Resync(gapUnit_ == 0);
        }
        for (size_t delivered = Process(std::move(frame)); delivered != 0; --delivered) {
            if (running_.load(std::memory_order_acquire))
                Notify();
        }
    }
}

// Moves one raw record to the delivered queue, decoding video when asked to.
size_t CStreamCtrl::Process(FramePtr frame)
{
    const uint32_t type = frame->type;
    if (IsStreamEvent(type) || IsAudio(type)) {
        delivered_.Push(std::move(frame));
        if (type == kEventUnsupported)
            RequestRestart();
        return 1;
    }
    if (type == kInternalEnd && params_.output != CCodecMgr::kOutputRaw && codec_)
        return Decode(std::move(frame));   // the picture under way is complete, and so is the decoder's input
    if (!IsVideo(type)) {
        pool_.Give(std::move(frame));   // lost, empty and end records end here
        return 0;
    }
    if (frame->size > kLargeFrame)
        CDiagnosticLog::LogToFile("Invalid frame size : %d, handle : 0x%08x\n", static_cast<int>(frame->size),
                                  HandleValue());
    if (params_.output == CCodecMgr::kOutputRaw) {
        std::vector<FramePtr> out;
        try {
            gate_.Pass(std::move(frame), out);
        } catch (const std::bad_alloc&) {
            gate_.Resync(true);   // the picture under way cannot be whole now
        }
        for (FramePtr& f : out)
            delivered_.Push(std::move(f));
        return out.size();
    }
    if (!codec_ || !frame->data) {
        LogDecodeFailure(type, frame->size);
        pool_.Give(std::move(frame));
        return 0;
    }
    return Decode(std::move(frame));
}

size_t CStreamCtrl::Decode(FramePtr frame)
{
    class Delivery final : public CCodecMgr::Output {
    public:
        explicit Delivery(CStreamCtrl& stream) : stream_(stream) {}
        void Picture(FramePtr picture) override
        {
            picture->picture = true;   // a decoded picture stands on its own
            picture->key = true;
            stream_.delivered_.Push(std::move(picture));
            ++count;
        }
        void Failed(uint32_t failedType, uint32_t size) override { stream_.LogDecodeFailure(failedType, size); }
        size_t count = 0;

    private:
        CStreamCtrl& stream_;
    } delivery(*this);
    uint32_t width = 0;
    uint32_t height = 0;
    GetResolution(&width, &height);
    codec_->Feed(*frame, width, height, pool_, delivery);
    pool_.Give(std::move(frame));
    return delivery.count;
}

void CStreamCtrl::LogDecodeFailure(uint32_t type, uint32_t size) const
{
    CDiagnosticLog::LogToFile("Error decode frame type : %d, frame size : %d, handle : 0x%08x\n",
                              static_cast<int>(type), static_cast<int>(size), HandleValue());
}

void CStreamCtrl::Notify()
{
    const STREAM_FRAME_CALLBACK callback = Callback();
    if (callback != nullptr) {
        FramePtr frame = delivered_.Pop();
        if (!frame)
            return;
        ST_VARKEL_FRAME_INFO info{};
        info.size = sizeof info;
        info.type = frame->type;
        info.dataSize = frame->size;
        info.data = frame->data.get();
        info.isAudio = IsAudio(frame->type) ? 1 : 0;
        GetResolution(&info.width, &info.height);
        CDiagnosticLog::TraceToDebugger("FrameCallback type : %d, Audio [%d], size : %d\n",
                                        static_cast<int>(info.type), static_cast<int>(info.isAudio),
                                        static_cast<int>(info.dataSize));
        if (info.dataSize > kLargeFrame)
            CDiagnosticLog::LogToFile("StreamObj 0x%08x, Frame callback UserData : 0x%08x, frame size : %d\n",
                                      HandleValue(), static_cast<uint32_t>(UserValue()),
                                      static_cast<int>(info.dataSize));
        try {
            callback(UserValue(), &info);
        } catch (...) {
            // Nothing may cross back into the library's thread.
        }
        pool_.Give(std::move(frame));
        return;
    }
    if (VK_HANDLE event = Event(); event != nullptr)
        VkSetEvent(event);
    if (VK_HWND window = Window(); window != nullptr && VkIsWindow(window))
        VkPostMessage(window, WM_STREAM_FRAME, reinterpret_cast<uintptr_t>(this), 0);
}

void CStreamCtrl::RequestRestart()
{
    if (restartThread_.Running())
        return;   // the restart under way reconnects anyway
    restartThread_.Wait(kInfinite);
    restartThread_.Start("vk-stream-restart", [this] { RestartBody(); });
}

void CStreamCtrl::RestartBody()
{
    std::lock_guard<std::recursive_mutex> lock(control_);
    if (Closing() || !RunningFlag())
        return;
    Restart();
}

} // namespace varkel::streamer
