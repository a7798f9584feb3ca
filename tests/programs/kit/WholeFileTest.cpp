// Files that show under their name only when whole: what the folder shows
// while each writer runs (watched with inotify, so that every step is seen),
// what a failure leaves, and the link rules the temporary keeps; and the
// files written in place instead (a FIFO, a file in a folder that takes no
// new files).
#include "ImageWriter.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace varkel::programs;
using varkel::programs::test::FolderNames;
using varkel::programs::test::ReadAll;
using varkel::programs::test::TempDir;

struct FolderEvent {
    uint32_t mask;
    std::string name;
};

// Every change in one folder, queued by the kernel as each call happens: read
// after a writer returns, they show each step it took.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(),
                                           IN_CREATE | IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                               IN_MOVED_FROM | IN_DELETE) < 0)
            throw std::runtime_error("inotify");
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    std::vector<FolderEvent> Events()
    {
        std::vector<FolderEvent> events;
        alignas(inotify_event) char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                events.push_back({event->mask, event->len > 0 ? std::string(event->name) : std::string()});
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int fd_;
};

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each case.
std::string NewFolder(const std::string& name)
{
    const std::string folder = TempDir() + "/whole-" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Each writer, making a new file and replacing one: the name is touched only
// by the rename of a hidden temporary in the same folder, after the
// temporary was closed; nothing else is left. The longest name (255 bytes,
// two-byte characters) still has room for its temporary.
TEST(WholeFile, EachWriterShowsTheFileUnderItsNameOnlyWhenWhole)
{
    const std::vector<uint8_t> px(BitmapStride(8) * 8, 0x40);
    const std::vector<uint8_t> data(100000, 7);
    using Write = std::function<bool(const std::string&)>;
    struct Case {
        std::string label;
        std::string name;
        bool replacing;
        Write write;
        size_t size;   // 0: not checked
    };
    const Write bmp = [&](const std::string& path) { return WriteBitmapFile(path, px.data(), 8, 8, BitmapStride(8)); };
    const Write jpeg = [&](const std::string& path) { return WriteJpegFile(path, px.data(), 8, 8, BitmapStride(8)); };
    const Write raw = [&](const std::string& path) { return WriteDataFile(path, data.data(), data.size(), {0600}); };
    std::string longest;
    for (int i = 0; i < 127; ++i)
        longest += "\xC3\xA9";
    longest += "x";
    const Case cases[] = {
        {"bmp", "a.bmp", false, bmp, 54 + BitmapStride(8) * 8},
        {"jpeg", "a.jpg", false, jpeg, 0},
        {"data", "a.bin", false, raw, data.size()},
        {"bmp-over", "a.bmp", true, bmp, 54 + BitmapStride(8) * 8},
        {"data-over", "a.bin", true, raw, data.size()},
        {"longest", longest, false, raw, data.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = NewFolder(c.label);
        const std::string path = folder + "/" + c.name;
        if (c.replacing)
            Put(path, "old");
        FolderWatch watch(folder);
        ASSERT_TRUE(c.write(path));
        const auto events = watch.Events();
        std::string temporary;
        bool closed = false;
        int renamed = 0;
        for (const FolderEvent& e : events) {
            if (e.name.empty())
                continue;   // the folder itself
            if (e.name == c.name) {
                EXPECT_EQ(e.mask, uint32_t{IN_MOVED_TO}) << "the name itself was touched before it was whole";
                EXPECT_TRUE(closed) << "renamed before the temporary was closed";
                ++renamed;
                continue;
            }
            if (temporary.empty())
                temporary = e.name;
            EXPECT_EQ(e.name, temporary);
            if ((e.mask & IN_CLOSE_WRITE) != 0)
                closed = true;
        }
        EXPECT_EQ(renamed, 1);
        ASSERT_FALSE(temporary.empty());
        EXPECT_EQ(temporary.front(), '.');
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{c.name});
        const std::string written = ReadAll(path);
        if (c.size != 0) {
            EXPECT_EQ(written.size(), c.size);
        }
        EXPECT_NE(written, "old");
    }
}

// The mode asked for is the file's, not the mode of the file it replaces.
TEST(WholeFile, TheFileHasTheModeAskedFor)
{
    const std::string folder = NewFolder("mode");
    const std::string path = folder + "/m.bin";
    Put(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const uint8_t byte = 1;
    ASSERT_TRUE(WriteDataFile(path, &byte, 1, {0600}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A file size limit the process lowers for one case: writes past it fail
// with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// A write that fails part way (the disk full, a size limit), a rename that
// fails and a link refused: the reason comes back, the temporary is gone and
// what was under the name is as it was.
TEST(WholeFile, AFailureLeavesTheOldFileAndNoTemporary)
{
    const std::vector<uint8_t> big(2 << 20, 9);
    const std::vector<uint8_t> px(BitmapStride(800) * 800, 0x40);
    struct Case {
        std::string label;
        std::function<bool(const std::string&, int*)> write;
        int error;
    };
    const Case cases[] = {
        {"data", [&](const std::string& p, int* e) { return WriteDataFile(p, big.data(), big.size(), {0600, false, e}); },
         EFBIG},
        {"bmp", [&](const std::string& p, int* e) {
             return WriteBitmapFile(p, px.data(), 800, 800, BitmapStride(800), {0600, false, e});
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = NewFolder("fail-" + c.label);
        const std::string path = folder + "/keep";
        Put(path, "old");
        int error = 0;
        bool written = true;
        {
            const FileSizeLimit limit(1 << 20);
            written = c.write(path, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadAll(path), "old");
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"keep"});
    }

    // A folder in the name's place: it cannot be written.
    const std::string folder = NewFolder("fail-rename");
    fs::create_directories(folder + "/taken/inside");
    const uint8_t byte = 1;
    int error = 0;
    EXPECT_FALSE(WriteDataFile(folder + "/taken", &byte, 1, {0600, false, &error}));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(folder + "/taken/inside"));

    // A link in the name's place, not to be followed: nothing is written.
    const std::string links = NewFolder("fail-link");
    fs::create_symlink("elsewhere", links + "/link");
    error = 0;
    EXPECT_FALSE(WriteDataFile(links + "/link", &byte, 1, {0600, false, &error}));
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(FolderNames(links), std::vector<std::string>{"link"});
    EXPECT_TRUE(fs::is_symlink(links + "/link"));
}

// A link the user's path may be is followed to its end, relative or
// absolute, dangling or not: the file it leads to is replaced, the links
// stay, and the temporary sits in the target's folder.
TEST(WholeFile, AFollowedLinkLeadsTheFileToItsTarget)
{
    const std::string folder = NewFolder("follow");
    fs::create_directories(folder + "/real");
    Put(folder + "/real/target", "old");
    fs::create_symlink("real/target", folder + "/relative");
    fs::create_symlink(folder + "/relative", folder + "/absolute");
    fs::create_symlink("real/new", folder + "/dangling");
    const uint8_t bytes[] = {'n', 'e', 'w'};
    for (const char* name : {"relative", "absolute"}) {
        SCOPED_TRACE(name);
        Put(folder + "/real/target", "old");
        ASSERT_TRUE(WriteDataFile(folder + "/" + name, bytes, 3, {0600, true}));
        EXPECT_EQ(ReadAll(folder + "/real/target"), "new");
        EXPECT_TRUE(fs::is_symlink(folder + "/" + name));
    }
    ASSERT_TRUE(WriteDataFile(folder + "/dangling", bytes, 3, {0600, true}));
    EXPECT_EQ(ReadAll(folder + "/real/new"), "new");
    EXPECT_EQ(FolderNames(folder + "/real"), (std::vector<std::string>{"new", "target"}));
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"absolute", "dangling", "real", "relative"}));

    // A loop of links ends in ELOOP.
    fs::create_symlink("loop-b", folder + "/loop-a");
    fs::create_symlink("loop-a", folder + "/loop-b");
    int error = 0;
    EXPECT_FALSE(WriteDataFile(folder + "/loop-a", bytes, 3, {0600, true, &error}));
    EXPECT_EQ(error, ELOOP);
}

// The user id of "nobody": no file here is its own.
constexpr uid_t kNobody = 65534;

// A folder under /tmp that others may pass through (the process's own
// temporary folder is 0700), removed with all in it.
class PassableFolder {
public:
    PassableFolder()
    {
        char pattern[] = "/tmp/varkel-wholefile-XXXXXX";
        if (::mkdtemp(pattern) == nullptr || ::chmod(pattern, 0711) != 0)
            throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~PassableFolder()
    {
        std::error_code ignored;
        fs::permissions(path, fs::perms::all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::directory_iterator(path, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    PassableFolder(const PassableFolder&) = delete;
    PassableFolder& operator=(const PassableFolder&) = delete;

    std::string path;
};

// Runs `body` as a plain user: as this user when it is one, else on a thread
// of its own that is nobody (the kernel keeps ids per thread; the raw calls
// change that thread only, and it ends with them). A root that cannot change
// its ids fails the test.
void AsPlainUser(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    std::thread user([&] {
        ASSERT_EQ(::syscall(SYS_setgroups, 0, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::syscall(SYS_setresgid, kNobody, kNobody, kNobody), 0) << std::strerror(errno);
        ASSERT_EQ(::syscall(SYS_setresuid, kNobody, kNobody, kNobody), 0) << std::strerror(errno);
        body();
    });
    user.join();
    // Changed ids made the process undumpable (no core, no leak check's
    // tracer); it is all root again.
    ::prctl(PR_SET_DUMPABLE, 1);
}

// A file the user may write, in a folder he may not create files in (0555):
// saved in place, keeping its inode and mode, with nothing else left in the
// folder; a link in its place is still refused unless followed, and a new
// file there still fails.
TEST(WholeFile, AWritableFileInAFolderThatTakesNoNewFilesIsSavedInPlace)
{
    const PassableFolder top;
    const std::string folder = top.path + "/shut";
    fs::create_directories(folder);
    const std::string path = folder + "/keep";
    Put(path, "old bytes, longer than the new ones");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    fs::create_symlink("keep", folder + "/link");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const std::string fresh = "new";
    const std::string followed = "through the link";
    AsPlainUser([&] {
        // The folder truly takes no new file from this user.
        errno = 0;
        EXPECT_EQ(::open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
        ASSERT_EQ(errno, EACCES);
        const auto write = [](const std::string& p, const std::string& bytes, bool follow, int* error) {
            return WriteDataFile(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 {0600, follow, error});
        };
        int error = 0;
        EXPECT_TRUE(write(path, fresh, false, &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(ReadAll(path), fresh);
        error = 0;
        EXPECT_FALSE(write(folder + "/link", "refused", false, &error));
        EXPECT_EQ(error, ELOOP);
        EXPECT_EQ(ReadAll(path), fresh);
        error = 0;
        EXPECT_FALSE(write(folder + "/new", "refused", false, &error));
        EXPECT_EQ(error, EACCES);
        EXPECT_TRUE(write(folder + "/link", followed, true, nullptr));
    });
    EXPECT_EQ(ReadAll(path), followed);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"keep", "link"}));
    EXPECT_TRUE(fs::is_symlink(folder + "/link"));
}

// SIGPIPE's default action (ending the process) for one case, whatever the
// process was started with.
class DefaultPipeSignal {
public:
    DefaultPipeSignal() : old_(std::signal(SIGPIPE, SIG_DFL)) {}
    ~DefaultPipeSignal() { std::signal(SIGPIPE, old_); }
    DefaultPipeSignal(const DefaultPipeSignal&) = delete;
    DefaultPipeSignal& operator=(const DefaultPipeSignal&) = delete;

private:
    void (*old_)(int);
};

// The read end of a FIFO, open before any writer comes (so that one opening
// without waiting finds it). With `reads`, a thread takes `keep` bytes (all
// there are, with 0) and closes the end; else nothing is read until Gather(),
// which ends the reading once the writer has returned and gives what was
// read.
class FifoReader {
public:
    FifoReader(const std::string& path, bool reads, size_t keep)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), done_(::eventfd(0, EFD_CLOEXEC))
    {
        if (fd_ < 0 || done_ < 0)
            throw std::runtime_error("fifo reader");
        if (reads)
            thread_ = std::thread([this, keep] { Read(keep); });
    }
    ~FifoReader()
    {
        Gather();
        ::close(done_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // The bytes the pipe holds.
    size_t Capacity() const { return static_cast<size_t>(::fcntl(fd_, F_GETPIPE_SZ)); }

    std::string Gather()
    {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            if (::write(done_, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
                std::abort();
            thread_.join();
        } else if (fd_ >= 0) {
            Drain();
        }
        return read_;
    }

private:
    // Until the writer closes (or the kept bytes are in), or it has returned
    // and what it left is taken.
    void Read(size_t keep)
    {
        pollfd fds[] = {{fd_, POLLIN, 0}, {done_, POLLIN, 0}};
        while (::poll(fds, 2, -1) > 0) {
            if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[65536];
                const size_t want = keep == 0 ? sizeof buffer : std::min(sizeof buffer, keep - read_.size());
                const ssize_t n = ::read(fd_, buffer, want);
                if (n > 0)
                    read_.append(buffer, static_cast<size_t>(n));
                if (n == 0 || (keep != 0 && read_.size() == keep))
                    break;
            } else if ((fds[1].revents & POLLIN) != 0) {
                Drain();
                break;
            }
        }
        ::close(fd_);
        fd_ = -1;
    }

    void Drain()
    {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            read_.append(buffer, static_cast<size_t>(n));
    }

    int fd_;
    int done_;
    std::string read_;
    std::thread thread_;
};

// A FIFO in the name's place (or at the end of a followed link) is written
// where it is and stays a FIFO: its reader gets exactly the bytes. Without a
// reader the save fails at once, as it does when the reader goes away (and
// no SIGPIPE ends the program) or takes no byte for the stall limit; a link
// not to be followed is refused.
TEST(WholeFile, AFifoIsWrittenWhereItIsAndStaysAFifo)
{
    std::string bytes(1 << 20, '\0');   // many times what a pipe holds
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    enum class Reader { None, All, QuitsEarly, Holds };
    struct Case {
        std::string label;
        std::string name;
        bool follow;
        Reader reader;
        int error;   // 0: written
        size_t got;  // bytes the reader gets (kPipeFull: what the pipe holds)
    };
    constexpr size_t kPipeFull = SIZE_MAX;
    const Case cases[] = {
        {"read", "fifo", false, Reader::All, 0, bytes.size()},
        {"followed", "link", true, Reader::All, 0, bytes.size()},
        {"no-reader", "fifo", false, Reader::None, ENXIO, 0},
        {"reader-quits", "fifo", false, Reader::QuitsEarly, EPIPE, 1000},
        {"reader-stalls", "fifo", false, Reader::Holds, ETIMEDOUT, kPipeFull},
        {"link-refused", "link", false, Reader::Holds, ELOOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = NewFolder("fifo-" + c.label);
        const std::string fifo = folder + "/fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        fs::create_symlink("fifo", folder + "/link");
        const DefaultPipeSignal pipeSignal;
        int error = 0;
        bool written = false;
        std::string got;
        size_t expected = c.got;
        {
            std::unique_ptr<FifoReader> reader;
            if (c.reader != Reader::None)
                reader = std::make_unique<FifoReader>(fifo, c.reader != Reader::Holds,
                                                      c.reader == Reader::QuitsEarly ? c.got : 0);
            if (c.got == kPipeFull)
                expected = reader->Capacity();
            written = WriteDataFile(folder + "/" + c.name, reinterpret_cast<const uint8_t*>(bytes.data()),
                                    bytes.size(), {0600, c.follow, &error});
            if (reader)
                got = reader->Gather();
        }
        EXPECT_EQ(written, c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(got.size(), expected);
        EXPECT_TRUE(got == bytes.substr(0, expected)) << "the reader got other bytes";
        sigset_t pending;
        sigpending(&pending);
        EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
        struct stat st {};
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"fifo", "link"}));
    }
}

} // namespace
