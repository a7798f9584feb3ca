#include "BackChannelSink.h"

#include "rtsp/UsageEnvironment.h"

#include "G711.h"
#include "RawFileSource.h"
#include "Text.h"
#include "Thread.h"

#include <algorithm>
#include <new>
#include <system_error>

using kambri::rtsp::MonotonicUs;
using kambri::rtsp::TaskScheduler;
using kambri::rtsp::UsageEnvironment;
using varkel::text::EqualsNoCase;

std::unique_ptr<BackChannelSink> BackChannelSink::createNew(UsageEnvironment& env, uint8_t payloadType,
                                                            uint32_t frequency, const std::string& codecName,
                                                            uint32_t channels, Clock clock,
                                                            varkel::audio::AlsaDevice microphone)
{
    bool aLaw = false;
    if (EqualsNoCase(codecName, "PCMA"))
        aLaw = true;
    else if (!EqualsNoCase(codecName, "PCMU"))
        return nullptr;   // we only speak G.711: anything else would be noise
    std::unique_ptr<BackChannelSink> sink(
        new BackChannelSink(env, payloadType, frequency, channels, aLaw, clock, std::move(microphone)));
    if (!sink->queued_.valid() || !sink->captureStop_.valid())
        return nullptr;
    return sink;
}

BackChannelSink::BackChannelSink(UsageEnvironment& env, uint8_t payloadType, uint32_t frequency, uint32_t channels,
                                 bool aLaw, Clock clock, varkel::audio::AlsaDevice microphone)
    : RtpSink(env, Kind::BackChannel, payloadType, frequency, channels), aLaw_(aLaw),
      clock_(clock != nullptr ? clock : &MonotonicUs), microphone_(std::move(microphone))
{
}

BackChannelSink::~BackChannelSink()
{
    CaptureOff();
    StopSending();
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.clear();
    files_.clear();
    filesQueued_ = 0;
}

bool BackChannelSink::continuePlaying()
{
    // The source is never read: this sink only sends.
    if (!sending_) {
        sending_ = true;
        envir().taskScheduler().SetBackgroundHandling(queued_.fd(), TaskScheduler::kReadable,
                                                      &BackChannelSink::QueuedHandler, this);
    }
    SendDue();
    return true;
}

void BackChannelSink::onStopPlaying()
{
    CaptureOff();
    StopSending();
}

void BackChannelSink::StopSending()
{
    if (!sending_)
        return;
    sending_ = false;
    TaskScheduler& scheduler = envir().taskScheduler();
    scheduler.DisableBackgroundHandling(queued_.fd());
    scheduler.UnscheduleDelayedTask(sendTask_);
}

size_t BackChannelSink::QueueAudio(const uint8_t* pcm, size_t bytes, int64_t notBeforeUs, EntryKind kind)
{
    size_t count = 0;
    try {
        Entry entry{{}, notBeforeUs, kind};
        if (pcm != nullptr && bytes >= 2) {
            entry.data.assign(pcm, pcm + bytes);
            const size_t codes = aLaw_ ? varkel::g711::ALawInPlace(entry.data.data(), bytes)
                                       : varkel::g711::MuLawInPlace(entry.data.data(), bytes);
            entry.data.resize(codes);
        }
        std::lock_guard<std::mutex> lock(queueLock_);
        if (queue_.size() >= kMaxQueuedEntries)
            return 0;   // nobody takes it in time: dropped, as a device would
        queue_.push_back(std::move(entry));
        count = queue_.size();
    } catch (const std::bad_alloc&) {
        return 0;   // that audio is dropped
    }
    queued_.Signal();
    return count;
}

bool BackChannelSink::QueueFile(const char* path)
{
    // Read-only: talking a file never needs to change it.
    if (path == nullptr)
        return false;
    auto file = varkel::audio::RawFileSource::Open(path);
    if (!file)
        return false;
    try {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (filesQueued_ >= kMaxQueuedFiles)
            return false;
        files_.push_back(QueuedFile{std::move(file), clock_() + kFilePieceUs});
        ++filesQueued_;
        fileTalk_ = true;
    } catch (const std::bad_alloc&) {
        return false;
    }
    queued_.Signal();   // the loop reads its first pieces
    return true;
}

// Keeps a few pieces of the playing file queued; its end marks the next file
// as the one playing. Reading 320 bytes of a local file costs the loop less
// than sending them.
void BackChannelSink::ReadFilesAhead()
{
    uint8_t piece[kFilePieceBytes];
    while (!files_.empty() && queue_.size() < kFileReadAhead) {
        QueuedFile& playing = files_.front();
        Entry entry{{}, playing.started ? 0 : playing.notBeforeUs, EntryKind::EndOfFile};
        if (playing.file->Read(piece, sizeof piece, -1) == varkel::audio::ReadStatus::Block) {
            entry.kind = EntryKind::Audio;
            entry.data.assign(piece, piece + sizeof piece);
            const size_t codes = aLaw_ ? varkel::g711::ALawInPlace(entry.data.data(), sizeof piece)
                                       : varkel::g711::MuLawInPlace(entry.data.data(), sizeof piece);
            entry.data.resize(codes);
            playing.started = true;
        } else {
            files_.pop_front();
        }
        queue_.push_back(std::move(entry));
    }
}

void BackChannelSink::QueuedHandler(void* self, int /*mask*/)
{
    auto* sink = static_cast<BackChannelSink*>(self);
    sink->queued_.Clear();
    sink->SendDue();
}

void BackChannelSink::SendStep(void* self)
{
    auto* sink = static_cast<BackChannelSink*>(self);
    sink->sendTask_ = 0;
    sink->SendDue();
}

// Sends every entry that is due, then sleeps until the next one is: a new
// entry wakes the loop through queued_.
void BackChannelSink::SendDue()
{
    if (!sending_)
        return;
    TaskScheduler& scheduler = envir().taskScheduler();
    scheduler.UnscheduleDelayedTask(sendTask_);
    const int64_t now = clock_();
    while (true) {
        Entry entry;
        int64_t due = 0;
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            ReadFilesAhead();
            if (queue_.empty())
                return;
            Entry& head = queue_.front();
            if (head.kind == EntryKind::EndOfFile) {
                queue_.pop_front();
                if (filesQueued_ > 0)
                    --filesQueued_;
                fileTalk_ = filesQueued_ > 0;
                continue;
            }
            due = streamStarted_ ? std::max(streamNextUs_, head.notBeforeUs) : head.notBeforeUs;
            if (due > now) {
                sendTask_ = scheduler.ScheduleDelayedTask(due - now, &BackChannelSink::SendStep, this);
                return;
            }
            entry = std::move(head);
            queue_.pop_front();
        }
        // The timestamp runs with the audio: the samples sent, and a pause
        // when the stream ran dry, in the stream's clock units.
        const uint32_t frequency = rtpTimestampFrequency();
        const uint32_t samples = static_cast<uint32_t>(entry.data.size() / numChannels());
        // A packet late by less than its own length is jitter of the audio's
        // arrival, not a pause: the timestamps stay contiguous.
        if (!streamStarted_) {
            streamStarted_ = true;
            nextTimestamp_ = convertToRTPTimestamp(due);
        } else if (due - streamNextUs_ > int64_t{kPacketMs} * 1000) {
            nextTimestamp_ += static_cast<uint32_t>((due - streamNextUs_) * frequency / 1000000);
        }
        streamNextUs_ = due + static_cast<int64_t>(samples) * 1000000 / frequency;
        // A packet that cannot be sent is dropped; its time passes all the same.
        (void)SendPacket(entry.data.data(), entry.data.size(), nextTimestamp_, true);
        nextTimestamp_ += samples;
    }
}

bool BackChannelSink::CaptureOn()
{
    std::lock_guard<std::mutex> lock(captureLock_);
    JoinCapture();
    const varkel::audio::PcmFormat format{rtpTimestampFrequency(), numChannels()};
    const size_t blockBytes = size_t{format.BytesPerSecond()} * kPacketMs / 1000;
    if (blockBytes == 0)
        return false;
    auto source = varkel::audio::AlsaCaptureSource::Open(microphone_, format, blockBytes, nullptr);
    if (!source)
        return false;
    try {
        captureThread_ = std::thread(&BackChannelSink::CaptureLoop, this, std::move(source), blockBytes);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void BackChannelSink::CaptureOff()
{
    std::lock_guard<std::mutex> lock(captureLock_);
    JoinCapture();
}

void BackChannelSink::JoinCapture()
{
    if (captureThread_.joinable()) {
        captureStop_.Signal();
        captureThread_.join();
    }
    captureStop_.Clear();
}

void BackChannelSink::CaptureLoop(std::unique_ptr<varkel::audio::AudioSource> source, size_t blockBytes)
{
    varkel::SetCurrentThreadName("kambri-talk");
    std::vector<uint8_t> block(blockBytes);
    // A device that always has data never waits on the stop fd: look at it
    // between periods too.
    while (!captureStop_.IsSignalled() &&
           source->Read(block.data(), block.size(), captureStop_.fd()) == varkel::audio::ReadStatus::Block) {
        // A file being talked has the line: the microphone waits its turn.
        if (!fileTalk_.load())
            QueueAudio(block.data(), block.size(), clock_(), EntryKind::Audio);
    }
}
