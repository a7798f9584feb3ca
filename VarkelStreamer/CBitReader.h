// Reads an H.264 RBSP most significant bit first, with Exp-Golomb codes.
// Bytes at or past the end read as 0xFF, so reading never leaves the data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varkel::streamer {

class CBitReader {
public:
    CBitReader(const uint8_t* data, size_t size) noexcept : data_(data), size_(data != nullptr ? size : 0) {}

    uint32_t ReadBits(unsigned n) noexcept;   // 1..32 bits
    uint32_t ReadBit() noexcept;
    void SkipBits(size_t n) noexcept;
    uint32_t ReadUE() noexcept;
    int32_t ReadSE() noexcept;
    void SkipUE() noexcept;
    // True once every byte of the data has been loaded.
    bool Exhausted() const noexcept { return next_ >= size_; }

private:
    uint32_t NextByte() noexcept;
    unsigned CountLeadingZeros() noexcept;

    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;        // index of the next byte to load
    uint32_t cache_ = 0;     // unread bits are its low bitsLeft_ bits
    unsigned bitsLeft_ = 0;
};

} // namespace varkel::streamer
