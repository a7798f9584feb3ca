// Reads bit fields MSB first from a byte range, never outside it. Past the
// end it yields ones (so Exp-Golomb codes end) or zeros, as asked, and
// remembers that it ran out.
#pragma once

#include <cstddef>
#include <cstdint>

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size, bool onesPastEnd) noexcept
        : data_(data), size_(size), ones_(onesPastEnd) {}

    uint32_t Bits(unsigned count) noexcept
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < count; ++i)
            v = (v << 1) | Bit();
        return v;
    }
    uint32_t Bit() noexcept
    {
        if (pos_ >= size_ * 8) {
            overrun_ = true;
            ++pos_;
            return ones_ ? 1u : 0u;
        }
        const uint32_t b = (data_[pos_ / 8] >> (7 - pos_ % 8)) & 1u;
        ++pos_;
        return b;
    }
    // Unsigned Exp-Golomb; codes longer than 32 bits give UINT32_MAX.
    uint32_t Ue() noexcept
    {
        unsigned zeros = 0;
        while (Bit() == 0) {
            if (++zeros > 31)
                return UINT32_MAX;
        }
        if (zeros == 0)
            return 0;
        const uint64_t v = (uint64_t{1} << zeros) - 1 + Bits(zeros);
        return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
    }
    int32_t Se() noexcept
    {
        const uint32_t k = Ue();
        if (k == UINT32_MAX)
            return INT32_MIN;
        return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
    }
    void Skip(size_t bits) noexcept
    {
        pos_ += bits;
        if (pos_ > size_ * 8)
            overrun_ = true;
    }
    void AlignByte() noexcept { pos_ = (pos_ + 7) / 8 * 8; }
    size_t BytePosition() const noexcept { return pos_ / 8; }
    size_t BytesLeft() const noexcept { return pos_ / 8 >= size_ ? 0 : size_ - pos_ / 8; }
    bool Overrun() const noexcept { return overrun_; }

private:
    const uint8_t* data_;
    size_t size_;
    bool ones_;
    size_t pos_ = 0;
    bool overrun_ = false;
};
