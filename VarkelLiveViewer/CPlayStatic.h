// Plays one camera stream in a tile: video drawn by the frame view, G.711
// audio while the owner's audio switch is on, one snapshot (BMP or JPEG) per
// request, and the idle picture while no stream plays. The owner sets the
// stream's settings, then starts and stops; it shares three flags with the
// control (playing, audio on, snapshot wanted) and the view's snapshot
// options.
//
// Stopping only signals the stream's pump: the control is idle at once, the
// pump stops and destroys its stream on its own thread, and a new start runs
// a new pump while the old one ends. The sound device is opened, played and
// closed on the pump's thread only. Destroying the control waits for every
// pump it started, but leaves one still in its sound device
// PumpSessions::kEndWait later to end alone.
#pragma once

#include "CAudioPlayer.h"
#include "FrameView.h"
#include "PlayerSettings.h"
#include "SnapshotOptions.h"
#include "PumpSessions.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPlayStatic : public varkel::programs::FrameView {
public:
    // The flags and options are the owner's and must outlive the control.
    // The control writes playing 1 while its stream runs, 0 when it stops
    // or is lost; writes audio 0 then too; takes a snapshot request (any
    // value but 0) with the next video frame, and sets it to 0 once that
    // frame's file is whole under its name.
    CPlayStatic(std::atomic<int32_t>* playing, std::atomic<int32_t>* audio, std::atomic<int32_t>* snapshot,
                const varkel::programs::SnapshotOptions* options, QWidget* parent = nullptr);
    ~CPlayStatic() override;

    // Read at each start.
    void SetSettings(PlayerSettings settings) { settings_ = std::move(settings); }
    const PlayerSettings& Settings() const { return settings_; }

    // Stops any stream, then starts a new one; false only when its thread
    // cannot be made.
    bool StartStreaming();
    // Idle at once: flags 0, idle picture. Safe when nothing runs.
    void StopStreaming();

    // Pumps started and not yet ended (the current one included).
    size_t LivePumps();
    // The sound device the starts from now on play on (ALSA's default PCM
    // unless set); each stream's thread opens, plays and closes its own.
    void SetSoundDevice(varkel::programs::CAudioPlayer::SinkOpener open) { sound_ = std::move(open); }

    // "<folder>/<address>_<YYYYmmdd_HHMMSS>" with ".bmp" (format 0) or ".jpg"
    // (1), no extension otherwise; the address made one path element (a
    // '/' or a control character becomes '_'). Empty when the folder is
    // empty or the path would be too long.
    static std::string SnapshotPath(const std::string& folder, const std::string& address, std::time_t when,
                                    uint32_t format);

    // The picture shown while no stream plays (496 x 157).
    const QImage& IdlePicture() const { return idle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Session;

    // Writes the flags only while the session is the current one, so an
    // ending pump never clears the flags of the pump that replaced it.
    void SetFlagsIfCurrent(uint64_t generation, int32_t playing);
    void SaveSnapshot(const varkel::programs::PumpFrame& frame, const std::string& cameraAddress);

    std::atomic<int32_t>* const playing_;
    std::atomic<int32_t>* const audio_;
    std::atomic<int32_t>* const snapshot_;
    const varkel::programs::SnapshotOptions* const options_;
    const QImage idle_;
    PlayerSettings settings_;
    varkel::programs::CAudioPlayer::SinkOpener sound_ = &varkel::programs::CAudioPlayer::OpenDefaultDevice;
    varkel::programs::PumpSessions sessions_;
};
