/*
 * Each encoder drops a sample's low bits, folds the sign away, finds the magnitude's segment and
 * packs sign, segment and four step bits into a byte, XORed with a mask. The decoders undo this
 * and return a value inside the step. No state passes between samples.
 */
#include "G711.h"

namespace varkel::g711 {
namespace {

constexpr int kSignBit = 0x80;
constexpr int kQuantMask = 0x0F;
constexpr int kSegShift = 4;
constexpr int kSegMask = 0x70;
constexpr int kMuLawBias = 0x84;
constexpr int kMuLawClip = 8159;   // largest 14-bit magnitude before the bias

// Index of the first end point that is not below value; 8 when none is.
int Segment(int value, const int (&ends)[8]) noexcept
{
    for (int i = 0; i < 8; ++i) {
        if (value <= ends[i])
            return i;
    }
    return 8;
}

template <uint8_t (*Encode)(int16_t) noexcept>
size_t InPlace(uint8_t* pcm, size_t bytes) noexcept
{
    // An odd last byte is ignored.
    const size_t samples = bytes / 2;
    for (size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
        pcm[i] = Encode(sample);
    }
    return samples;
}

} // namespace

uint8_t LinearToMuLaw(int16_t sample) noexcept
{
    static constexpr int kEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    int value = sample >> 2;   // 14-bit
    int mask = 0xFF;
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    if (value > kMuLawClip)
        value = kMuLawClip;
    // The bias is on the 16-bit scale, so 33 is added here. Sample 1000 gives 250 + 33 = 283,
    // segment 3, step 1: 0x31 ^ 0xFF = 0xCE.
    value += kMuLawBias >> 2;
    const int seg = Segment(value, kEnds);
    // A clipped magnitude, 8159 + 33 = 8192, lies past the last end point and takes the top code;
    // segment 8 would spill into the sign bit.
    if (seg >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((seg << kSegShift) | ((value >> (seg + 1)) & kQuantMask)) ^ mask);
}

uint8_t LinearToALaw(int16_t sample) noexcept
{
    static constexpr int kEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int value = sample >> 3;   // 13-bit
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // The extra 1 brings -4096 to 4095, still inside the last segment.
        value = -value - 1;
    }
    const int seg = Segment(value, kEnds);
    if (seg >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    // Segments 0 and 1 have the same step size, so both shift by 1.
    const int quant = seg < 2 ? (value >> 1) & kQuantMask : (value >> seg) & kQuantMask;
    return static_cast<uint8_t>(((seg << kSegShift) | quant) ^ mask);
}

int16_t MuLawToLinear(uint8_t code) noexcept
{
    const int u = ~code & 0xFF;
    // 0xCE gives 8 + 132 = 140, shifted by 3 to 1120, less the bias 988.
    int t = ((u & kQuantMask) << 3) + kMuLawBias;
    t <<= (u & kSegMask) >> kSegShift;
    return static_cast<int16_t>((u & kSignBit) ? (kMuLawBias - t) : (t - kMuLawBias));
}

int16_t ALawToLinear(uint8_t code) noexcept
{
    const int a = code ^ 0x55;
    int t = (a & kQuantMask) << 4;
    const int seg = (a & kSegMask) >> kSegShift;
    if (seg == 0) {
        t += 8;
    } else {
        // 0x100 is the leading bit that the segment implies, 8 half a step.
        t += 0x108;
        if (seg > 1)
            t <<= seg - 1;
    }
    return static_cast<int16_t>((a & kSignBit) ? t : -t);
}

size_t MuLawInPlace(uint8_t* pcm, size_t bytes) noexcept
{
    return InPlace<LinearToMuLaw>(pcm, bytes);
}

size_t ALawInPlace(uint8_t* pcm, size_t bytes) noexcept
{
    return InPlace<LinearToALaw>(pcm, bytes);
}

} // namespace varkel::g711
