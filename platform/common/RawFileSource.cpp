/*
 * Reads fixed-size blocks from a regular file and fills up the last one.
 */
#include "RawFileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varkel::audio {

std::unique_ptr<RawFileSource> RawFileSource::Open(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the type check below could
    // refuse it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // A FIFO or device could block a read past any stop.
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return std::unique_ptr<RawFileSource>(new RawFileSource(std::move(fd)));
}

ReadStatus RawFileSource::Read(uint8_t* block, size_t size, int /*wakeFd*/)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_.get(), block + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got == 0)
        return ReadStatus::End;
    // A short tail is completed with silence: 100 bytes left for a 320-byte block get 220 zeros,
    // and the next call returns End.
    std::memset(block + got, 0, size - got);
    return ReadStatus::Block;
}

} // namespace varkel::audio
