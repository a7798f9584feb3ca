/*
 * Serves bits from a small cache refilled by NextByte, so reads and skips can be mixed at one
 * shared position. ReadBits loads ahead, so the last byte may be loaded while unread bits remain.
 */
#include "CBitReader.h"

namespace varkel::streamer {

uint32_t CBitReader::NextByte() noexcept
{
    if (next_ >= size_)
        return 0xFF;
    return data_[next_++];
}

uint32_t CBitReader::ReadBits(unsigned n) noexcept
{
    if (n == 0)
        return 0;
    // A refill guarantees only 24 bits, so a 32-bit read is made as 16 and 16.
    if (n > 24) {
        if (n > 32)
            n = 32;
        const uint32_t high = ReadBits(n - 16);
        return high << 16 | ReadBits(16);
    }
    while (bitsLeft_ < 24) {
        cache_ = cache_ << 8 | NextByte();
        bitsLeft_ += 8;
    }
    bitsLeft_ -= n;
    return (cache_ >> bitsLeft_) & ((1u << n) - 1);
}

uint32_t CBitReader::ReadBit() noexcept
{
    if (bitsLeft_ == 0) {
        cache_ = NextByte();
        bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (cache_ >> bitsLeft_) & 1u;
}

void CBitReader::SkipBits(size_t n) noexcept
{
    if (n <= bitsLeft_) {
        bitsLeft_ -= static_cast<unsigned>(n);
        return;
    }
    n -= bitsLeft_;
    bitsLeft_ = 0;
    cache_ = 0;
    const size_t bytes = n / 8;
    // Comparing with what remains keeps the sum from overflowing and next_ within size_.
    next_ = bytes >= size_ - next_ ? size_ : next_ + bytes;
    const unsigned rest = static_cast<unsigned>(n % 8);
    if (rest != 0) {
        cache_ = NextByte();
        bitsLeft_ = 8 - rest;
    }
}

unsigned CBitReader::CountLeadingZeros() noexcept
{
    unsigned zeros = 0;
    // The 1 that ends the run is consumed too; past the data, the 0xFF bytes end it.
    while (zeros < 32 && ReadBit() == 0)
        ++zeros;
    return zeros;
}

uint32_t CBitReader::ReadUE() noexcept
{
    const unsigned zeros = CountLeadingZeros();
    if (zeros == 0)
        return 0;
    // For 0001101, 3 zeros give 7, plus 5 from the last three bits: 12.
    const uint64_t value = ((uint64_t{1} << zeros) - 1) + ReadBits(zeros);
    return static_cast<uint32_t>(value);
}

int32_t CBitReader::ReadSE() noexcept
{
    // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
    const uint32_t k = ReadUE();
    if ((k & 1u) != 0)
        return static_cast<int32_t>((static_cast<uint64_t>(k) + 1) / 2);
    return -static_cast<int32_t>(k / 2);
}

void CBitReader::SkipUE() noexcept
{
    SkipBits(CountLeadingZeros());
}

} // namespace varkel::streamer
