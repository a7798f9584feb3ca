/*
 * Opens an RTSP URL and passes the received frames to a caller's callback over two threads.
 * Connect builds the scheduler, the environment and the client in that order and sends the first
 * request; Start then launches the event loop, which drives the client, and the delivery thread,
 * which empties the queue. Frames come in through PushFrame and PushEnd, wait in a queue guarded
 * by queueLock_, and are handed over with that lock released. Stop joins both threads before it
 * takes the client down, and a session stopped that way refuses a later Start.
 */
#include "CKambriSession.h"

#include "ourRTSPClient.h"
#include "rtsp/Authenticator.h"
#include "rtsp/RtspUrl.h"
#include "rtsp/TaskScheduler.h"
#include "rtsp/UsageEnvironment.h"

#include "Clock.h"
#include "SecureWipe.h"
#include "Text.h"
#include "Thread.h"

#include <cstring>
#include <system_error>

using kambri::rtsp::Authenticator;
using kambri::rtsp::TaskScheduler;
using kambri::rtsp::UsageEnvironment;

CKambriSession::CKambriSession() = default;

CKambriSession::~CKambriSession()
{
    Stop();
    // The environment was built on a reference to the scheduler, so it has to go first.
    environment_.reset();
    scheduler_.reset();
    authenticator_.reset();
    varkel::SecureWipe(password_);
    varkel::SecureWipe(user_);
}

bool CKambriSession::Connect(VK_HANDLE event, bool useTcp, const char* url, const char* user, const char* password,
                             int32_t reserved)
{
    const std::string_view urlText = varkel::text::View(url);
    // The match is case-sensitive and looks at the whole URL, not just the end of its path.
    const bool backChannel = urlText.find("/audioTalk") != std::string_view::npos;
    callerEvent_ = event;
    useTcp_ = useTcp;
    url_ = std::string(urlText);
    user_ = std::string(varkel::text::View(user));
    password_ = std::string(varkel::text::View(password));
    reserved_ = reserved;

    scheduler_ = std::make_unique<TaskScheduler>();
    if (!scheduler_->valid())
        return false;
    environment_ = std::make_unique<UsageEnvironment>(*scheduler_);
    rtspClient_ = ourRTSPClient::createNew(*environment_, url_, this, backChannel, useTcp_);
    if (!rtspClient_)
        return false;
    rtspClient_->setReplyTimeoutUs(int64_t{timings.replyTimeoutSeconds} * timings.msPerSecond * 1000);

    // Credentials from the arguments, else from the URL (never sent in it).
    std::string user2 = user_;
    std::string password2 = password_;
    // The URL is consulted only when both arguments are empty. A user given without a password
    // therefore ends up with no authenticator at all.
    if (user2.empty() && password2.empty()) {
        kambri::rtsp::RtspUrl parsed;
        if (kambri::rtsp::RtspUrl::Parse(url_, parsed)) {
            user2 = parsed.user;
            password2 = parsed.password;
            varkel::SecureWipe(parsed.password);
        }
    }
    if (!user2.empty() && !password2.empty())
        authenticator_ = std::make_unique<Authenticator>(user2, password2);
    varkel::SecureWipe(password2);

    return rtspClient_->SendOptions(authenticator_.get()) != 0;
}

bool CKambriSession::Start(KAMBRI_FRAME_CALLBACK callback, uintptr_t user)
{
    // Old threads are joined and old frames dropped first, so a new callback never receives frames
    // queued for the previous one.
    StopThreads();
    FreeQueue();
    if (stopped_ || !rtspClient_)
        return false;   // a stopped session is connected anew, not restarted
    callback_ = callback;
    userValue_ = user;
    loopStop_ = false;
    loopEnded_ = false;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        deliveryStop_ = false;
    }
    try {
        deliveryThread_ = std::thread(&CKambriSession::DeliveryThread, this);
        loopThread_ = std::thread(&CKambriSession::LoopThread, this);
    } catch (const std::system_error&) {
        // If the second thread cannot be created, the first is already running; it must be joined
        // here.
        StopThreads();
        return false;
    }
    return true;
}

void CKambriSession::Stop()
{
    if (rtspClient_) {
        if (loopThread_.joinable()) {
            loopStop_ = true;
            scheduler_->Wake();
            loopThread_.join();
        }
        // The delivery thread ends before the sinks go: a callback may
        // still read what KAMBRI_GetSprop pointed it at.
        StopThreads();
        FreeQueue();
        std::unique_ptr<ourRTSPClient> client;
        {
            // The pointer is moved out under the lock but shut down after its release, so code
            // holding infoLock finds either the client or null.
            std::lock_guard<std::mutex> lock(infoLock);
            client = std::move(rtspClient_);
        }
        ourRTSPClient::Shutdown(std::move(client));
        stopped_ = true;
    }
    StopThreads();
    // Drops whatever was queued while the client shut down.
    FreeQueue();
}

void CKambriSession::StopThreads()
{
    if (loopThread_.joinable()) {
        // Set before Wake, so that the loop sees the flag in the check that follows SingleStep.
        loopStop_ = true;
        if (scheduler_)
            scheduler_->Wake();
        loopThread_.join();
    }
    if (deliveryThread_.joinable()) {
        {
            // Changed under the lock so that the delivery thread cannot miss it between testing
            // its condition and going to sleep.
            std::lock_guard<std::mutex> lock(queueLock_);
            deliveryStop_ = true;
        }
        dataCv_.notify_all();
        deliveryThread_.join();
    }
}

void CKambriSession::FreeQueue()
{
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.Clear();
}

void CKambriSession::LoopThread()
{
    varkel::SetCurrentThreadName("kambri-loop");
    while (true) {
        scheduler_->SingleStep(0);
        const int64_t lastVideo = lastVideoMs.load();
        const uint32_t timeout = timeoutSeconds_.load();
        // The time-out starts with the first video frame and is off when set to 0. With a last
        // frame at 50000 ms and a time-out of 10 s, the loop ends once the clock is past 60000.
        // The delivery thread keeps running and still hands over what is queued.
        if (lastVideo != 0 && timeout != 0 && varkel::MonotonicMs() > lastVideo + int64_t{timeout} * 1000) {
            rtspClient_->EndStreams();   // nothing more comes: what was sent is whole
            SignalCaller();
            break;
        }
        if (loopEnded_.load() || loopStop_.load())
            break;
    }
}

void CKambriSession::DeliveryThread()
{
    varkel::SetCurrentThreadName("kambri-deliver");
    while (true) {
        CKambriQueue::Entry entry;
        {
            std::unique_lock<std::mutex> lock(queueLock_);
            dataCv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return deliveryStop_ || !queue_.Empty(); });
            // Tested before Pop: once a stop is asked for, frames still queued are not delivered.
            if (deliveryStop_)
                return;
            if (!queue_.Pop(entry))
                continue;
        }
        // Called without queueLock_, so a slow callback does not block the loop thread in Queue.
        // The buffer is freed when this iteration ends; a callback that needs the data longer must
        // copy it.
        const KAMBRI_FRAME_CALLBACK callback = callback_.load();
        if (callback != nullptr)
            callback(this, userValue_.load(), entry.size, entry.buffer.get());
    }
}

bool CKambriSession::PushFrame(std::unique_ptr<uint8_t[]> buffer, uint32_t size, uint32_t payloadSize)
{
    // Counted before it is queued: the delivery thread may hand the frame
    // over at once, and a caller that counts after its callback must find it.
    frameCount_.fetch_add(1);
    // Counts the payload alone: a 1200-byte H.264 unit adds 1200, although size also covers the
    // header and start code.
    byteCount_.fetch_add(static_cast<int32_t>(payloadSize));
    Queue(std::move(buffer), size);
    return true;
}

void CKambriSession::PushEnd(std::unique_ptr<uint8_t[]> buffer, uint32_t size)
{
    Queue(std::move(buffer), size);
}

void CKambriSession::Queue(std::unique_ptr<uint8_t[]> buffer, uint32_t size)
{
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // Bounded: a consumer that falls behind loses the oldest pictures.
        queue_.Push(std::move(buffer), size);
    }
    dataCv_.notify_one();
}

void CKambriSession::SignalCaller() const
{
    if (callerEvent_ != nullptr)
        VkSetEvent(callerEvent_);
}

void CKambriSession::AppendMediaLine(const std::string& text)
{
    const std::string line = varkel::text::SanitizeUtf8(text);
    std::lock_guard<std::mutex> lock(mediaTextLock_);
    // Two bytes for the line break, if one is needed, and below one more for the terminating zero.
    // With 100 bytes stored, a 40-byte line needs 143 in all. A line that does not fit is left out
    // whole.
    const size_t extra = (mediaText_.empty() ? 0 : 2) + line.size();
    if (mediaText_.size() + extra + 1 > KAMBRI_MEDIA_INFO_MAX)
        return;   // the documented maximum is never passed
    if (!mediaText_.empty())
        mediaText_ += "\r\n";
    mediaText_ += line;
}

void CKambriSession::TakeCounts(int32_t* frames, int32_t* bytes) noexcept
{
    // Reads and clears in one step, so no count is lost, and clears even when the pointer is null.
    // The two counters are separate: a frame arriving in between may show its bytes in this call
    // and itself in the next.
    const int32_t f = frameCount_.exchange(0);
    const int32_t b = byteCount_.exchange(0);
    if (frames != nullptr)
        *frames = f;
    if (bytes != nullptr)
        *bytes = b;
}

bool CKambriSession::CopyMediaText(char* out)
{
    if (out == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mediaTextLock_);
    // Copies the terminating zero too; out needs room for KAMBRI_MEDIA_INFO_MAX bytes, the limit
    // AppendMediaLine keeps.
    std::memcpy(out, mediaText_.c_str(), mediaText_.size() + 1);
    return true;
}
