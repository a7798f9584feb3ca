#include "CRTSPStreamCtrl.h"

#include "CPictureSurvey.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace varkel::streamer {
namespace {

constexpr uint32_t kWatchWaitMs = 1000;
// A failed wait returns at once; pause so the watch thread does not spin.
constexpr std::chrono::milliseconds kFailedWaitPause{100};

std::shared_ptr<std::remove_pointer_t<VK_HANDLE>> MakeAutoResetEvent()
{
    VK_HANDLE event = VkCreateEvent(0, 0);
    if (event == nullptr)
        return {};
    try {
        return {event, [](VK_HANDLE e) { VkCloseHandle(e); }};
    } catch (const std::bad_alloc&) {
        return {};   // the deleter has closed it
    }
}

} // namespace

CRTSPStreamCtrl::~CRTSPStreamCtrl()
{
    Destroy();
}

uint32_t CRTSPStreamCtrl::MapFrameType(uint32_t kambriType) noexcept
{
    switch (kambriType) {
    case KAMBRI_FRAME_H264_SPS:
        return kFrameSps;
    case KAMBRI_FRAME_H264_PPS:
        return kFramePps;
    case KAMBRI_FRAME_H264_I:
        return kFrameI;
    case KAMBRI_FRAME_H264_P:
        return kFrameP;
    case KAMBRI_FRAME_JPEG:
        return kFrameMjpeg;
    case KAMBRI_FRAME_MPEG4_VOS:
        return kFrameVos;
    case KAMBRI_FRAME_MPEG4_VOP:
        return kFrameVop;
    case KAMBRI_FRAME_PCMA:
        return kFramePcma;
    case KAMBRI_FRAME_PCMU:
        return kFramePcmu;
    case KAMBRI_FRAME_END:
        return kInternalEnd;
    default:
        break;
    }
    // Audio the engine has no type for (L16 and the rest) is left out: a
    // restart would meet it again on every new connection.
    if (KAMBRI_FRAME_IS_AUDIO(kambriType))
        return kIgnored;
    return kUnsupported;
}

bool CRTSPStreamCtrl::Start()
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    Stop(kInfinite);
    const bool frameThread = StartFrameThread();
    if (!StartWatch())
        return frameThread;
    Disconnect();
    const StreamParams& params = Params();
    KAMBRI_SESSION session =
        KAMBRI_Connect(disconnectEvent_.get(), params.method == STREAM_METHOD_RTSP_TCP, params.url.c_str(),
                       params.user.c_str(), params.password.c_str(), false);
    if (session == nullptr)
        return frameThread;   // Kambri has set the event: the watch thread reports it
    sessionEvent_ = disconnectEvent_;
    session_.store(session, std::memory_order_release);
    KAMBRI_SetTimeout(session, TimeoutSeconds());
    if (KAMBRI_StartStream(session, &CRTSPStreamCtrl::FrameCallback, reinterpret_cast<uintptr_t>(this)))
        return true;
    Stop(kInfinite);
    return frameThread;
}

bool CRTSPStreamCtrl::Stop(uint32_t ms)
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    ClearRunning();
    StopPlayer();
    const bool stopped = StopFrameThread(ms);
    FlushQueues();
    return stopped;
}

void CRTSPStreamCtrl::Restart()
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    StopWatch();
    Stop(kInfinite);
    Start();
}

void CRTSPStreamCtrl::Disconnect()
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    KAMBRI_SESSION session = session_.load(std::memory_order_acquire);
    if (session == nullptr || !KAMBRI_Disconnect(session))
        return;
    session_.store(nullptr, std::memory_order_release);
    sessionEvent_.reset();
}

void CRTSPStreamCtrl::TeardownSource()
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    StopWatch();
    ClearRunning();
    StopPlayer();
    StopFrameThread(kInfinite);
    FlushQueues();
    Disconnect();
    sessionEvent_.reset();
}

// Kambri's threads stop and nothing signals the session's event after this.
void CRTSPStreamCtrl::StopPlayer()
{
    KAMBRI_SESSION session = session_.load(std::memory_order_acquire);
    if (session == nullptr)
        return;
    KAMBRI_StopStream(session);
    sessionEvent_.reset();
}

bool CRTSPStreamCtrl::StartWatch()
{
    StopWatch();
    SharedEvent stop = MakeAutoResetEvent();
    SharedEvent disconnect = MakeAutoResetEvent();
    if (!stop || !disconnect)
        return false;
    // The thread holds its own references, so neither event closes under it.
    if (!watch_.Start("vk-stream-watch", [this, stop, disconnect] { WatchThread(stop.get(), disconnect.get()); }))
        return false;
    watchStop_ = std::move(stop);
    disconnectEvent_ = std::move(disconnect);
    return true;
}

void CRTSPStreamCtrl::StopWatch()
{
    if (watch_.Exists() && watchStop_ && disconnectEvent_ && watch_.Running())
        VkSetEvent(watchStop_.get());
    watch_.Wait(kInfinite);
    watchStop_.reset();
    // A session that is still playing keeps the event alive through sessionEvent_.
    disconnectEvent_.reset();
    synchronised_.store(false, std::memory_order_release);
}

void CRTSPStreamCtrl::WatchThread(VK_HANDLE stop, VK_HANDLE disconnect)
{
    const VK_HANDLE handles[2] = {stop, disconnect};
    for (;;) {
        const uint32_t result = VkWaitForMultipleObjects(2, handles, 0, kWatchWaitMs);
        if (result == VK_WAIT_OBJECT_0)
            return;
        if (result == VK_WAIT_OBJECT_0 + 1)
            PushEmpty(kEventDisconnect);   // auto-reset: one event per signal
        else if (result == VK_WAIT_FAILED)
            std::this_thread::sleep_for(kFailedWaitPause);
    }
}

bool CRTSPStreamCtrl::FrameCallback(KAMBRI_SESSION session, uintptr_t user, uint32_t size, unsigned char* buffer)
{
    auto* self = reinterpret_cast<CRTSPStreamCtrl*>(user);
    if (self == nullptr)
        return false;
    self->OnFrame(session, size, buffer);
    return true;
}

void CRTSPStreamCtrl::OnFrame(KAMBRI_SESSION session, uint32_t size, const unsigned char* buffer)
{
    // Frames of a session being replaced are not this stream's any more.
    if (session == nullptr || session != session_.load(std::memory_order_acquire))
        return;
    if (buffer == nullptr) {
        PushEmpty(kInternalLost, size);
        return;
    }
    KAMBRI_FRAME_HEADER header;
    if (size < sizeof header)
        return;
    std::memcpy(&header, buffer, sizeof header);
    if (header.headerLength < sizeof header || header.headerLength > size)
        return;
    const uint32_t type = MapFrameType(header.frameType);
    if (type == kIgnored)
        return;
    if (type == kUnsupported) {
        PushEmpty(kEventUnsupported);
        return;
    }
    if (type == kInternalEnd) {
        PushEmpty(kInternalEnd);   // the video ended: the last picture is complete
        return;
    }
    const ByteSpan payload(buffer + header.headerLength, size - header.headerLength);
    // Many cameras send their parameter sets only in the SDP: a key picture
    // before any in-band SPS brings them in first. Kambri types an SEI "I"
    // too; joined mid-group, that is no place to start.
    if (type == kFrameI && !synchronised_.load(std::memory_order_acquire)) {
        const CPictureSurvey::Summary s = CPictureSurvey::Inspect(type, payload);
        if (s.picture && s.intra)
            DeliverSdpParameterSets(session, header);
    }
    if (type == kFrameSps || type == kFrameMjpeg || type == kFrameVos)
        synchronised_.store(true, std::memory_order_release);
    StoreParameterSet(type, {payload});
    // Nothing before a frame a decoder can start from, audio included.
    if (!synchronised_.load(std::memory_order_acquire))
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    if (KAMBRI_GetStreamInfo(session, nullptr, &width, &height))
        UpdateResolution(width, height);
    PushSourceFrame(type, {payload}, header.clockRate, header.rtpTimestamp,
                    (header.flags & KAMBRI_FRAME_FLAG_MARKER) != 0);
}

bool CRTSPStreamCtrl::DeliverSdpParameterSets(KAMBRI_SESSION session, const KAMBRI_FRAME_HEADER& header)
{
    unsigned char* sps = nullptr;
    unsigned char* pps = nullptr;
    uint32_t spsLength = 0;
    uint32_t ppsLength = 0;
    if (!KAMBRI_GetSprop(session, sps, spsLength, pps, ppsLength))
        return false;
    // As an in-band one arrives: start code, then the NAL unit.
    static constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
    const ByteSpan startCode(kStartCode, sizeof kStartCode);
    const ByteSpan spsBytes(sps, spsLength);
    const ByteSpan ppsBytes(pps, ppsLength);
    StoreParameterSet(kFrameSps, {startCode, spsBytes});
    StoreParameterSet(kFramePps, {startCode, ppsBytes});
    synchronised_.store(true, std::memory_order_release);
    uint32_t width = 0;
    uint32_t height = 0;
    if (KAMBRI_GetStreamInfo(session, nullptr, &width, &height))
        UpdateResolution(width, height);
    PushSourceFrame(kFrameSps, {startCode, spsBytes}, header.clockRate, header.rtpTimestamp);
    PushSourceFrame(kFramePps, {startCode, ppsBytes}, header.clockRate, header.rtpTimestamp);
    return true;
}

} // namespace varkel::streamer
