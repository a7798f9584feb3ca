/*
 * Shows a camera's stream, plays its sound and writes snapshots through one Session per start. A
 * session's pump calls back into it; the session reaches the control inside WithOwner and checks
 * its generation before changing picture or flags, so a pump that was replaced but still runs
 * cannot disturb its successor. The playing flag also decides what paintEvent draws, the frame
 * view or the idle picture. Snapshots are made within the video callback, while the frame's data
 * is at hand.
 */
#include "CPlayStatic.h"

#include "CAudioPlayer.h"
#include "ImageWriter.h"
#include "SafeFileName.h"
#include "VarkelCtrl.h"

#include <QPainter>
#include <QPainterPath>

#include <climits>

using varkel::programs::CAudioPlayer;
using varkel::programs::FrameLayout;
using varkel::programs::PumpFrame;
using varkel::programs::SnapshotOptions;
using varkel::programs::StreamPump;

namespace {

// The shapes below are placed by fixed coordinates in this area, and paintEvent takes the
// picture's proportions from the same two numbers.
constexpr int kIdleWidth = 496;
constexpr int kIdleHeight = 157;
// The snapshot flag while the request's file is being written.
constexpr int32_t kTakingSnapshot = -1;

// A camera drawn on a dark field; no text, so no font is needed.
QImage MakeIdlePicture()
{
    QImage image(kIdleWidth, kIdleHeight, QImage::Format_RGB888);
    image.fill(QColor(0x2B, 0x30, 0x3A));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x93, 0xA3));
    p.drawRoundedRect(QRectF(178, 48, 120, 62), 10, 10);
    QPainterPath hood;
    hood.moveTo(298, 62);
    hood.lineTo(330, 46);
    hood.lineTo(330, 112);
    hood.lineTo(298, 96);
    hood.closeSubpath();
    p.drawPath(hood);
    // The background colour again: this disc leaves a dark ring around the smaller lens drawn
    // next.
    p.setBrush(QColor(0x2B, 0x30, 0x3A));
    p.drawEllipse(QPointF(222, 79), 20, 20);
    p.setBrush(QColor(0x5C, 0xA8, 0xE0));
    p.drawEllipse(QPointF(222, 79), 12, 12);
    return image;
}

} // namespace

// One start of the control: its pump and the audio player the pump feeds.
class CPlayStatic::Session final : public varkel::programs::PumpSession {
public:
    // The sound opener is taken from the owner here, so SetSoundDevice does not affect a session
    // that already exists.
    Session(CPlayStatic& owner, uint64_t generation, StreamPump::Settings settings, std::string address)
        : owner_(owner), generation_(generation), address_(std::move(address)), audio_(owner.sound_),
          pump_(std::move(settings), *this)
    {
    }

    StreamPump& pump() override { return pump_; }

    void StreamStarted() override
    {
        WithOwner([this] { owner_.SetFlagsIfCurrent(generation_, 1); });
    }

    void VideoFrame(const PumpFrame& frame) override
    {
        WithOwner([&] {
            if (!owner_.sessions_.IsCurrent(generation_))
                return;
            owner_.Present(frame.data, frame.size, frame.layout, frame.width, frame.height, frame.readable);
            // The request stays set until its file is whole under its name:
            // who waits for it to clear finds the file complete. A request
            // made while the file is written sets it again, for the next frame.
            int32_t request = owner_.snapshot_->load();
            // The exchange fails if the flag changed after the load; this frame then saves nothing
            // and the next one looks again.
            if (request != 0 && request != kTakingSnapshot &&
                owner_.snapshot_->compare_exchange_strong(request, kTakingSnapshot)) {
                owner_.SaveSnapshot(frame, address_);
                // The flag is cleared only if it still holds the marker: a 1 stored meanwhile
                // makes the exchange fail and stays. The clearing also follows when SaveSnapshot
                // returned without a file, so a failed request is not repeated with the next
                // frame.
                int32_t taking = kTakingSnapshot;
                owner_.snapshot_->compare_exchange_strong(taking, 0);
            }
        });
    }

    void AudioFrame(uint32_t type, const uint8_t* data, uint32_t size, bool isAudio) override
    {
        bool play = false;
        WithOwner([&] { play = isAudio && owner_.audio_->load() != 0 && owner_.sessions_.IsCurrent(generation_); });
        // Outside the owner: the device may block.
        if (play)
            audio_.PlayFrame(type, data, size);
    }

    void PictureSizeChanged(uint32_t /*width*/, uint32_t /*height*/) override
    {
        WithOwner([this] {
            if (!owner_.sessions_.IsCurrent(generation_))
                return;
            // The converter belongs to the old picture size and must not meet a frame of the new
            // one.
            owner_.DropConverter();
            owner_.ClearPicture();
        });
    }

    void StreamLost() override
    {
        WithOwner([this] {
            owner_.SetFlagsIfCurrent(generation_, 0);
            if (owner_.sessions_.IsCurrent(generation_))
                owner_.ClearPicture();
        });
    }

    void StreamEnded() override { audio_.Close(); }

private:
    CPlayStatic& owner_;
    const uint64_t generation_;
    const std::string address_;
    CAudioPlayer audio_;
    StreamPump pump_;   // last: joined before the player goes
};

CPlayStatic::CPlayStatic(std::atomic<int32_t>* playing, std::atomic<int32_t>* audio, std::atomic<int32_t>* snapshot,
                         const SnapshotOptions* options, QWidget* parent)
    : FrameView(parent), playing_(playing), audio_(audio), snapshot_(snapshot), options_(options),
      idle_(MakeIdlePicture())
{
}

// The sessions hold a reference to this control, so their end is awaited here, while its members
// still exist.
CPlayStatic::~CPlayStatic()
{
    StopStreaming();
    sessions_.StopAndWait();
}

bool CPlayStatic::StartStreaming()
{
    StopStreaming();
    // The session gets its own settings, so a later SetSettings takes effect with the next start.
    StreamPump::Settings settings = settings_.PumpSettings();
    return sessions_.Start([&](uint64_t generation) {
        return std::make_unique<Session>(*this, generation, std::move(settings), settings_.Address());
    });
}

void CPlayStatic::StopStreaming()
{
    sessions_.Stop([this] {
        playing_->store(0);
        audio_->store(0);
    });
    ClearPicture();
    update();
}

size_t CPlayStatic::LivePumps()
{
    return sessions_.LivePumps();
}

void CPlayStatic::SetFlagsIfCurrent(uint64_t generation, int32_t playing)
{
    // Test and stores go through one IfCurrent call, so the flags are written just for the
    // generation that is current.
    const bool current = sessions_.IfCurrent(generation, [&] {
        playing_->store(playing);
        // Starting leaves the audio switch as the owner set it; only the end of a stream turns it
        // off.
        if (playing == 0)
            audio_->store(0);
    });
    // paintEvent chooses its picture by the playing flag, so a change needs a repaint. It is
    // queued because the pump's callbacks do not run on the GUI thread.
    if (current)
        QueueUpdate();
}

std::string CPlayStatic::SnapshotPath(const std::string& folder, const std::string& address, std::time_t when,
                                      uint32_t format)
{
    if (folder.empty())
        return {};
    // The address came from the network: one path element, never more.
    std::string name = varkel::programs::SafeFileName(QString::fromStdString(address)).toStdString();
    std::tm local{};
    // Zeroed so that a failed localtime_r leaves an empty stamp; the name then ends in the
    // underscore before the extension.
    char stamp[32] = {};
    if (localtime_r(&when, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    name += '_';
    name += stamp;
    if (format == SnapshotOptions::kBmp)
        name += ".bmp";
    else if (format == SnapshotOptions::kJpeg)
        name += ".jpg";
    std::string path = folder;
    // The empty folder has already returned, so back() is valid. "/snap" and "/snap/" lead to the
    // same path.
    if (path.back() != '/')
        path += '/';
    path += name;
    // NAME_MAX does not count the terminating null while PATH_MAX does, hence the two different
    // comparisons: with limits of 255 and 4096, a name of 255 bytes passes but a path of 4096 is
    // refused.
    if (name.size() > NAME_MAX || path.size() >= PATH_MAX)
        return {};
    return path;
}

void CPlayStatic::SaveSnapshot(const PumpFrame& frame, const std::string& cameraAddress)
{
    // Read once, so the test, the extension and the writer agree even if the option changes
    // meanwhile.
    const uint32_t format = options_->Format();
    if (format != SnapshotOptions::kBmp && format != SnapshotOptions::kJpeg)
        return;
    const std::string path = SnapshotPath(options_->Folder(), cameraAddress, std::time(nullptr), format);
    if (path.empty())
        return;
    auto write = [&](const uint8_t* pixels, size_t stride) {
        if (format == SnapshotOptions::kBmp)
            varkel::programs::WriteBitmapFile(path, pixels, frame.width, frame.height, stride);
        else
            varkel::programs::WriteJpegFile(path, pixels, frame.width, frame.height, stride);
    };
    if (frame.layout == FrameLayout::BottomUpBgr24) {
        // These rows are packed without padding: at a width of 101 the stride is 303 bytes, where
        // the converter's output below uses 304.
        write(frame.data, size_t{frame.width} * 3);
        return;
    }
    // The converter pads each row to 4 bytes: the buffer holds height rows
    // of that stride, not width x height x 3 bytes.
    const size_t stride = varkel::programs::BitmapStride(frame.width);
    // The converter takes signed 32-bit sizes, so larger ones must be turned away before the
    // casts.
    if (frame.size > INT32_MAX || frame.width > INT32_MAX || frame.height > INT32_MAX)
        return;
    std::vector<uint8_t> rgb(stride * frame.height, 0);
    // Zero means the conversion succeeded; otherwise no file is written.
    if (VARKEL_ConvertYUV420ToRGB24(frame.data, static_cast<int32_t>(frame.size), static_cast<int32_t>(frame.width),
                                    static_cast<int32_t>(frame.height), rgb.data()) == 0)
        write(rgb.data(), stride);
}

void CPlayStatic::paintEvent(QPaintEvent* event)
{
    if (playing_->load() != 0) {
        FrameView::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (width() <= 0)
        return;
    // Scaled to the width, centred vertically, without smoothing.
    const int height = width() * kIdleHeight / kIdleWidth;
    // A width of 992 gives a height of 992 * 157 / 496 = 314. In a control 400 high the picture
    // starts at 43; in one 200 high it starts at -57 and is cut equally at top and bottom.
    painter.drawImage(QRect(0, (this->height() - height) / 2, width(), height), idle_);
}
