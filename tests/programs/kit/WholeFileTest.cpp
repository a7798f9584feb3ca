// Files that show under their name only when whole: what the folder shows
// while each writer runs (watched with inotify, so that every step is seen),
// what a failure leaves, and the link rules the temporary keeps.
#include "ImageWriter.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

    // A folder in the name's place: the rename fails.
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

} // namespace
