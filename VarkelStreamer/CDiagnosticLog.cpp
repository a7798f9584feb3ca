#include "CDiagnosticLog.h"

#include "Fd.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace varkel::streamer {
namespace {

std::mutex g_logLock;
std::string g_logPath;   // guarded by g_logLock; fixed once made
std::atomic<CDiagnosticLog::TraceSink> g_traceSink{nullptr};

// The trace file named by the environment, opened at the first trace line.
enum : int { kTraceUnknown, kTraceNone, kTraceOpen };
std::mutex g_traceLock;
Fd g_traceFile;   // guarded by g_traceLock
std::atomic<int> g_traceState{kTraceUnknown};

int ThreadId() noexcept
{
    return static_cast<int>(::syscall(SYS_gettid));
}

std::string FormatV(const char* format, va_list args)
{
    std::vector<char> buf(CDiagnosticLog::kMessageBuffer);
    const int n = std::vsnprintf(buf.data(), buf.size(), format, args);
    if (n < 0)
        return {};
    const size_t len = std::min(static_cast<size_t>(n), buf.size() - 1);
    return std::string(buf.data(), len);
}

std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (::localtime_r(&now, &tm) == nullptr)
        return {};
    char text[64];
    const size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    struct passwd pw{};
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Makes each missing folder of path with mode 0700; the last one must end up
// a real directory (not a link) that belongs to us.
bool MakePrivateFolder(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

std::string ProgramName()
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string name;
    if (n > 0) {
        name.assign(exe, static_cast<size_t>(n));
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
    }
    if (name.empty())
        name = program_invocation_short_name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// With g_logLock held.
bool EnsurePath()
{
    if (!g_logPath.empty())
        return true;
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const std::string home = HomeDirectory();
        if (home.empty())
            return false;
        base = home + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/VarkelStreamer";
    if (!MakePrivateFolder(folder))
        return false;
    g_logPath = folder + "/" + ProgramName() + std::to_string(::getpid()) + "_" +
                LocalTime("%Y%m%d%H%M%S") + ".log";
    return true;
}

// The only files the log and the trace write: a regular file of the user
// the process runs as, with no other name. Whatever else a path may name
// (a FIFO or device someone put there, another user's file, a second name
// of a file elsewhere) gets nothing.
bool OwnPlainFile(const struct stat& st) noexcept
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// A read-only log file is made writable again; never through a link.
void ClearReadOnly(const std::string& path)
{
    Fd probe(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!probe)
        return;
    struct stat st{};
    if (::fstat(probe.get(), &st) != 0 || !OwnPlainFile(st) || (st.st_mode & S_IWUSR) != 0)
        return;
    const std::string viaFd = "/proc/self/fd/" + std::to_string(probe.get());
    (void)::chmod(viaFd.c_str(), 0600);
}

// Opens path for appending, creating it with mode 0600, never through a
// link; the open never waits (a FIFO without a reader fails at once), and
// the file is kept only when OwnPlainFile holds.
Fd OpenForAppend(const char* path)
{
    Fd fd(::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat st{};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !OwnPlainFile(st))
        return Fd();
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Fd();
    return fd;
}

void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// With g_traceLock held: opens the file the environment names, once.
void OpenTraceFile()
{
    if (g_traceState.load(std::memory_order_relaxed) != kTraceUnknown)
        return;
    const char* path = std::getenv(CDiagnosticLog::kTraceVariable);
    if (path != nullptr && path[0] != '\0')
        g_traceFile = OpenForAppend(path);
    g_traceState.store(g_traceFile ? kTraceOpen : kTraceNone, std::memory_order_release);
}

} // namespace

void CDiagnosticLog::LogToFile(const char* format, ...) noexcept
{
    try {
        va_list args;
        va_start(args, format);
        const std::string message = FormatV(format, args);
        va_end(args);

        std::lock_guard<std::mutex> lock(g_logLock);
        if (!EnsurePath())
            return;
        ClearReadOnly(g_logPath);
        const std::string stamp = LocalTime("%Y-%m-%d %H:%M:%S");
        const Fd fd = OpenForAppend(g_logPath.c_str());
        if (!fd)
            return;
        struct stat st{};
        if (::fstat(fd.get(), &st) == 0 && static_cast<uint64_t>(st.st_size) > kSizeLimit)
            (void)::ftruncate(fd.get(), 0);
        char prefix[128];
        std::snprintf(prefix, sizeof prefix, "[%s][%d : %d]", stamp.c_str(), static_cast<int>(::getpid()),
                      ThreadId());
        WriteAll(fd.get(), prefix + message);
    } catch (...) {
        // A lost log line is not worth more than that.
    }
}

void CDiagnosticLog::TraceToDebugger(const char* format, ...) noexcept
{
    const TraceSink sink = g_traceSink.load(std::memory_order_acquire);
    if (sink == nullptr && g_traceState.load(std::memory_order_acquire) == kTraceNone)
        return;   // the common case costs one look
    try {
        if (sink == nullptr) {
            std::lock_guard<std::mutex> lock(g_traceLock);
            OpenTraceFile();
            if (!g_traceFile)
                return;
        }
        va_list args;
        va_start(args, format);
        const std::string message = FormatV(format, args);
        va_end(args);
        const int tid = ThreadId();
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "\t[%d:0x%x]", tid, static_cast<unsigned>(tid));
        const std::string line = prefix + message;
        if (sink != nullptr) {
            sink(line.c_str());
            return;
        }
        std::lock_guard<std::mutex> lock(g_traceLock);
        if (!g_traceFile)
            return;
        struct stat st{};
        if (::fstat(g_traceFile.get(), &st) == 0 && static_cast<uint64_t>(st.st_size) > kSizeLimit)
            (void)::ftruncate(g_traceFile.get(), 0);
        WriteAll(g_traceFile.get(), line);
    } catch (...) {
    }
}

void CDiagnosticLog::SetTraceSink(TraceSink sink) noexcept
{
    g_traceSink.store(sink, std::memory_order_release);
}

std::string CDiagnosticLog::CurrentPath()
{
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_logPath;
}

void CDiagnosticLog::ResetPath()
{
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_logPath.clear();
    }
    std::lock_guard<std::mutex> lock(g_traceLock);
    g_traceFile.reset();
    g_traceState.store(kTraceUnknown, std::memory_order_release);
}

} // namespace varkel::streamer
