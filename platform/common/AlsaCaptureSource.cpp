/*
 * Opens an ALSA device for capture and fills whole blocks from it. The PCM is non-blocking, so
 * Read takes what is there and leaves the waiting to WaitForFrames, which polls the device
 * together with the caller's wake descriptor. Overruns and suspends are recovered inside Read, and
 * the caller sees only a block, a wake or a failure.
 */
#include "AlsaCaptureSource.h"

#include "QuietAlsa.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>
#include <vector>

namespace varkel::audio {
namespace {

// With mono blocks of 640 bytes a period is 320 frames and the requested buffer 1600, so the
// reader may fall about five blocks behind before an overrun.
constexpr unsigned kPeriods = 5;

} // namespace

std::unique_ptr<AlsaCaptureSource> AlsaCaptureSource::Open(const AlsaDevice& device, PcmFormat format,
                                                           size_t periodBytes, std::string* error)
{
    QuietAlsa quiet;
    const size_t frameBytes = size_t{format.channels} * 2;
    // The zero test for channels comes first because frameBytes would otherwise be a zero divisor.
    if (format.channels == 0 || periodBytes == 0 || periodBytes % frameBytes != 0) {
        if (error)
            *error = std::string("format: ") + snd_strerror(-EINVAL);
        return nullptr;
    }
    snd_pcm_t* pcm = OpenAlsaPcm(device, false, format, periodBytes / frameBytes, kPeriods, error);
    if (pcm == nullptr)
        return nullptr;
    // From here the source owns the PCM, so a failed start closes it through the destructor.
    std::unique_ptr<AlsaCaptureSource> source(new AlsaCaptureSource(pcm, frameBytes));
    if (const int err = snd_pcm_start(pcm); err < 0) {
        if (error)
            *error = std::string("start: ") + snd_strerror(err);
        return nullptr;
    }
    return source;
}

AlsaCaptureSource::~AlsaCaptureSource()
{
    QuietAlsa quiet;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
}

bool AlsaCaptureSource::WaitForFrames(int wakeFd, bool* woken)
{
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count <= 0)
        return false;
    // The extra last slot holds the wake descriptor; without one, total leaves that slot out of
    // the poll.
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    if (snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count)) != count)
        return false;
    fds[static_cast<size_t>(count)] = {wakeFd, POLLIN, 0};
    const nfds_t total = wakeFd >= 0 ? fds.size() : static_cast<nfds_t>(count);
    for (;;) {
        const int rc = ::poll(fds.data(), total, -1);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The wake is looked at before the device, so a stop gets through even while audio keeps
        // arriving.
        if (wakeFd >= 0 && (fds[static_cast<size_t>(count)].revents & POLLIN)) {
            *woken = true;
            return true;
        }
        unsigned short revents = 0;
        // ALSA has to translate the raw poll results, since a plugin's descriptors need not signal
        // readiness in the plain way. If no event comes out, the loop polls again.
        if (snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(count), &revents) < 0)
            return false;
        if (revents & (POLLERR | POLLNVAL))
            return true;   // the read that follows reports or recovers it
        if (revents & POLLIN)
            return true;
    }
}

// Loops until the block is full, so short reads add up. On a wake or a failure the frames already
// copied are not reported, and the caller should not use the block.
ReadStatus AlsaCaptureSource::Read(uint8_t* block, size_t size, int wakeFd)
{
    QuietAlsa quiet;
    const size_t frames = size / frameBytes_;
    size_t got = 0;
    while (got < frames) {
        const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, block + got * frameBytes_, frames - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n == -EAGAIN || n == 0) {
            bool woken = false;
            if (!WaitForFrames(wakeFd, &woken))
                return ReadStatus::Failed;
            if (woken)
                return ReadStatus::Woken;
            continue;
        }
        // An overrun (the reader fell behind) or a suspend: restart the
        // stream and keep capturing; other errors end the capture.
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
            return ReadStatus::Failed;
        // After an overrun recovery leaves the stream only prepared; unless it is started again,
        // the next wait would see no new frames.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0)
            return ReadStatus::Failed;
    }
    // Bytes beyond the last whole frame are zeroed: 641 bytes of mono hold 320 frames and one byte
    // of padding.
    for (size_t i = frames * frameBytes_; i < size; ++i)
        block[i] = 0;
    return ReadStatus::Block;
}

} // namespace varkel::audio
