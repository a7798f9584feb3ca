/*
 * Plays one stream at a time, giving each start its own Session and generation number. Pump
 * callbacks run on the session's side and touch the window only through WithOwner: frames go to
 * the view, while a loss or an end is queued to OnStreamLost or OnSessionEnded on the GUI thread.
 * A frame, size change or report whose generation is no longer current is dropped, so a pump that
 * is still ending cannot disturb its successor.
 */
#include "CStreamingDlg.h"

#include "CAudioPlayer.h"
#include "DialogHelpers.h"
#include "StreamPump.h"
#include "ThreadHandOver.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <atomic>

using varkel::programs::PumpFrame;
using varkel::programs::StreamPump;

namespace trellan {

namespace {
// The window's client area (260 x 201 dialog units).
constexpr int kWidth = 390;
// With a 6 x 13 pixel base, 260 x 6 / 4 gives 390 and 201 x 13 / 8 gives 326.6, rounded up to 327.
constexpr int kHeight = 327;
constexpr int32_t kRtspOverUdp = 0;
constexpr int32_t kBgr24 = 1;
} // namespace

// One start: its pump and the audio player it feeds. Runs on the pump's
// thread; whatever the window must do is queued to the GUI thread.
class CStreamingDlg::Session final : public varkel::programs::PumpSession {
public:
    Session(CStreamingDlg& owner, uint64_t generation, const std::string& url)
        : owner_(owner), generation_(generation), audio_(owner.sound_),
          pump_(StreamPump::Settings{url, {}, {}, kRtspOverUdp, kBgr24, 0, 80}, *this)
    {
    }

    StreamPump& pump() override { return pump_; }

    void StreamStarted() override { started_.store(true); }

    void VideoFrame(const PumpFrame& frame) override
    {
        // The check runs for each frame, because a stop can come between two of them.
        WithOwner([&] {
            if (owner_.sessions_.IsCurrent(generation_))
                owner_.view_->Present(frame.data, frame.size, frame.layout, frame.width, frame.height,
                                      frame.readable);
        });
    }

    void AudioFrame(uint32_t type, const uint8_t* data, uint32_t size, bool /*isAudio*/) override
    {
        // The player sounds A-law (100) and mu-law (101); type 0 is A-law.
        audio_.PlayFrame(type == 0 ? varkel::programs::CAudioPlayer::kALaw : type, data, size);
    }

    void PictureSizeChanged(uint32_t /*width*/, uint32_t /*height*/) override
    {
        // A session that is no longer current must not wipe the picture of the one that replaced
        // it.
        WithOwner([this] {
            if (!owner_.sessions_.IsCurrent(generation_))
                return;
            owner_.view_->DropConverter();
            owner_.view_->ClearPicture();
        });
    }

    void StreamLost() override
    {
        // Set before the report is queued, so that StreamEnded finds it and does not report the
        // same stream twice.
        lost_.store(true);
        WithOwner([this] {
            varkel::programs::InvokeQueued(&owner_, [o = &owner_, g = generation_] { o->OnStreamLost(g); });
        });
    }

    void StreamEnded() override
    {
        if (!lost_.load())
            WithOwner([this] {
                // Captures copies instead of the session, so the queued call does not need the
                // session to be alive still.
                varkel::programs::InvokeQueued(&owner_, [o = &owner_, g = generation_, s = started_.load()] {
                    o->OnSessionEnded(g, s);
                });
            });
        audio_.Close();
    }

private:
    CStreamingDlg& owner_;
    const uint64_t generation_;
    std::atomic<bool> started_{false};
    std::atomic<bool> lost_{false};
    varkel::programs::CAudioPlayer audio_;
    StreamPump pump_;   // last: joined before the player goes
};

CStreamingDlg::CStreamingDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("134"));
    setWindowTitle(QStringLiteral("Play Stream"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new varkel::programs::FrameView(this);
    layout->addWidget(view_);
    resize(kWidth, kHeight);
}

CStreamingDlg::~CStreamingDlg()
{
    // Runs in the destructor's body, while the view and the members that the sessions use still
    // exist.
    StopStreaming();
    sessions_.StopAndWait();
}

bool CStreamingDlg::StartStreaming(const std::string& url)
{
    // The old generation must lose its place first, or its last frames could show in the new
    // stream's picture.
    StopStreaming();
    return sessions_.Start(
        [&](uint64_t generation) { return std::make_unique<Session>(*this, generation, url); });
}

void CStreamingDlg::StopStreaming()
{
    sessions_.Stop();
    view_->ClearPicture();
}

void CStreamingDlg::WaitForPumps()
{
    sessions_.EndRetired();
}

void CStreamingDlg::OnSessionEnded(uint64_t generation, bool started)
{
    // Only an end before StreamStarted is a failure to start; a started stream reports its loss
    // through OnStreamLost.
    if (!sessions_.IsCurrent(generation) || started)
        return;
    StopStreaming();
    emit startFailed();
}

void CStreamingDlg::OnStreamLost(uint64_t generation)
{
    if (!sessions_.IsCurrent(generation))
        return;
    // Stopped before the box opens, so the picture is already cleared while the user reads the
    // message.
    StopStreaming();
    varkel::programkit::ShowMessage(this, QStringLiteral("Streaming Stopped. Disconnected."));
    emit disconnected();
}

void CStreamingDlg::closeEvent(QCloseEvent* event)
{
    // The window stays: its owner asks "Stop Streaming?" first.
    event->ignore();
    emit closeRequested();
}

} // namespace trellan
