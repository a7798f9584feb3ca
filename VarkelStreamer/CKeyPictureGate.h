// The frame thread's gate for video delivered as received. It marks the
// record that holds the first slice of each picture (and whether a decoder
// can start there), so the delivered queue can drop up to the next key
// picture; and after the raw queue dropped pictures it lets nothing through
// until a key picture (or the bounded wait of h264::KeyWait ends), each
// picture whole or not at all. While it waits,
// the records in front of a picture's first slice (parameter sets, SEI,
// delimiter) are held until that slice tells what the picture is.
#pragma once

#include "H264Pictures.h"
#include "StreamFrame.h"

#include <cstdint>
#include <vector>

namespace varkel::streamer {

class CKeyPictureGate {
public:
    // Takes the next record the source pushed and appends to `out`, in
    // order, the records to deliver now; the others are freed.
    void Pass(FramePtr frame, std::vector<FramePtr>& out);
    // Pictures were dropped before the next record: from the next picture on
    // only a key picture opens the way. cut: the current one lost its rest.
    void Resync(bool cut) noexcept;
    // Forgets everything (a new connection).
    void Reset() noexcept;
    // Pictures left out while waiting for a key picture.
    uint64_t Skipped() const noexcept { return skipped_; }

private:
    uint64_t unit_ = 0;               // the picture being passed
    std::vector<FramePtr> pending_;   // its records before its first slice, while waiting
    bool decided_ = false;            // its first slice came
    bool skipping_ = false;           // it is left out
    bool config_ = false;             // it carries an SPS
    bool recovery_ = false;           // it carries a recovery point
    h264::KeyWait wait_;
    uint64_t skipped_ = 0;
};

} // namespace varkel::streamer
