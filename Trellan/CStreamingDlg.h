// The live preview: a window without controls that plays the current
// camera's channel 0 over its whole client area, with its G.711 audio. The
// stream runs on the kit's stream pump; stopping only signals the pump, so
// the window thread never waits for a camera or the sound device, and a new
// start may run while an old pump ends. Everything the window shows changes
// on the GUI thread.
#pragma once

#include "CAudioPlayer.h"
#include "FrameView.h"
#include "PumpSessions.h"

#include <QDialog>

#include <cstdint>
#include <string>

namespace trellan {

class CStreamingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStreamingDlg(QWidget* parent = nullptr);
    // Stops the stream and waits for every pump it started, as WaitForPumps.
    ~CStreamingDlg() override;

    // Stops any stream, then starts one on `url` (RTSP over UDP, BGR24
    // output); false when the pump's thread cannot be made. A stream that
    // cannot be created or started is reported by startFailed().
    bool StartStreaming(const std::string& url);
    // Ends the stream; safe at any time.
    void StopStreaming();
    // True while a stream exists: from a start until its stop, its loss or
    // its failure to start.
    bool Streaming() const { return sessions_.HasCurrent(); }
    // Waits until every pump stopped has ended; one still in its sound
    // device PumpSessions::kEndWait later ends alone, telling the window
    // nothing more.
    void WaitForPumps();
    // The sound device the starts from now on play on (ALSA's default PCM
    // unless set); each stream's thread opens, plays and closes its own.
    void SetSoundDevice(varkel::programs::CAudioPlayer::SinkOpener open) { sound_ = std::move(open); }

    varkel::programs::FrameView* View() const { return view_; }

signals:
    // The stream could not be created or started.
    void startFailed();
    // The stream was lost (after the "Disconnected" box).
    void disconnected();
    // The user closed the window: the owner decides (as a click on its
    // preview button would).
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Session;

    void OnSessionEnded(uint64_t generation, bool started);
    void OnStreamLost(uint64_t generation);

    varkel::programs::FrameView* view_ = nullptr;
    varkel::programs::CAudioPlayer::SinkOpener sound_ = &varkel::programs::CAudioPlayer::OpenDefaultDevice;
    varkel::programs::PumpSessions sessions_;
};

} // namespace trellan
