/*
 * Opens and configures an ALSA PCM for both directions. OpenAlsaPcm checks the arguments, opens
 * the device by name, has Configure negotiate the format and sizes, and prepares the stream. A
 * configuration text, when given, is parsed by LoadConfig and replaces the system's for that one
 * opening. Each failure after the opening closes the PCM before null is returned; on success the
 * caller owns it.
 */
#include "AlsaDevice.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <memory>

namespace varkel::audio {
namespace {

struct ConfigDeleter {
    void operator()(snd_config_t* c) const noexcept { snd_config_delete(c); }
};
using ConfigPtr = std::unique_ptr<snd_config_t, ConfigDeleter>;

// Returns null exactly when *err is negative, so the caller can report the code without a further
// check.
ConfigPtr LoadConfig(const std::string& text, int* err)
{
    snd_config_t* top = nullptr;
    if ((*err = snd_config_top(&top)) < 0)
        return nullptr;
    // Owned from here on, so the early return below frees the tree.
    ConfigPtr config(top);
    snd_input_t* in = nullptr;
    if ((*err = snd_input_buffer_open(&in, text.data(), static_cast<ssize_t>(text.size()))) < 0)
        return nullptr;
    *err = snd_config_load(top, in);
    // The input is closed whether or not the text parsed.
    snd_input_close(in);
    return *err < 0 ? nullptr : std::move(config);
}

// Each step narrows the same parameter set and runs only if the ones before it succeeded, so err
// keeps the first failure.
int Configure(snd_pcm_t* pcm, PcmFormat format, snd_pcm_uframes_t periodFrames, unsigned periods)
{
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int err = snd_pcm_hw_params_any(pcm, hw);
    if (err >= 0)
        err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0)
        err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
    if (err >= 0)
        err = snd_pcm_hw_params_set_channels(pcm, hw, format.channels);
    if (err >= 0)
        err = snd_pcm_hw_params_set_rate(pcm, hw, format.rate, 0);
    // The period and buffer sizes are requests: ALSA picks the nearest it can do and writes them
    // into these locals. The caller does not get them back and has to ask the PCM when the real
    // size matters.
    snd_pcm_uframes_t period = periodFrames;
    int dir = 0;
    if (err >= 0)
        err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    // Computed from the requested period, not the adjusted one: 4 periods of 320 frames ask for
    // 1280.
    snd_pcm_uframes_t buffer = periodFrames * periods;
    if (err >= 0)
        err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (err >= 0)
        err = snd_pcm_hw_params(pcm, hw);
    return err;
}

} // namespace

snd_pcm_t* OpenAlsaPcm(const AlsaDevice& device, bool playback, PcmFormat format, size_t periodFrames,
                       unsigned periods, std::string* error)
{
    auto fail = [error](const char* what, int err) -> snd_pcm_t* {
        if (error)
            *error = std::string(what) + ": " + snd_strerror(err);
        return nullptr;
    };
    if (format.channels == 0 || format.rate == 0 || periodFrames == 0 || periods == 0)
        return fail("format", -EINVAL);
    const snd_pcm_stream_t stream = playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
    snd_pcm_t* pcm = nullptr;
    int err = 0;
    if (device.config.empty()) {
        err = snd_pcm_open(&pcm, device.name.c_str(), stream, SND_PCM_NONBLOCK);
    } else {
        ConfigPtr config = LoadConfig(device.config, &err);
        if (!config)
            return fail("configuration", err);
        // The tree is needed only during the opening and is freed at the end of this block.
        err = snd_pcm_open_lconf(&pcm, device.name.c_str(), stream, SND_PCM_NONBLOCK, config.get());
    }
    if (err < 0)
        return fail("open", err);
    if ((err = Configure(pcm, format, periodFrames, periods)) < 0) {
        // The error text is made from the saved err, so closing first does not change the reason.
        snd_pcm_close(pcm);
        return fail("parameters", err);
    }
    if ((err = snd_pcm_prepare(pcm)) < 0) {
        snd_pcm_close(pcm);
        return fail("start", err);
    }
    return pcm;
}

} // namespace varkel::audio
