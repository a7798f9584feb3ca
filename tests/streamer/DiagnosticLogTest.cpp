// The diagnostic log: where it goes, its line form, the size reset and the
// read-only repair.
#include "CDiagnosticLog.h"
#include "ChildProcess.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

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

// Trace lines reach a user only through the file the environment names;
// without it, or through a link, nothing is written.
TEST_F(DiagnosticLog, TraceLinesGoToTheFileTheEnvironmentNames)
{
    const std::string file = dir_ + "/trace.txt";
    const std::string target = dir_ + "/target.txt";
    const std::string link = dir_ + "/link.txt";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const struct {
        const char* name;
        std::optional<std::string> variable;
        bool written;
    } cases[] = {
        {"unset", std::nullopt, false},
        {"empty", std::string(), false},
        {"a file", file, true},
        {"a link", link, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable)
            ::setenv(CDiagnosticLog::kTraceVariable, c.variable->c_str(), 1);
        else
            ::unsetenv(CDiagnosticLog::kTraceVariable);
        CDiagnosticLog::ResetPath();
        {
            // A stream whose caller takes nothing drops its oldest entries.
            FakeStream s;
            ASSERT_TRUE(s.Start());
            for (int i = 0; i < 53; ++i) {
                const uint8_t tag = static_cast<uint8_t>(i);
                s.PushFrame(kFramePcmu, {ByteSpan(&tag, 1)});
                ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
            }
        }
        CDiagnosticLog::TraceToDebugger("Dropped %s pictures : %d, in all : %d\n", "result", 2, 7);
        const std::string text = ReadFile(file);
        if (c.written) {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
            EXPECT_NE(text.find("]Full result info\n"), std::string::npos) << text;
            const std::string last = "]Dropped result pictures : 2, in all : 7\n";
            ASSERT_GE(text.size(), last.size());
            EXPECT_EQ(text.substr(text.size() - last.size()), last);
            EXPECT_EQ(text.substr(0, 2), "\t[");
            struct stat st{};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        } else {
            EXPECT_EQ(text, "");
        }
        EXPECT_FALSE(std::filesystem::exists(target));
        std::filesystem::remove(file);
    }
    ::unsetenv(CDiagnosticLog::kTraceVariable);
    CDiagnosticLog::ResetPath();
}

} // namespace
} // namespace varkel::streamer::test
