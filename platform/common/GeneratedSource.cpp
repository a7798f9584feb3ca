/*
 * Fills the caller's block with interleaved little-endian 16-bit sine samples, the same value on
 * each channel. The running frame count carries the phase from one Read to the next, so blocks
 * join without a jump.
 */
#include "GeneratedSource.h"

#include <cmath>
#include <numbers>

namespace varkel::audio {

GeneratedSource::GeneratedSource(PcmFormat format, double frequencyHz, int16_t amplitude)
    : format_(format),
      step_(format.rate ? 2 * std::numbers::pi * frequencyHz / format.rate : 0),
      amplitude_(amplitude < 0 ? 0 : amplitude)
{
}

ReadStatus GeneratedSource::Read(uint8_t* block, size_t size, int /*wakeFd*/)
{
    const size_t frameBytes = size_t{format_.channels} * 2;
    size_t at = 0;
    // With zero channels at would never advance, hence the first check; the whole block is then
    // zeroed below.
    for (; frameBytes != 0 && at + frameBytes <= size; ++frame_) {
        const auto v = static_cast<int16_t>(std::lround(amplitude_ * std::sin(step_ * static_cast<double>(frame_))));
        const auto u = static_cast<uint16_t>(v);
        for (uint32_t c = 0; c < format_.channels; ++c) {
            block[at++] = static_cast<uint8_t>(u & 0xFF);
            block[at++] = static_cast<uint8_t>(u >> 8);
        }
    }
    for (; at < size; ++at)
        block[at] = 0;
    return ReadStatus::Block;
}

} // namespace varkel::audio
