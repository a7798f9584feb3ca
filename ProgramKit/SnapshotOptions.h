// Where and how players save snapshots: a folder and a format (0 BMP,
// 1 JPEG), held by the view and read by every player's streaming thread,
// so reads and changes are safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace varkel::programs {

class SnapshotOptions {
public:
    static constexpr uint32_t kBmp = 0;
    static constexpr uint32_t kJpeg = 1;

    std::string Folder() const;
    void SetFolder(std::string folder);
    uint32_t Format() const noexcept { return format_.load(); }
    void SetFormat(uint32_t format) noexcept { format_.store(format); }

private:
    mutable std::mutex lock_;
    std::string folder_;
    std::atomic<uint32_t> format_{kBmp};
};

} // namespace varkel::programs
