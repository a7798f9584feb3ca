#include "WholeFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <fcntl.h>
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
// through it would). A link refused is ELOOP.
bool ResolveTarget(const std::string& path, bool followLink, std::string& target, int& error)
{
    target = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return true;
            error = errno;
            return false;
        }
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

} // namespace

bool WriteWholeFile(const std::string& path, const FileOptions& options, const std::function<bool(std::FILE*)>& fill)
{
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, options.followLink, target, error))
        return options.Fail(error);
    std::string temporary;
    const int fd = CreateTemporary(target, options.mode, temporary);
    if (fd < 0)
        return options.Fail(errno);
    File file(::fdopen(fd, "wb"));
    bool ok = file != nullptr;
    if (!ok) {
        error = errno;
        ::close(fd);
    } else {
        errno = 0;
        ok = fill(file.get());
        error = ok ? 0 : errno;
        if (std::fclose(file.release()) != 0 && ok) {
            ok = false;
            error = errno;
        }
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
