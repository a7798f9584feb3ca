// Splits a camera's multipart reply body into its parts as the bytes arrive,
// whatever the read boundaries: "--myboundary", header lines up to a blank
// line (names compared without case), then exactly Content-Length bytes.
// Bytes after a part are kept for the next one. Every length from the camera
// is checked before it is used; a malformed or oversized part ends the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varkel::streamer {

class CMultipartReader {
public:
    static constexpr std::string_view kBoundary = "--myboundary";
    static constexpr size_t kMaxPartLength = 16u * 1024 * 1024;
    static constexpr size_t kMaxHeaderLength = 8 * 1024;    // boundary to blank line
    static constexpr size_t kMaxPreamble = 64 * 1024;       // bytes between a part and the next boundary

    enum class Error {
        None,
        NoBoundary,       // too many bytes without a boundary
        HeaderTooLong,    // no blank line within kMaxHeaderLength
        NoLength,         // a part header without Content-Length
        BadLength,        // negative, not a number, or above kMaxPartLength
        OutOfMemory,
        Refused,          // the part callback asked to stop
    };

    // Receives each complete part; false stops the reading.
    using PartSink = std::function<bool(std::vector<uint8_t>&& part)>;

    explicit CMultipartReader(PartSink sink) : sink_(std::move(sink)) {}

    // Takes the next bytes of the body. False once the stream cannot go on
    // (see LastError); later calls keep returning false. How the bytes are
    // split into calls changes nothing of the result.
    bool Feed(const char* data, size_t len);
    Error LastError() const noexcept { return error_; }

    // Reads the Content-Length of a part header (the text between the boundary
    // line and the blank line). The last Content-Length line counts.
    static Error ParseHeader(std::string_view header, size_t* contentLength);

private:
    enum class State { Header, Body };

    bool Fail(Error e) noexcept
    {
        error_ = e;
        return false;
    }
    bool TakeHeader();

    PartSink sink_;
    State state_ = State::Header;
    Error error_ = Error::None;
    std::string pending_;          // unparsed bytes while looking for a header
    size_t discarded_ = 0;         // bytes dropped from pending_ since the last part
    std::vector<uint8_t> part_;    // the body being filled
    size_t wanted_ = 0;
};

} // namespace varkel::streamer
