#include "CMultipartReader.h"

#include "Text.h"

#include <charconv>
#include <new>

namespace varkel::streamer {

CMultipartReader::Error CMultipartReader::ParseHeader(std::string_view header, size_t* contentLength)
{
    bool found = false;
    Error error = Error::None;
    size_t length = 0;
    while (!header.empty()) {
        const size_t end = header.find_first_of("\r\n");
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        if (!text::EqualsNoCase(text::Trim(line.substr(0, colon)), "Content-Length"))
            continue;
        found = true;
        const std::string_view value = text::Trim(line.substr(colon + 1));
        uint64_t n = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || n > kMaxPartLength) {
            error = Error::BadLength;   // a later valid line does not excuse this one
            continue;
        }
        length = static_cast<size_t>(n);
    }
    if (!found)
        return Error::NoLength;
    if (error != Error::None)
        return error;
    *contentLength = length;
    return Error::None;
}

// Parses a header from pending_ when a whole one is there. False on failure;
// true when a header was taken or more bytes are needed.
bool CMultipartReader::TakeHeader()
{
    // Junk is counted from the end of the last part whatever the reads, so
    // a reply that is not the stream (a page, another boundary) ends here.
    const size_t boundary = pending_.find(kBoundary);
    if (boundary == std::string::npos) {
        // The last bytes may still begin a boundary; they are not junk yet.
        if (discarded_ + pending_.size() > kMaxPreamble + kBoundary.size() - 1)
            return Fail(Error::NoBoundary);
        return true;
    }
    if (discarded_ + boundary > kMaxPreamble)
        return Fail(Error::NoBoundary);
    const size_t blank = pending_.find("\r\n\r\n", boundary + kBoundary.size());
    if (blank == std::string::npos) {
        // Up to three bytes of a blank line may be here already.
        if (pending_.size() - boundary > kMaxHeaderLength + 3)
            return Fail(Error::HeaderTooLong);
        return true;
    }
    if (blank - boundary > kMaxHeaderLength)
        return Fail(Error::HeaderTooLong);
    size_t length = 0;
    const std::string_view header =
        std::string_view(pending_).substr(boundary + kBoundary.size(), blank - boundary - kBoundary.size());
    if (const Error e = ParseHeader(header, &length); e != Error::None)
        return Fail(e);
    try {
        part_.clear();
        part_.reserve(length);
    } catch (const std::bad_alloc&) {
        return Fail(Error::OutOfMemory);
    }
    wanted_ = length;
    pending_.erase(0, blank + 4);
    discarded_ = 0;
    state_ = State::Body;
    return true;
}

bool CMultipartReader::Feed(const char* data, size_t len)
{
    if (error_ != Error::None)
        return false;
    for (;;) {
        if (state_ == State::Body) {
            const size_t take = std::min(len, wanted_ - part_.size());
            part_.insert(part_.end(), data, data + take);
            data += take;
            len -= take;
            if (part_.size() < wanted_)
                return true;   // everything given was taken
        } else {
            if (len != 0) {
                try {
                    pending_.append(data, len);
                } catch (const std::bad_alloc&) {
                    return Fail(Error::OutOfMemory);
                }
                len = 0;
            }
            if (!TakeHeader())
                return false;
            if (state_ == State::Header) {
                // No whole header yet: keep only what may still begin a boundary.
                if (pending_.find(kBoundary) == std::string::npos && pending_.size() >= kBoundary.size()) {
                    const size_t dropped = pending_.size() - (kBoundary.size() - 1);
                    pending_.erase(0, dropped);
                    discarded_ += dropped;
                }
                return true;
            }
            // Bytes that came with the header belong to the body; the rest
            // stays for the next part.
            const size_t take = std::min(pending_.size(), wanted_);
            part_.insert(part_.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
            pending_.erase(0, take);
            if (part_.size() < wanted_)
                continue;   // pending_ is empty; the body goes on with the caller's bytes
        }
        std::vector<uint8_t> done;
        done.swap(part_);
        state_ = State::Header;
        wanted_ = 0;
        if (!done.empty() && !sink_(std::move(done)))
            return Fail(Error::Refused);
    }
}

} // namespace varkel::streamer
