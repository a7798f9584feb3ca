// ITU-T G.711 in the common reference form: mu-law and A-law encoders (talk,
// the back channel) and their decoders (playback). Samples are 16-bit linear.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varkel::g711 {

uint8_t LinearToMuLaw(int16_t sample) noexcept;
uint8_t LinearToALaw(int16_t sample) noexcept;
int16_t MuLawToLinear(uint8_t code) noexcept;
int16_t ALawToLinear(uint8_t code) noexcept;

// Encodes bytes / 2 little-endian 16-bit samples of pcm into its first
// bytes / 2 bytes (in place: each code lands on the first byte of a sample
// already read). Returns the number of codes written.
size_t MuLawInPlace(uint8_t* pcm, size_t bytes) noexcept;
size_t ALawInPlace(uint8_t* pcm, size_t bytes) noexcept;

} // namespace varkel::g711
