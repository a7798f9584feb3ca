// One camera's push to the trigger-image server: a file name beginning with
// "Cap" and ending in ".yuv" or ".jpg", then the image, then the close. Reads
// what has arrived without ever blocking, so one server serves many pushes at
// once, and builds the connection's TRIGGER_IMAGE_RECORD.
#pragma once

#include "Fd.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CTriggerConnection {
public:
    // Until a name is found the stream is judged in whole chunks of this size.
    static constexpr size_t kChunkSize = 1024;

    enum class Step {
        More,   // keep the connection
        Done,   // the push has ended; TakeRecord gives its image, if any
        Drop,   // the image is lost (over the size limit)
    };

    // peer: the sender; the record's time is the PC's local time now.
    CTriggerConnection(varkel::Fd socket, const sockaddr_in& peer, size_t maxImageBytes);
    CTriggerConnection(const CTriggerConnection&) = delete;
    CTriggerConnection& operator=(const CTriggerConnection&) = delete;

    int Fd() const noexcept { return socket_.get(); }
    // One non-blocking read of what is pending, and what it means. The
    // record's buffer may grow to `allowance` bytes; a push that needs more
    // is dropped.
    Step OnReadable(size_t allowance);
    // Image bytes received so far.
    size_t DataLength() const noexcept { return dataLength_; }
    // Bytes the record's buffer holds allocated (data, header, spare room).
    size_t HeldBytes() const noexcept { return record_.capacity(); }
    // Monotonic ms of the accept or of the last byte received.
    int64_t LastActivityMs() const noexcept { return lastActivityMs_; }
    // After Done: the whole record (header, then the data); empty when the
    // push carried no data.
    std::vector<uint8_t> TakeRecord();

private:
    Step ReadNameChunk(size_t allowance);
    Step ReadData(size_t allowance);
    // A complete (or final) name-stage chunk: name and first data bytes.
    bool JudgeChunk(size_t allowance);
    bool Append(const uint8_t* data, size_t len, size_t allowance);
    // Makes the record hold at least need bytes, growing it geometrically
    // but never past cap bytes allocated. False when need > cap.
    bool Grow(size_t need, size_t cap);

    varkel::Fd socket_;
    const size_t maxImage_;
    int64_t lastActivityMs_ = 0;
    std::vector<uint8_t> record_;   // header room, then the data
    size_t dataLength_ = 0;
    bool named_ = false;
    uint8_t chunk_[kChunkSize] = {};
    size_t chunkHave_ = 0;
};
