// Helpers of the program kit's tests.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varkel::programs::test {

// Bytes that end exactly where an inaccessible page begins: a read past the
// end faults even inside libraries that ASan does not instrument.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size) : size_(size)
    {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        pages_ = (size + page - 1) / page * page + page;
        void* map = ::mmap(nullptr, pages_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::runtime_error("mmap");
        base_ = static_cast<uint8_t*>(map);
        ::mprotect(base_ + pages_ - page, page, PROT_NONE);
        data_ = base_ + pages_ - page - size;
    }
    ~GuardedBuffer() { ::munmap(base_, pages_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    size_t pages_ = 0;
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
};

// Runs ffmpeg (or ffprobe) with its arguments and returns its standard output.
std::string RunTool(const std::vector<std::string>& argv);
// Writes bytes to a new file in a fresh directory of this process.
std::string TempDir();
std::string WriteTemp(const std::string& name, const std::string& bytes);
std::string ReadAll(const std::string& path);
// The names in a folder, hidden ones too, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
// Processes Qt events until done() or the limit passes.
bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
// Pushes one trigger image to 127.0.0.1:port from a thread of its own while
// this thread's event loop runs (a window answers the server's message on
// its GUI thread); true once the server has taken the whole image.
bool PushWhileSpinning(int32_t port, const std::string& name, const std::vector<uint8_t>& data);

} // namespace varkel::programs::test
