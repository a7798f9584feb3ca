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
constexpr int kHeight = 327;
constexpr int32_t kRtspOverUdp = 0;
constexpr int32_t kBgr24 = 1;
} // namespace

// One start: its pump and the audio player it feeds. Runs on the pump's
// thread; whatever the window must do is queued to the GUI thread.
class CStreamingDlg::Session final : public varkel::programs::StreamPumpClient {
public:
    Session(CStreamingDlg& owner, uint64_t generation, const std::string& url)
        : owner_(owner), generation_(generation),
          pump_(StreamPump::Settings{url, {}, {}, kRtspOverUdp, kBgr24, 0, 80}, *this)
    {
    }

    StreamPump& pump() { return pump_; }

    void StreamStarted() override { started_.store(true); }

    void VideoFrame(const PumpFrame& frame) override
    {
        if (owner_.IsCurrent(generation_))
            owner_.view_->Present(frame.data, frame.size, frame.layout, frame.width, frame.height, frame.readable);
    }

    void AudioFrame(uint32_t type, const uint8_t* data, uint32_t size, bool /*isAudio*/) override
    {
        // The player sounds A-law (100) and mu-law (101); type 0 is A-law.
        audio_.PlayFrame(type == 0 ? varkel::programs::CAudioPlayer::kALaw : type, data, size);
    }

    void PictureSizeChanged(uint32_t /*width*/, uint32_t /*height*/) override
    {
        if (!owner_.IsCurrent(generation_))
            return;
        owner_.view_->DropConverter();
        owner_.view_->ClearPicture();
    }

    void StreamLost() override
    {
        lost_.store(true);
        varkel::programs::InvokeQueued(&owner_, [o = &owner_, g = generation_] { o->OnStreamLost(g); });
    }

    void StreamEnded() override
    {
        if (lost_.load())
            return;
        varkel::programs::InvokeQueued(&owner_, [o = &owner_, g = generation_, s = started_.load()] {
            o->OnSessionEnded(g, s);
        });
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
    StopStreaming();
    WaitForPumps();
}

bool CStreamingDlg::StartStreaming(const std::string& url)
{
    StopStreaming();
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        generation = generation_;
    }
    auto session = std::make_unique<Session>(*this, generation, url);
    if (!session->pump().Start())
        return false;
    current_ = std::move(session);
    return true;
}

void CStreamingDlg::StopStreaming()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++generation_;
    }
    if (current_) {
        current_->pump().RequestStop();
        retired_.push_back(std::move(current_));
    }
    Reap();
    view_->ClearPicture();
}

void CStreamingDlg::WaitForPumps()
{
    for (auto& session : retired_)
        session->pump().RequestStop();
    retired_.clear();   // each pump is joined as it goes
}

void CStreamingDlg::Reap()
{
    std::erase_if(retired_, [](const std::unique_ptr<Session>& s) { return s->pump().Finished(); });
}

bool CStreamingDlg::IsCurrent(uint64_t generation)
{
    std::lock_guard<std::mutex> guard(lock_);
    return generation == generation_;
}

void CStreamingDlg::OnSessionEnded(uint64_t generation, bool started)
{
    if (!IsCurrent(generation) || started)
        return;
    StopStreaming();
    emit startFailed();
}

void CStreamingDlg::OnStreamLost(uint64_t generation)
{
    if (!IsCurrent(generation))
        return;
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
