/*
 * Runs tools, keeps scratch files and waits on conditions for the program tests. WriteTemp puts
 * its files in the one directory TempDir makes, and PushWhileSpinning leaves the push to a second
 * thread while SpinUntil keeps the calling thread's Qt events moving.
 */
#include "ProgramTestSupport.h"

#include "ChildProcess.h"
#include "TriggerPusher.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace varkel::programs::test {

std::string RunTool(const std::vector<std::string>& argv)
{
    const auto result = varkel::test::ChildProcess::Run(argv, std::chrono::seconds(60));
    if (result.exitCode != 0)
        throw std::runtime_error(argv.front() + " failed");
    return result.out;
}

namespace {

// Removed with everything in it when the process ends.
struct OwnDir {
    OwnDir()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/varkel-programs-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~OwnDir()
    {
        // With an error code remove_all reports a failed removal here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

std::string TempDir()
{
    // Made on the first call and shared by later ones, so equal names given to WriteTemp mean the
    // same file.
    static const OwnDir dir;
    return dir.path;
}

std::string WriteTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = TempDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Checked after done(), so even a zero limit tests the condition once.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool PushWhileSpinning(int32_t port, const std::string& name, const std::vector<uint8_t>& data)
{
    // -1 while the push runs, then 1 for success or 0 for failure.
    std::atomic<int> result{-1};
    std::thread pusher([&] { result = varkel::nettest::TriggerPusher::Push(port, name, data) ? 1 : 0; });
    const bool done = SpinUntil([&] { return result.load() >= 0; });
    // The thread refers to this call's locals, so it must end before they do, even when the limit
    // has passed; a push that succeeds after the limit still returns false.
    pusher.join();
    return done && result.load() == 1;
}

} // namespace varkel::programs::test
