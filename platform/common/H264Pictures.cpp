#include "H264Pictures.h"

namespace varkel::h264 {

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
    if (NalType(nal) != 6)
        return false;
    // The payload bytes with emulation prevention removed, one at a time.
    size_t at = 1;
    int zeros = 0;
    const auto next = [&](uint32_t& out) {
        while (at < nal.size()) {
            const uint8_t b = nal[at++];
            if (zeros >= 2 && b == 3) {
                zeros = 0;
                continue;
            }
            zeros = b == 0 ? zeros + 1 : 0;
            out = b;
            return true;
        }
        return false;
    };
    const auto number = [&](uint32_t& out) {
        out = 0;
        uint32_t b = 0;
        do {
            if (!next(b) || out > 0xFFFF)
                return false;
            out += b;
        } while (b == 0xFF);
        return true;
    };
    for (;;) {
        uint32_t type = 0;
        uint32_t size = 0;
        if (at + 1 >= nal.size() || (nal[at] == 0x80 && at + 1 == nal.size()))
            return false;   // the trailing bits
        if (!number(type) || !number(size))
            return false;
        if (type == 6)
            return true;
        uint32_t skipped = 0;
        for (uint32_t i = 0; i < size; ++i) {
            if (!next(skipped))
                return false;
        }
    }
}

bool KeyWait::Resume(bool key, uint32_t clockRate, uint32_t rtpTime) noexcept
{
    if (!waiting_)
        return true;
    bool over = key;
    if (!over && clockRate != 0) {
        if (!timed_) {
            timed_ = true;
            first_ = rtpTime;
        } else {
            over = rtpTime - first_ >= uint64_t{kWaitSeconds} * clockRate;
        }
    }
    if (!over && ++pictures_ > kWaitPictures)
        over = true;
    if (over)
        waiting_ = false;
    return over;
}

} // namespace varkel::h264
