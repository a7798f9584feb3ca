#include "WholeFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varkel::programs {
namespace {

// The kernel's own limit on the links in one path.
constexpr int kMaxLinks = 40;
// Names taken by others in a row before giving up.
constexpr int kNameTries = 64;
// "." before the name, "." and eight hex digits after it.
constexpr size_t kTemporaryExtra = 10;
// How long a reader (of a FIFO, a device) may take no byte before the save
// fails: the programs save on their window's thread.
constexpr int kStallLimitMs = 5000;

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The folder part of a path, with its slash; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names: itself, or with `followLink` the end of the chain
// of links in its place (a dangling link's target is created, as opening
// through it would); its type goes to `type`, 0 when there is none yet. A
// link refused is ELOOP.
bool ResolveTarget(const std::string& path, bool followLink, std::string& target, mode_t& type, int& error)
{
    target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            type = 0;
            if (errno == ENOENT)
                return true;
            error = errno;
            return false;
        }
        type = st.st_mode & S_IFMT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (!followLink) {
            error = ELOOP;
            return false;
        }
        std::vector<char> link(PATH_MAX);
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string to(link.data(), static_cast<size_t>(length));
        target = !to.empty() && to.front() == '/' ? to : FolderOf(target) + to;
    }
    error = ELOOP;
    return false;
}

// The name cut to `room` bytes, never inside a UTF-8 character.
std::string CutName(const std::string& name, size_t room)
{
    if (name.size() <= room)
        return name;
    size_t length = room;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

// A temporary beside `target`, hidden, made new (never a file or link that
// was there) with the file's mode; its path goes to `temporary`.
int CreateTemporary(const std::string& target, unsigned mode, std::string& temporary)
{
    const std::string folder = FolderOf(target);
    const std::string stem = folder + '.' + CutName(target.substr(folder.size()), NAME_MAX - kTemporaryExtra) + '.';
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        // O_EXCL keeps the name unique; the random part only makes a clash rare.
        uint32_t noise = 0;
        if (::getrandom(&noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise))
            noise = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    static_cast<uint32_t>(attempt);
        char suffix[9] = {};
        std::snprintf(suffix, sizeof suffix, "%08x", noise);
        temporary = stem + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// SIGPIPE held back from this thread while it writes to a reader that may
// have gone: the write fails with EPIPE instead of the signal ending the
// program. One the write raised is taken away; one that was pending before
// stays; the write's errno is kept.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld()
    {
        const int error = errno;
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        errno = error;
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool wasPending_ = false;
};

// The descriptor of a file that is not a regular one (a FIFO, a device),
// opened non-blocking, under a stream.
int CookieFd(void* cookie)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

// The stream's writes to such a file: each waits for room at most
// kStallLimitMs (ETIMEDOUT after). Fewer bytes than asked for mark the
// stream failed, errno the reason.
ssize_t WriteUnlessStalled(void* cookie, const char* data, size_t size)
{
    const int fd = CookieFd(cookie);
    const PipeSignalHeld held;
    size_t done = 0;
    while (done < size) {
        pollfd room{fd, POLLOUT, 0};
        const int ready = ::poll(&room, 1, kStallLimitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            errno = ETIMEDOUT;
        if (ready <= 0)
            break;
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            errno = EIO;
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return static_cast<ssize_t>(done);
}

int CloseCookieFd(void* cookie)
{
    return ::close(CookieFd(cookie));
}

// A stream on the file at `target` as it is: truncated if regular, never
// created, never through a link in its place. Opened non-blocking, a FIFO
// without a reader fails at once (ENXIO) instead of waiting for one; a
// regular file is then written as any other, the rest through
// WriteUnlessStalled.
File OpenInPlace(const std::string& target, int& error)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st {};
    const int flags = ::fstat(fd, &st) == 0 ? ::fcntl(fd, F_GETFL) : -1;
    File file;
    if (flags >= 0 && S_ISREG(st.st_mode)) {
        if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
            file.reset(::fdopen(fd, "wb"));
    } else if (flags >= 0) {
        file.reset(::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "wb",
                                 {nullptr, WriteUnlessStalled, nullptr, CloseCookieFd}));
    }
    if (!file) {
        error = errno;
        ::close(fd);
    }
    return file;
}

// Lets `fill` write the stream and closes it; false with the reason in
// `error` (EIO when none was set) when either failed.
bool FillAndClose(File file, const std::function<bool(std::FILE*)>& fill, int& error)
{
    errno = 0;
    bool ok = fill(file.get());
    error = ok ? 0 : errno;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok && error == 0)
        error = EIO;
    return ok;
}

bool WriteInPlace(const std::string& target, const FileOptions& options,
                  const std::function<bool(std::FILE*)>& fill)
{
    int error = 0;
    File file = OpenInPlace(target, error);
    if (!file || !FillAndClose(std::move(file), fill, error))
        return options.Fail(error);
    return true;
}

} // namespace

bool WriteWholeFile(const std::string& path, const FileOptions& options, const std::function<bool(std::FILE*)>& fill)
{
    std::string target;
    mode_t type = 0;
    int error = 0;
    if (!ResolveTarget(path, options.followLink, target, type, error))
        return options.Fail(error);
    // A FIFO or a device renamed over would be a regular file in its place,
    // its reader never getting the bytes.
    if (type != 0 && !S_ISREG(type))
        return WriteInPlace(target, options, fill);
    std::string temporary;
    const int fd = CreateTemporary(target, options.mode, temporary);
    if (fd < 0) {
        // A file the user may write, in a folder he may not create files in,
        // is still saved, as it was before files were made whole.
        if (type != 0 && (errno == EACCES || errno == EROFS))
            return WriteInPlace(target, options, fill);
        return options.Fail(errno);
    }
    File file(::fdopen(fd, "wb"));
    bool ok = file != nullptr;
    if (!ok) {
        error = errno;
        ::close(fd);
    } else {
        ok = FillAndClose(std::move(file), fill, error);
    }
    // A link put in the name's place meanwhile is replaced, never written
    // through.
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        options.Fail(error != 0 ? error : EIO);
    }
    return ok;
}

} // namespace varkel::programs
