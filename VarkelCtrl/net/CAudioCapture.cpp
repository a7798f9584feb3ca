/*
 * Runs one talk on two or three threads joined by a bounded queue. The capture thread reads blocks
 * from the source and queues them, the send thread takes them off and puts them on the transport,
 * and in TCP mode a third thread reads the camera's replies. A start opens the source, then the
 * transport, then the threads; a stop clears the run flags, wakes the waits, joins, and only then
 * releases what the threads used. lifecycle_ serialises starts and stops, while sendLock_ and the
 * queue's own lock cover the traffic between threads.
 */
#include "CAudioCapture.h"

#include "CTalkNotifyDispatcher.h"
#include "G711.h"
#include "PacedSource.h"
#include "RawFileSource.h"
#include "Socket.h"
#include "Thread.h"

#include <sys/socket.h>

#include <chrono>
#include <new>
#include <system_error>
#include <vector>

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kSendStallMs = 1000;
constexpr int kReplyWaitMs = 500;
// Bounds the waits of both the sender and a file reader looking for room. Each rechecks its state
// afterwards, so a missed wake-up costs at most a second.
constexpr auto kSendWait = std::chrono::milliseconds(1000);
// Queue items without bytes: the file's end, or the device's failure (sent
// after the audio captured before it).
constexpr uintptr_t kEndOfFile = 0;
constexpr uintptr_t kDeviceFailed = 1;

// Each byte is widened before its shift, so a first byte of 0x80 or more cannot run into the sign
// bit of an int. The bytes FF 00 FF 00 give 0xFF00FF00.
uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

} // namespace

CAudioCapture::Microphone CAudioCapture::AlsaMicrophone(varkel::audio::AlsaDevice device)
{
    return [device = std::move(device)](varkel::audio::PcmFormat format,
                                        size_t blockBytes) -> std::unique_ptr<varkel::audio::AudioSource> {
        return varkel::audio::AlsaCaptureSource::Open(device, format, blockBytes, nullptr);
    };
}

// An empty std::function throws when called, so a missing microphone is replaced by the default
// device here.
CAudioCapture::CAudioCapture(Microphone microphone)
    : microphone_(microphone ? std::move(microphone) : AlsaMicrophone({}))
{
    queue_.Create();
}

// Destroying a std::thread that is still joinable terminates the process, so the threads are
// joined first.
CAudioCapture::~CAudioCapture()
{
    Stop();
}

// The mode also sets how long a block lasts. With 16-bit samples, 1,024 bytes are 512 mono samples
// or 64 ms in RTP mode, and 256 stereo pairs or 32 ms in TCP mode.
varkel::audio::PcmFormat CAudioCapture::FormatOf(int32_t mode)
{
    return varkel::audio::PcmFormat{8000, mode == kModeTcp ? 2u : 1u};
}

uint8_t CAudioCapture::LinearToMuLaw(int16_t sample)
{
    return varkel::g711::LinearToMuLaw(sample);
}

// A thread that has returned stays joinable until it is joined, so this remains true after a lost
// connection or a file's end, until a stop.
bool CAudioCapture::IsRunning() const
{
    std::lock_guard<std::mutex> life(lifecycle_);
    return captureThread_.joinable() || sendThread_.joinable() || replyThread_.joinable();
}

int32_t CAudioCapture::Start(void* camera, const std::string& host, int32_t port, int32_t mode, uintptr_t notifyUser,
                             VARKEL_TALK_NOTIFY_CALLBACK notifyCallback, const std::string& fileName)
{
    // The old run first, so that a device it holds is free; then the source,
    // so that a file or device that cannot be opened never leaves a
    // connection behind at the camera.
    Stop();
    // OpenSource runs as an argument, before the other overload takes lifecycle_. That overload
    // stops again, which covers a start from another thread in between.
    return Start(camera, host, port, mode, notifyUser, notifyCallback, OpenSource(microphone_, mode, fileName),
                 !fileName.empty());
}

int32_t CAudioCapture::Start(void* camera, const std::string& host, int32_t port, int32_t mode, uintptr_t notifyUser,
                             VARKEL_TALK_NOTIFY_CALLBACK notifyCallback,
                             std::unique_ptr<varkel::audio::AudioSource> source, bool fileTalk)
{
    std::lock_guard<std::mutex> life(lifecycle_);
    // The threads read the members below without a lock, so the old ones must be joined before
    // anything is overwritten.
    StopLocked();
    host_ = host;   // whole: a cut host would name another camera
    port_ = port;
    mode_ = mode;
    camera_ = camera;
    notifyUser_ = notifyUser;
    notifyCallback_ = notifyCallback;
    fileTalk_ = fileTalk;
    return StartLocked(std::move(source));
}

int32_t CAudioCapture::StartLocked(std::unique_ptr<varkel::audio::AudioSource> source)
{
    rtpTimestamp_ = 0;
    lostPosted_ = false;
    source_ = std::move(source);
    // Tested left to right: without a source no connection is tried. StopLocked then releases
    // whatever did open.
    if (!stopWake_.valid() || !source_ || !OpenTransport()) {
        StopLocked();
        return 1;
    }
    // Each run flag is set before its thread starts, because SendLoop and CaptureLoop return at
    // once when they find theirs false. If a later thread cannot be created, StopLocked joins
    // those already running.
    try {
        if (tcpOpen_) {
            replySocket_.Attach(tcp_.get());
            replySocket_.SetWakeFd(stopWake_.fd());
            replyRun_ = true;
            replyThread_ = std::thread(&CAudioCapture::ReplyLoop, this);
        }
        sendRun_ = true;
        sendThread_ = std::thread(&CAudioCapture::SendLoop, this);
        captureRun_ = true;
        captureThread_ = std::thread(&CAudioCapture::CaptureLoop, this);
    } catch (const std::system_error&) {
        StopLocked();
        return 1;
    }
    return 0;
}

std::unique_ptr<varkel::audio::AudioSource> CAudioCapture::OpenSource(const Microphone& microphone, int32_t mode,
                                                                      const std::string& fileName)
{
    const varkel::audio::PcmFormat format = FormatOf(mode);
    if (fileName.empty())
        return microphone ? microphone(format, kBlockBytes) : AlsaMicrophone({})(format, kBlockBytes);
    auto file = varkel::audio::RawFileSource::Open(fileName);
    if (!file)
        return nullptr;
    auto paced = std::make_unique<varkel::audio::PacedSource>(std::move(file), format, kBlockBytes);
    if (!paced->valid())
        return nullptr;
    return paced;
}

bool CAudioCapture::OpenTransport()
{
    if (mode_ == kModeTcp) {
        in_addr addr{};
        // The range test comes before the cast to uint16_t, which would turn 65536 into 0.
        if (port_ <= 0 || port_ > 65535 || !varkel::net::ParseIpv4(host_.c_str(), &addr))
            return false;
        tcp_ = varkel::net::ConnectTcp4(addr, static_cast<uint16_t>(port_), kConnectTimeoutMs, stopWake_.fd(),
                                        nullptr);
        tcpOpen_ = static_cast<bool>(tcp_);
        return tcpOpen_;
    }
    if (mode_ == kModeRtp) {
        rtpOpen_ = rtp_.Open(host_, port_);
        return rtpOpen_;
    }
    return true;   // no transport: the capture ends before its first block
}

bool CAudioCapture::HasTransport() const
{
    return tcpOpen_ || rtpOpen_;
}

void CAudioCapture::Stop()
{
    std::lock_guard<std::mutex> life(lifecycle_);
    StopLocked();
}

// The caller holds lifecycle_ and must not be one of the three threads, which would then join
// itself. The flags are cleared before the wake-ups; a thread woken earlier would find its flag
// still set and go back to waiting.
void CAudioCapture::StopLocked()
{
    captureRun_ = false;
    sendRun_ = false;
    replyRun_ = false;
    stopWake_.Signal();
    SignalSend();
    {
        // WaitForRoom tests captureRun_ and starts waiting under this lock, so the notification
        // cannot fall between the two.
        std::lock_guard<std::mutex> lock(sendLock_);
        roomEvent_.notify_all();
    }
    for (std::thread* t : {&replyThread_, &captureThread_, &sendThread_}) {
        if (t->joinable())
            t->join();
    }
    replySocket_.Detach();   // the socket itself is ours
    tcpOpen_ = false;
    tcp_.reset();
    rtpOpen_ = false;
    rtp_.Close();
    {
        CKLinkList::Locked guard(queue_);
        queue_.RemoveAll();
    }
    source_.reset();
    // Cleared only after the joins, so that no thread misses the signal, and before the next
    // start, whose waits would otherwise end immediately.
    stopWake_.Clear();
    std::lock_guard<std::mutex> lock(sendLock_);
    sendSignalled_ = false;
}

void CAudioCapture::SignalSend()
{
    {
        std::lock_guard<std::mutex> lock(sendLock_);
        // The flag keeps a signal that arrives while the sender is busy and not waiting.
        sendSignalled_ = true;
    }
    sendEvent_.notify_one();
}

// A file's reader waits while the queue is full; false when the talk stops.
bool CAudioCapture::WaitForRoom()
{
    // The queue's lock is taken inside sendLock_ here. Code holding the queue must therefore never
    // take sendLock_, or the reader and the sender could block each other for good.
    std::unique_lock<std::mutex> lock(sendLock_);
    for (;;) {
        if (!captureRun_)
            return false;
        {
            CKLinkList::Locked guard(queue_);
            if (queue_.GetCount() < kMaxQueuedBlocks)
                return true;
        }
        roomEvent_.wait_for(lock, kSendWait);
    }
}

bool CAudioCapture::Enqueue(const uint8_t* block, uint32_t length, uintptr_t mark)
{
    if (fileTalk_ && length != 0 && !WaitForRoom())
        return false;
    {
        CKLinkList::Locked guard(queue_);
        // Marks pass the limit: with 64 blocks queued, a microphone's next block is refused, but
        // the end or failure mark still gets in.
        if (queue_.GetCount() >= kMaxQueuedBlocks && length != 0)
            return false;
        if (queue_.AddTail(length != 0 ? length : mark, length, block) == nullptr)
            return false;
    }
    SignalSend();
    return true;
}

void CAudioCapture::CaptureLoop()
{
    varkel::SetCurrentThreadName(fileTalk_ ? "varkel-talkfile" : "varkel-talkcap");
    std::vector<uint8_t> block(kBlockBytes);
    while (captureRun_ && HasTransport()) {
        const varkel::audio::ReadStatus status = source_->Read(block.data(), block.size(), stopWake_.fd());
        if (!captureRun_)
            break;
        if (status == varkel::audio::ReadStatus::Block) {
            // The result is ignored on purpose: a refused block is simply lost, and a stopping
            // talk ends at the loop's condition.
            Enqueue(block.data(), static_cast<uint32_t>(block.size()));
            continue;
        }
        if (status == varkel::audio::ReadStatus::End)
            Enqueue(nullptr, 0, kEndOfFile);
        else if (status == varkel::audio::ReadStatus::Failed)
            Enqueue(nullptr, 0, kDeviceFailed);   // the talk ends once the audio before it is out
        break;
    }
}

// The talk cannot go on: the caller hears it once (code 0), and the camera
// sees the connection end rather than a silent one that stays open.
void CAudioCapture::ConnectionLost()
{
    // The exchange lets a repeated call skip the shutdown. The descriptor is shut down but not
    // closed, because the reply thread may still be using it; StopLocked closes it after the
    // joins.
    if (tcpOpen_.exchange(false))
        ::shutdown(tcp_.get(), SHUT_RDWR);
    rtpOpen_ = false;
    // The reply thread may notice the same loss; whichever of the two sets the flag first posts
    // the code.
    if (!lostPosted_.exchange(true))
        Notify(VARKEL_TALK_NOTIFY_CONNECT_FAILED);
}

void CAudioCapture::SendLoop()
{
    varkel::SetCurrentThreadName("varkel-talksend");
    while (sendRun_) {
        {
            std::unique_lock<std::mutex> lock(sendLock_);
            sendEvent_.wait_for(lock, kSendWait, [this] { return sendSignalled_; });
            sendSignalled_ = false;
        }
        // One signal can stand for several blocks, so the queue is drained before waiting again.
        while (sendRun_) {
            uint32_t length = 0;
            uintptr_t mark = kEndOfFile;
            std::unique_ptr<uint8_t[]> data;
            {
                CKLinkList::Locked guard(queue_);
                KLIST_NODE* head = queue_.GetHead();
                if (head == nullptr)
                    break;
                length = head->size;
                mark = head->value;
                // The bytes are moved out under the lock and sent after it is released, so a
                // stalled send does not keep the capture thread from queueing.
                data = std::move(head->data);
                queue_.Remove(head);
            }
            {
                std::lock_guard<std::mutex> lock(sendLock_);
                roomEvent_.notify_all();
            }
            // Marks leave the queue in order, so the blocks queued before one have already been
            // through SendBlock.
            if (length == 0) {
                if (mark == kDeviceFailed)
                    ConnectionLost();   // a device that fails ends the talk, said once
                else if (fileTalk_)
                    Notify(VARKEL_TALK_NOTIFY_FILE_END);
                continue;
            }
            SendBlock(data.get(), length);
        }
    }
}

void CAudioCapture::SendBlock(uint8_t* data, uint32_t length)
{
    if (tcpOpen_) {
        const long sent = varkel::net::SendAll(tcp_.get(), data, length, stopWake_.fd(), kSendStallMs);
        // A send cut short by our own stop has sendRun_ already false and is not treated as a lost
        // connection.
        if (sent != static_cast<long>(length) && sendRun_) {
            // The talk is over: the reader sees the shut-down connection and
            // reports it; the capture ends at its next block.
            tcpOpen_ = false;
            ::shutdown(tcp_.get(), SHUT_RDWR);
        }
        return;
    }
    if (rtpOpen_ && rtp_.Ready()) {
        const size_t samples = varkel::g711::MuLawInPlace(data, length);
        const int sent = rtp_.Send(data, static_cast<int>(samples), rtpTimestamp_);
        // The timestamp counts samples, not bytes: a 1,024-byte block becomes 512 mu-law bytes, so
        // packets carry 0, 512, 1024 and so on. It advances even when the send falls short.
        rtpTimestamp_ += static_cast<uint32_t>(samples);
        if (sent < static_cast<int>(samples))
            rtpOpen_ = false;   // later blocks are dropped; the session closes at stop
    }
}

void CAudioCapture::ReplyLoop()
{
    varkel::SetCurrentThreadName("varkel-talkreply");
    uint8_t frame[kReplyFrameBytes];
    do {
        std::fill(std::begin(frame), std::end(frame), 0);
        const int32_t got = replySocket_.RecvWithTimeout(frame, kReplyFrameBytes, kReplyWaitMs);
        if (got < 0) {
            // A read that fails because of our own stop finds replyRun_ false and stays silent.
            if (replyRun_ && !lostPosted_.exchange(true))
                Notify(VARKEL_TALK_NOTIFY_CONNECT_FAILED);
            return;
        }
        // Only a whole frame with the magic and this code ends the talk: bytes 4 and 5 of 20 00
        // give 0x2000. Other replies are read and ignored.
        if (got == kReplyFrameBytes && BigEndian32(frame) == kReplyMagic &&
            ((frame[4] << 8) | frame[5]) == kReplyCodeLimitExceeded) {
            Notify(VARKEL_TALK_NOTIFY_CAMERA_ENDED);
            return;
        }
    } while (replyRun_);
}

void CAudioCapture::Notify(int32_t code) const
{
    CTalkNotifyDispatcher::PostCode(notifyUser_, notifyCallback_, camera_, code);
}
