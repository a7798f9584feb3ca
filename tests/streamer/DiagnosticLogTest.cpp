// The diagnostic log and the trace file: where they go, their line form, the
// size reset, the read-only repair, and what they refuse to write to.
#include "CDiagnosticLog.h"
#include "ChildProcess.h"
#include "Fd.h"
#include "Prerequisites.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace varkel::streamer::test {
namespace {

using varkel::test::ChildProcess;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DiagnosticLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/varkel-log-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const char* old = std::getenv("XDG_STATE_HOME");
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
        CDiagnosticLog::ResetPath();
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("XDG_STATE_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        CDiagnosticLog::ResetPath();
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::optional<std::string> saved_;
};

TEST_F(DiagnosticLog, LinesGoToAPrivateFileNamedAfterTheProcess)
{
    EXPECT_EQ(CDiagnosticLog::CurrentPath(), "");
    CDiagnosticLog::LogToFile("Error decode frame type : %d, frame size : %d, handle : 0x%08x\n", 5, 1234,
                              0xDEADBEEFu);
    CDiagnosticLog::LogToFile("second\n");
    const std::string path = CDiagnosticLog::CurrentPath();
    const std::string folder = dir_ + "/state/VarkelStreamer/";
    ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
    const std::string name = path.substr(folder.size());
    const std::string stem = "streamer_tests" + std::to_string(::getpid()) + "_";
    ASSERT_EQ(name.rfind(stem, 0), 0u) << name;
    const std::string stamp = name.substr(stem.size());
    ASSERT_EQ(stamp.size(), 14u + 4) << name;
    EXPECT_TRUE(std::all_of(stamp.begin(), stamp.begin() + 14, [](char ch) { return ch >= '0' && ch <= '9'; }));
    EXPECT_EQ(stamp.substr(14), ".log");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string text = ReadFile(path);
    // "[YYYY-mm-dd HH:MM:SS][pid : tid]" then the message, for each line.
    const std::string first = text.substr(0, text.find('\n') + 1);
    ASSERT_GE(first.size(), 22u);
    EXPECT_EQ(first[0], '[');
    EXPECT_EQ(first[5], '-');
    EXPECT_EQ(first[11], ' ');
    EXPECT_EQ(first[20], ']');
    const std::string ids = "[" + std::to_string(::getpid()) + " : ";
    EXPECT_EQ(first.compare(21, ids.size(), ids), 0) << first;
    const size_t close = first.find(']', 21);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(first.substr(close + 1), "Error decode frame type : 5, frame size : 1234, handle : 0xdeadbeef\n");
    EXPECT_EQ(text.substr(text.size() - 8), "]second\n");
}

TEST_F(DiagnosticLog, AFilePastTheLimitStartsAfresh)
{
    CDiagnosticLog::LogToFile("first\n");
    const std::string path = CDiagnosticLog::CurrentPath();
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(CDiagnosticLog::kSizeLimit)), 0);   // sparse
    CDiagnosticLog::LogToFile("at the limit\n");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_GT(static_cast<uint64_t>(st.st_size), CDiagnosticLog::kSizeLimit);   // not yet past it before the line
    CDiagnosticLog::LogToFile("alone\n");
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("]alone\n"), std::string::npos);
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_EQ(text.find("at the limit"), std::string::npos);
    EXPECT_EQ(text.front(), '[');
}

TEST_F(DiagnosticLog, AReadOnlyFileIsMadeWritableButALinkIsNeverFollowed)
{
    CDiagnosticLog::LogToFile("one\n");
    const std::string path = CDiagnosticLog::CurrentPath();
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    CDiagnosticLog::LogToFile("two\n");
    EXPECT_NE(ReadFile(path).find("]two\n"), std::string::npos);

    // A link put in place of the log file is neither written through nor changed.
    const std::string target = dir_ + "/target";
    { std::ofstream(target) << "keep"; }
    ASSERT_EQ(::chmod(target.c_str(), 0400), 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    CDiagnosticLog::LogToFile("three\n");
    EXPECT_EQ(ReadFile(target), "keep");
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
}

TEST_F(DiagnosticLog, LongMessagesAreCut)
{
    const std::string big(200000, 'x');
    CDiagnosticLog::LogToFile("%s", big.c_str());
    const std::string text = ReadFile(CDiagnosticLog::CurrentPath());
    const size_t prefix = text.find(']', text.find(']') + 1) + 1;
    EXPECT_EQ(text.size() - prefix, CDiagnosticLog::kMessageBuffer - 1);
}

// What a test puts where the log or the trace is to go: only the user's own
// plain file may get lines.
enum class PlantedKind { kNewFile, kOwnFile, kLink, kFifo, kFifoWithReader, kDirectory, kOthersFile, kSecondName };

// The read end of a FIFO put where a file is expected, open from the start
// or not. A writer that waits in open() for a reader (no open of the library
// may) is let go after kHang, so that the test fails instead of hanging.
class FifoEnd {
public:
    static constexpr std::chrono::seconds kHang{20};

    FifoEnd(std::string path, bool readerNow) : path_(std::move(path))
    {
        if (readerNow)
            reader_.reset(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        else
            watch_ = std::thread([this] { Watch(); });
    }
    ~FifoEnd() { (void)Finish(); }
    FifoEnd(const FifoEnd&) = delete;
    FifoEnd& operator=(const FifoEnd&) = delete;

    bool Open() const { return watch_.joinable() || reader_; }
    // Ends the watch; what writers sent, and whether one had to be let go.
    std::string Finish(bool* waited = nullptr)
    {
        {
            std::lock_guard<std::mutex> lock(mu_);
            done_ = true;
        }
        cv_.notify_all();
        if (watch_.joinable())
            watch_.join();
        std::string got;
        char buf[4096];
        ssize_t n = 0;
        while (reader_ && (n = ::read(reader_.get(), buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        if (waited != nullptr)
            *waited = waited_;
        return got;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mu_);
        if (cv_.wait_for(lock, kHang, [this] { return done_; }))
            return;
        waited_ = true;
        reader_.reset(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }

    const std::string path_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool done_ = false;
    bool waited_ = false;
    Fd reader_;
    std::thread watch_;
};

struct PlantedCase {
    const char* name;
    PlantedKind kind;
};

const PlantedCase kRefused[] = {
    {"a link", PlantedKind::kLink},
    {"a FIFO without a reader", PlantedKind::kFifo},
    {"a FIFO with a reader", PlantedKind::kFifoWithReader},
    {"a directory", PlantedKind::kDirectory},
    {"another user's file", PlantedKind::kOthersFile},
    {"a second name of the user's file", PlantedKind::kSecondName},
};

constexpr uid_t kNobody = 65534;

// Puts `kind` at path (its link target or first name in `dir`).
class Planted {
public:
    Planted(PlantedKind kind, const std::string& path, const std::string& dir)
        : kind_(kind), path_(path), other_(dir + "/elsewhere.txt")
    {
        switch (kind) {
        case PlantedKind::kNewFile:
            break;
        case PlantedKind::kOwnFile:
            Write(path_, "before\n", 0644);
            break;
        case PlantedKind::kLink:
            ok_ = ::symlink(other_.c_str(), path_.c_str()) == 0;
            break;
        case PlantedKind::kFifo:
        case PlantedKind::kFifoWithReader:
            ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
            if (ok_)
                fifo_ = std::make_unique<FifoEnd>(path_, kind == PlantedKind::kFifoWithReader);
            ok_ = ok_ && fifo_->Open();
            break;
        case PlantedKind::kDirectory:
            ok_ = ::mkdir(path_.c_str(), 0700) == 0;
            break;
        case PlantedKind::kOthersFile:
            // Planted by someone else, open to all.
            Write(path_, "theirs\n", 0666);
            ok_ = ok_ && ::chown(path_.c_str(), kNobody, kNobody) == 0 && ::chmod(path_.c_str(), 0666) == 0;
            break;
        case PlantedKind::kSecondName:
            Write(other_, "mine\n", 0600);
            ok_ = ok_ && ::link(other_.c_str(), path_.c_str()) == 0;
            break;
        }
    }
    ~Planted()
    {
        fifo_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::remove(other_, ignored);
    }
    bool Ok() const { return ok_; }
    // A file of the user's own: what it holds.
    std::string Text() const { return ReadFile(path_); }
    // Refused kinds: what reached them or changed, empty when nothing did;
    // a FIFO's writer must not have waited for a reader.
    std::string Touched()
    {
        struct stat st{};
        switch (kind_) {
        case PlantedKind::kLink:
            return std::filesystem::exists(other_) ? "the link's target was made" : "";
        case PlantedKind::kFifo:
        case PlantedKind::kFifoWithReader: {
            bool waited = false;
            const std::string got = fifo_->Finish(&waited);
            return waited ? "a writer waited for a reader" : got;
        }
        case PlantedKind::kDirectory:
            return std::filesystem::is_empty(path_) ? "" : "written into the directory";
        case PlantedKind::kOthersFile:
            if (::stat(path_.c_str(), &st) != 0 || st.st_uid != kNobody || (st.st_mode & 0777) != 0666)
                return "the file was changed";
            return ReadFile(path_) == "theirs\n" ? "" : ReadFile(path_);
        case PlantedKind::kSecondName:
            return ReadFile(other_) == "mine\n" ? "" : ReadFile(other_);
        default:
            return "not a refused kind";
        }
    }

private:
    void Write(const std::string& path, const std::string& text, mode_t mode)
    {
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        ok_ = fd && ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fchmod(fd.get(), mode) == 0;
    }

    const PlantedKind kind_;
    const std::string path_;
    const std::string other_;
    bool ok_ = true;
    std::unique_ptr<FifoEnd> fifo_;
};

// Runs check for each refused kind with the paths forgotten; false when
// one could not be made (another user's file takes root: chown to nobody).
bool EachRefused(const std::function<void(const PlantedCase&)>& check)
{
    bool all = true;
    for (const PlantedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        if (c.kind == PlantedKind::kOthersFile && ::geteuid() != 0) {
            all = false;
            continue;
        }
        CDiagnosticLog::ResetPath();
        check(c);
    }
    return all;
}

// A stream whose caller takes nothing for a while drops its two oldest
// entries; true when every push went through and the caller then gets the
// newest 51 entries in order. The stream's handle as traces print it.
bool RunDroppingStream(uint32_t* handle)
{
    FakeStream s;
    *handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<CStreamCtrl*>(&s)));
    if (!s.Start())
        return false;
    for (int i = 0; i < 53; ++i) {
        const uint8_t tag = static_cast<uint8_t>(i);
        s.PushFrame(kFramePcmu, {ByteSpan(&tag, 1)});
        if (!WaitUntil([&] { return s.Settled(); }))
            return false;
    }
    for (int i = 2; i < 53; ++i) {
        uint8_t got = 0;
        uint32_t size = 1;
        if (s.GetFrameData(nullptr, &size, &got, nullptr, nullptr, nullptr) != STREAM_OK || got != i)
            return false;
    }
    return true;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Trace lines reach a user only through the file the environment names, and
// only when it is the user's own plain file; each drop line names its
// stream. Whatever else is planted under the name gets nothing, and no
// stream waits for it.
TEST_F(DiagnosticLog, TraceLinesGoOnlyToTheUsersOwnFile)
{
    const std::string file = dir_ + "/trace.txt";
    const struct {
        const char* name;
        std::optional<std::string> variable;
    } unnamed[] = {{"unset", std::nullopt}, {"empty", std::string()}};
    for (const auto& c : unnamed) {
        SCOPED_TRACE(c.name);
        if (c.variable)
            ::setenv(CDiagnosticLog::kTraceVariable, c.variable->c_str(), 1);
        else
            ::unsetenv(CDiagnosticLog::kTraceVariable);
        CDiagnosticLog::ResetPath();
        uint32_t handle = 0;
        EXPECT_TRUE(RunDroppingStream(&handle));
        EXPECT_FALSE(std::filesystem::exists(file));
    }

    ::setenv(CDiagnosticLog::kTraceVariable, file.c_str(), 1);
    const struct {
        const char* name;
        PlantedKind kind;
        const char* before;   // what the file held
        mode_t mode;
    } written[] = {
        {"a new file", PlantedKind::kNewFile, "", 0600},
        {"a file of the user", PlantedKind::kOwnFile, "before\n", 0644},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.name);
        CDiagnosticLog::ResetPath();
        Planted target(c.kind, file, dir_);
        ASSERT_TRUE(target.Ok());
        uint32_t handle = 0;
        EXPECT_TRUE(RunDroppingStream(&handle));
        const std::string text = target.Text();
        char dropped[128];
        std::snprintf(dropped, sizeof dropped, "]Dropped result pictures : 0, in all : 0, handle : 0x%08x\n", handle);
        EXPECT_EQ(text.rfind(c.before, 0), 0u) << text;
        EXPECT_EQ(Occurrences(text, "]Full result info\n"), 2u) << text;
        EXPECT_EQ(Occurrences(text, dropped), 2u) << text;
        EXPECT_EQ(Occurrences(text, "\n"), Occurrences(c.before, "\n") + 4) << text;
        EXPECT_EQ(text.compare(std::strlen(c.before), 2, "\t["), 0) << text;
        struct stat st{};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }

    const bool all = EachRefused([&](const PlantedCase& c) {
        Planted target(c.kind, file, dir_);
        ASSERT_TRUE(target.Ok());
        uint32_t handle = 0;
        EXPECT_TRUE(RunDroppingStream(&handle)) << "the stream waited";
        EXPECT_EQ(target.Touched(), "");
    });
    ::unsetenv(CDiagnosticLog::kTraceVariable);
    CDiagnosticLog::ResetPath();
    if (!all)
        VARKEL_GTEST_MISSING("root, to make a file of another user");
}

// The log file's name is the library's own, in a folder of the user's; but
// whatever is put there in its place gets nothing, and logging never waits.
TEST_F(DiagnosticLog, ALogFileReplacedByAnythingElseGetsNothing)
{
    const bool all = EachRefused([&](const PlantedCase& c) {
        CDiagnosticLog::LogToFile("mine\n");
        const std::string path = CDiagnosticLog::CurrentPath();
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(::unlink(path.c_str()), 0);
        Planted target(c.kind, path, dir_);
        ASSERT_TRUE(target.Ok());
        CDiagnosticLog::LogToFile("planted\n");
        EXPECT_EQ(target.Touched(), "");
    });
    if (!all)
        VARKEL_GTEST_MISSING("root, to make a file of another user");
}

} // namespace
} // namespace varkel::streamer::test
