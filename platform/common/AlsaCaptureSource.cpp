#include "AlsaCaptureSource.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>
#include <vector>

// ALSA 1.2.8's error.h declares this one outside its extern "C" block, so a
// C++ caller would look for a mangled name; bind the C symbol by its name.
extern "C" snd_local_error_handler_t VarkelAlsaSetLocalErrorHandler(snd_local_error_handler_t func) __asm__(
    "snd_lib_error_set_local");

namespace varkel::audio {
namespace {

constexpr unsigned kPeriods = 5;

// ALSA prints its errors to stderr; the kit reports failures by results and
// writes no log, so this thread's calls into ALSA stay quiet meanwhile.
class QuietAlsa {
public:
    QuietAlsa() : previous_(VarkelAlsaSetLocalErrorHandler(&Drop)) {}
    ~QuietAlsa() { VarkelAlsaSetLocalErrorHandler(previous_); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void Drop(const char*, int, const char*, int, const char*, va_list) {}
    snd_local_error_handler_t previous_;
};

struct ConfigDeleter {
    void operator()(snd_config_t* c) const noexcept { snd_config_delete(c); }
};
using ConfigPtr = std::unique_ptr<snd_config_t, ConfigDeleter>;

ConfigPtr LoadConfig(const std::string& text, int* err)
{
    snd_config_t* top = nullptr;
    if ((*err = snd_config_top(&top)) < 0)
        return nullptr;
    ConfigPtr config(top);
    snd_input_t* in = nullptr;
    if ((*err = snd_input_buffer_open(&in, text.data(), static_cast<ssize_t>(text.size()))) < 0)
        return nullptr;
    *err = snd_config_load(top, in);
    snd_input_close(in);
    return *err < 0 ? nullptr : std::move(config);
}

int Configure(snd_pcm_t* pcm, PcmFormat format, snd_pcm_uframes_t periodFrames)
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
    snd_pcm_uframes_t period = periodFrames;
    int dir = 0;
    if (err >= 0)
        err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    snd_pcm_uframes_t buffer = periodFrames * kPeriods;
    if (err >= 0)
        err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (err >= 0)
        err = snd_pcm_hw_params(pcm, hw);
    return err;
}

} // namespace

std::unique_ptr<AlsaCaptureSource> AlsaCaptureSource::Open(const AlsaDevice& device, PcmFormat format,
                                                           size_t periodBytes, std::string* error)
{
    auto fail = [error](const char* what, int err) -> std::unique_ptr<AlsaCaptureSource> {
        if (error)
            *error = std::string(what) + ": " + snd_strerror(err);
        return nullptr;
    };
    QuietAlsa quiet;
    const size_t frameBytes = size_t{format.channels} * 2;
    if (format.channels == 0 || format.rate == 0 || periodBytes == 0 || periodBytes % frameBytes != 0)
        return fail("format", -EINVAL);
    snd_pcm_t* pcm = nullptr;
    int err = 0;
    if (device.config.empty()) {
        err = snd_pcm_open(&pcm, device.name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    } else {
        ConfigPtr config = LoadConfig(device.config, &err);
        if (!config)
            return fail("configuration", err);
        err = snd_pcm_open_lconf(&pcm, device.name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK, config.get());
    }
    if (err < 0)
        return fail("open", err);
    std::unique_ptr<AlsaCaptureSource> source(new AlsaCaptureSource(pcm, frameBytes));
    if ((err = Configure(pcm, format, periodBytes / frameBytes)) < 0)
        return fail("parameters", err);
    if ((err = snd_pcm_prepare(pcm)) < 0 || (err = snd_pcm_start(pcm)) < 0)
        return fail("start", err);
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
        if (wakeFd >= 0 && (fds[static_cast<size_t>(count)].revents & POLLIN)) {
            *woken = true;
            return true;
        }
        unsigned short revents = 0;
        if (snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(count), &revents) < 0)
            return false;
        if (revents & (POLLERR | POLLNVAL))
            return true;   // the read that follows reports or recovers it
        if (revents & POLLIN)
            return true;
    }
}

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
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0)
            return ReadStatus::Failed;
    }
    for (size_t i = frames * frameBytes_; i < size; ++i)
        block[i] = 0;
    return ReadStatus::Block;
}

} // namespace varkel::audio
