/*
 * Turns G.711 frames into PCM and writes them to a sink opened on demand. PlayFrame asks
 * OpenWhenDue for a sink, has Expand fill the reused pcm_ buffer and writes it; nextOpen_ and
 * retry_ hold back further opens after a failure. The opener and the clock are passed in, so both
 * can be replaced.
 */
#include "CAudioPlayer.h"

#include "AlsaPlaybackSink.h"
#include "G711.h"

#include <algorithm>

namespace varkel::programs {
namespace {

// 4096 samples (half a second) in periods of 512: about four frames of 1024
// code words may queue before playback drops frames instead of falling
// further behind the picture.
constexpr size_t kPeriodFrames = 512;
constexpr unsigned kPeriods = 8;

} // namespace

std::unique_ptr<varkel::audio::AudioSink> CAudioPlayer::OpenDefaultDevice()
{
    return varkel::audio::AlsaPlaybackSink::Open(varkel::audio::AlsaDevice{}, kFormat, kPeriodFrames, kPeriods,
                                                 nullptr);
}

CAudioPlayer::CAudioPlayer() : CAudioPlayer(&CAudioPlayer::OpenDefaultDevice) {}

CAudioPlayer::CAudioPlayer(SinkOpener opener, Clock clock) : opener_(std::move(opener)), clock_(std::move(clock))
{
}

CAudioPlayer::~CAudioPlayer() = default;

bool CAudioPlayer::Expand(uint32_t type, const uint8_t* data, size_t length, std::vector<uint8_t>& pcm)
{
    int16_t (*expand)(uint8_t) noexcept = nullptr;
    if (type == kALaw)
        expand = varkel::g711::ALawToLinear;
    else if (type == kMuLaw)
        expand = varkel::g711::MuLawToLinear;
    else
        return false;
    const size_t start = pcm.size();
    // Two bytes per code word, after whatever pcm already holds.
    pcm.resize(start + 2 * length);
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that the shift brings in no sign bits: -2 becomes 0xFFFE, stored as FE FF.
        const auto sample = static_cast<uint16_t>(expand(data[i]));
        pcm[start + 2 * i] = static_cast<uint8_t>(sample & 0xFF);
        pcm[start + 2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
    return true;
}

void CAudioPlayer::OpenWhenDue()
{
    if (sink_ || !opener_)
        return;
    const auto now = clock_();
    if (now < nextOpen_)
        return;
    sink_ = opener_();
    if (sink_) {
        retry_ = kFirstRetry;
        return;
    }
    nextOpen_ = now + retry_;
    // Failures in a row wait 1, 2, 4, 8, then 16 seconds each; a successful open goes back to 1.
    retry_ = std::min(retry_ * 2, kLongestRetry);
}

void CAudioPlayer::Close()
{
    sink_.reset();
}

void CAudioPlayer::PlayFrame(uint32_t type, const uint8_t* data, uint32_t length)
{
    if (length > kMaxFrameBytes)
        return;
    OpenWhenDue();
    pcm_.clear();
    if (!sink_ || data == nullptr || !Expand(type, data, length, pcm_) || pcm_.empty())
        return;
    // A failed device is opened afresh at the next frame.
    if (sink_->Write(pcm_.data(), pcm_.size()) == varkel::audio::WriteStatus::Failed) {
        sink_.reset();
        // The zero time clears any pause left over from earlier failed opens.
        nextOpen_ = {};
    }
}

} // namespace varkel::programs
