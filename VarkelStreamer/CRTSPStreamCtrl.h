// The stream of methods 0 and 1: an RTSP URL played by the Kambri player.
// Kambri's delivery thread hands over typed frames, which are mapped to the
// engine's frame types and held back until a frame a decoder can start from
// (H.264 parameter sets that came only in the SDP are delivered as in-band
// ones would be, ahead of the first picture); a watch thread turns Kambri's
// failure signal into event 201.
#pragma once

#include "CStreamCtrl.h"
#include "CWorkerThread.h"

#include "Kambri.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace varkel::streamer {

class CRTSPStreamCtrl : public CStreamCtrl {
public:
    // MapFrameType results that are not frame types.
    static constexpr uint32_t kIgnored = 0xFFFFFFFFu;       // dropped without an event
    static constexpr uint32_t kUnsupported = 0xFFFFFFFEu;   // dropped with event 203

    CRTSPStreamCtrl() = default;
    ~CRTSPStreamCtrl() override;

    bool Start() override;
    // Stops the player and the frame thread; the session and the watch
    // thread stay until the next Start.
    bool Stop(uint32_t ms) override;
    void Restart() override;
    // Frees the player session (stopped or not) and forgets it.
    void Disconnect();

    // Kambri frame type to STREAM_FRAME_TYPE (kInternalEnd for the end of
    // the video), kIgnored or kUnsupported.
    static uint32_t MapFrameType(uint32_t kambriType) noexcept;

    // Kambri's frame callback; user is the stream.
    static bool FrameCallback(KAMBRI_SESSION session, uintptr_t user, uint32_t size, unsigned char* buffer);

    KAMBRI_SESSION Session() const noexcept { return session_.load(std::memory_order_acquire); }

protected:
    void TeardownSource() override;

private:
    // An event handle shared by whoever may still signal or wait on it.
    using SharedEvent = std::shared_ptr<std::remove_pointer_t<VK_HANDLE>>;

    void OnFrame(KAMBRI_SESSION session, uint32_t size, const unsigned char* buffer);
    // Delivers the session's parameter sets as SPS and PPS frames and
    // synchronises on them; false when Kambri knows no pair.
    bool DeliverSdpParameterSets(KAMBRI_SESSION session, const KAMBRI_FRAME_HEADER& header);
    bool StartWatch();
    void WatchThread(VK_HANDLE stop, VK_HANDLE disconnect);
    void StopWatch();
    void StopPlayer();

    std::atomic<KAMBRI_SESSION> session_{nullptr};
    // Kept while the player session that was given its handle may still set it.
    SharedEvent sessionEvent_;
    SharedEvent disconnectEvent_;   // the one the watch thread waits for
    SharedEvent watchStop_;
    CWorkerThread watch_;
    std::atomic<bool> synchronised_{false};
};

} // namespace varkel::streamer
