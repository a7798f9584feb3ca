/*
 * Plays blocks on a non-blocking ALSA PCM and drops a block rather than wait for room. Open stores
 * the buffer size the device really granted, and Write measures each block against it and against
 * the space free at that moment. An error from either ALSA call in Write goes through one recovery
 * path.
 */
#include "AlsaPlaybackSink.h"

#include "QuietAlsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace varkel::audio {

std::unique_ptr<AlsaPlaybackSink> AlsaPlaybackSink::Open(const AlsaDevice& device, PcmFormat format,
                                                         size_t periodFrames, unsigned periods, std::string* error)
{
    QuietAlsa quiet;
    snd_pcm_t* pcm = OpenAlsaPcm(device, true, format, periodFrames, periods, error);
    if (pcm == nullptr)
        return nullptr;
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    // The granted buffer may differ from the requested one. A size of zero is refused, since Write
    // would then cut each block to nothing and still report it written.
    if (const int err = snd_pcm_get_params(pcm, &buffer, &period); err < 0 || buffer == 0) {
        if (error)
            *error = std::string("parameters: ") + snd_strerror(err < 0 ? err : -EINVAL);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::unique_ptr<AlsaPlaybackSink>(new AlsaPlaybackSink(pcm, size_t{format.channels} * 2, buffer));
}

AlsaPlaybackSink::~AlsaPlaybackSink()
{
    QuietAlsa quiet;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
}

WriteStatus AlsaPlaybackSink::Write(const uint8_t* pcm, size_t size)
{
    QuietAlsa quiet;
    // Without this cap a block larger than the buffer would never fit and would be dropped each
    // time: with 1024 frames granted, a block of 1280 plays its first 1024.
    const size_t frames = std::min(size / frameBytes_, bufferFrames_);
    if (frames == 0)
        return WriteStatus::Written;
    // The first attempt may find an underrun and recover from it, and the second then writes the
    // same block. A second error in a row counts as a failure even if recovery worked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
        if (avail >= 0 && static_cast<size_t>(avail) < frames)
            return WriteStatus::Dropped;
        // A negative avail is passed on as the result, so it reaches the recovery below without a
        // write.
        snd_pcm_sframes_t n = avail < 0 ? avail : snd_pcm_writei(pcm_, pcm, frames);
        if (n >= 0)
            return WriteStatus::Written;   // non-blocking: a short count means the device filled meanwhile
        if (n == -EAGAIN)
            return WriteStatus::Dropped;
        // An underrun between frames is the normal case of a live stream
        // that paused; a suspend is recovered the same way.
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
            return WriteStatus::Failed;
    }
    return WriteStatus::Failed;
}

} // namespace varkel::audio
