#include "H264Pictures.h"

namespace varkel::h264 {
namespace {

// The bytes of a unit after its header byte, emulation prevention removed,
// one at a time.
class PayloadReader {
public:
    explicit PayloadReader(Nal nal) noexcept : nal_(nal) {}

    bool Next(uint32_t& out) noexcept
    {
        while (at_ < nal_.size()) {
            const uint8_t b = nal_[at_++];
            if (zeros_ >= 2 && b == 3) {
                zeros_ = 0;
                continue;
            }
            zeros_ = b == 0 ? zeros_ + 1 : 0;
            out = b;
            return true;
        }
        return false;
    }
    // An SEI message's type or size: bytes of 0xFF add up until one that is not.
    bool Number(uint32_t& out) noexcept
    {
        out = 0;
        uint32_t b = 0;
        do {
            if (!Next(b) || out > 0xFFFF)
                return false;
            out += b;
        } while (b == 0xFF);
        return true;
    }
    // Only the trailing bits (or nothing) are left.
    bool AtEnd() const noexcept
    {
        return at_ + 1 >= nal_.size() || (nal_[at_] == 0x80 && at_ + 1 == nal_.size());
    }

private:
    Nal nal_;
    size_t at_ = 1;
    int zeros_ = 0;
};

// ue(v) at the front of bytes; 0 when it does not fit in 16 bits or the
// bytes end first.
uint32_t LeadingUe(const uint8_t* bytes, size_t size) noexcept
{
    const size_t bits = size * 8;
    const auto bit = [&](size_t i) { return (bytes[i / 8] >> (7 - i % 8)) & 1u; };
    size_t zeros = 0;
    while (zeros < bits && bit(zeros) == 0)
        ++zeros;
    if (zeros > 16 || 2 * zeros + 1 > bits)
        return 0;
    uint32_t value = 1;
    for (size_t i = zeros + 1; i <= 2 * zeros; ++i)
        value = value << 1 | bit(i);
    return value - 1;
}

} // namespace

bool OpensPicture(Nal nal) noexcept
{
    const int type = NalType(nal);
    if (type == 9)
        return true;
    return (type == 1 || type == 5) && nal.size() > 1 && (nal[1] & 0x80) != 0;
}

bool LeadsPicture(Nal nal) noexcept
{
    const int type = NalType(nal);
    return (type >= 6 && type <= 8) || (type >= 14 && type <= 18);
}

bool HasRecoveryPoint(Nal nal) noexcept
{
    uint32_t frames = 0;
    return RecoveryPoint(nal, &frames);
}

bool RecoveryPoint(Nal nal, uint32_t* frames) noexcept
{
    *frames = 0;
    if (NalType(nal) != 6)
        return false;
    PayloadReader reader(nal);
    for (;;) {
        uint32_t type = 0;
        uint32_t size = 0;
        if (reader.AtEnd())
            return false;
        if (!reader.Number(type) || !reader.Number(size))
            return false;
        if (type == 6) {
            // recovery_frame_cnt is below 2^16: ue(v) of at most 33 bits.
            uint8_t head[5] = {};
            size_t got = 0;
            for (uint32_t b = 0; got < sizeof head && got < size && reader.Next(b); ++got)
                head[got] = static_cast<uint8_t>(b);
            *frames = LeadingUe(head, got);
            return true;
        }
        uint32_t skipped = 0;
        for (uint32_t i = 0; i < size; ++i) {
            if (!reader.Next(skipped))
                return false;
        }
    }
}

size_t Payload(Nal nal, std::span<uint8_t> out) noexcept
{
    PayloadReader reader(nal);
    size_t n = 0;
    for (uint32_t b = 0; n < out.size() && reader.Next(b); ++n)
        out[n] = static_cast<uint8_t>(b);
    return n;
}

bool KeyWait::Advance(uint32_t rtpTime) noexcept
{
    if (!timed_) {
        timed_ = true;
        newest_ = rtpTime;
        earliest_ = rtpTime;
        elapsed_ = 0;
        return false;
    }
    // Differences modulo 2^32, read as signed: a step across the wrap-around
    // is a small one.
    const auto ahead = static_cast<int32_t>(rtpTime - newest_);
    if (ahead > 0) {
        elapsed_ += static_cast<uint32_t>(ahead);
        newest_ = rtpTime;
        return true;
    }
    if (ahead < 0 && static_cast<int32_t>(rtpTime - earliest_) >= 0)
        return true;   // between pictures already seen: a B picture, no time and no count
    if (ahead < 0)
        earliest_ = rtpTime;
    return false;
}

bool KeyWait::Resume(bool key, uint32_t clockRate, uint32_t rtpTime) noexcept
{
    if (!waiting_)
        return true;
    bool over = key;
    if (!over) {
        const bool moves = clockRate != 0 && Advance(rtpTime);
        over = clockRate != 0 && elapsed_ >= uint64_t{kWaitSeconds} * clockRate;
        if (!over && !moves && ++pictures_ > kWaitPictures)
            over = true;
    }
    if (over)
        waiting_ = false;
    return over;
}

} // namespace varkel::h264
