/*
 * Writes PCM blocks to a file through a descriptor the sink owns.
 */
#include "RawFileSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace varkel::audio {

std::unique_ptr<RawFileSink> RawFileSink::Open(const std::string& path)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return nullptr;
    return std::unique_ptr<RawFileSink>(new RawFileSink(std::move(fd)));
}

WriteStatus RawFileSink::Write(const uint8_t* pcm, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // A write may take part of the block, so the loop goes on from done. A failure midway
        // leaves the bytes already written in the file.
        const ssize_t n = ::write(fd_.get(), pcm + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return WriteStatus::Failed;
        done += static_cast<size_t>(n);
    }
    return WriteStatus::Written;
}

} // namespace varkel::audio
