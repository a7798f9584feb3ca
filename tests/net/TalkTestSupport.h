// What the talk tests share: a recorder of talk notifications, stand-in
// microphones, patterned bytes and temporary files.
#pragma once

#include "CAudioCapture.h"
#include "CTalkNotifyDispatcher.h"
#include "NullSource.h"
#include "PacedSource.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varkel::talktest {

using namespace std::chrono_literals;

inline constexpr int32_t kMarkerBase = 1000;   // codes of the test's own drain markers

// Records the codes delivered to the talk callback.
struct Notes {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<int32_t> codes;
    std::vector<void*> cameras;
    std::function<void(int32_t)> onCode;   // runs on the dispatcher's thread

    static int32_t Callback(uintptr_t user, void* camera, int32_t code)
    {
        auto* self = reinterpret_cast<Notes*>(user);
        std::function<void(int32_t)> hook;
        {
            std::lock_guard<std::mutex> lock(self->mu);
            hook = self->onCode;
        }
        if (hook && code < kMarkerBase)
            hook(code);
        std::lock_guard<std::mutex> lock(self->mu);
        self->codes.push_back(code);
        self->cameras.push_back(camera);
        self->cv.notify_all();
        return 0;
    }
    uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }

    bool WaitCode(int32_t code, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, limit, [&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
    }
    // Every notification posted before this call has been delivered; the talk
    // codes among them.
    std::vector<int32_t> Drained()
    {
        static std::atomic<int32_t> next{kMarkerBase};
        const int32_t marker = next++;
        auto item = std::make_unique<TALK_NOTIFY_ITEM>();
        item->payload = std::make_unique<TALK_NOTIFY_PAYLOAD>();
        item->payload->userValue = user();
        item->payload->callback = &Notes::Callback;
        item->payload->code = marker;
        CTalkNotifyDispatcher::Instance().Post(std::move(item));
        EXPECT_TRUE(WaitCode(marker));
        std::lock_guard<std::mutex> lock(mu);
        std::vector<int32_t> talk;
        for (int32_t c : codes) {
            if (c < kMarkerBase)
                talk.push_back(c);
        }
        return talk;
    }
};

inline std::string Pattern(size_t n, unsigned seed = 1)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + seed * 7 + i / 253) & 0xFF);
    return s;
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        char name[] = "/tmp/varkel-talk-XXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        path_ = name;
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Silence at the device's pace: the stand-in microphone.
inline CAudioCapture::Microphone PacedSilence()
{
    return [](varkel::audio::PcmFormat format, size_t block) -> std::unique_ptr<varkel::audio::AudioSource> {
        return std::make_unique<varkel::audio::PacedSource>(std::make_unique<varkel::audio::NullSource>(), format,
                                                            block);
    };
}

// Silence as fast as it is read: a device that never waits.
inline CAudioCapture::Microphone FloodingSilence()
{
    return [](varkel::audio::PcmFormat, size_t) -> std::unique_ptr<varkel::audio::AudioSource> {
        return std::make_unique<varkel::audio::NullSource>();
    };
}

// A microphone that gives `blocks` blocks of silence at the device's pace,
// then fails as a device pulled out does.
class FailingMicrophone final : public varkel::audio::AudioSource {
public:
    FailingMicrophone(varkel::audio::PcmFormat format, size_t block, int blocks)
        : paced_(std::make_unique<varkel::audio::NullSource>(), format, block), left_(blocks)
    {
    }
    varkel::audio::ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override
    {
        if (left_-- <= 0)
            return varkel::audio::ReadStatus::Failed;
        return paced_.Read(block, size, wakeFd);
    }

private:
    varkel::audio::PacedSource paced_;
    int left_;
};

inline CAudioCapture::Microphone FailsAfter(int blocks)
{
    return [blocks](varkel::audio::PcmFormat format, size_t block) -> std::unique_ptr<varkel::audio::AudioSource> {
        return std::make_unique<FailingMicrophone>(format, block, blocks);
    };
}

// A live camera handle keeps the notification dispatcher running.
class TalkFixture : public ::testing::Test {
protected:
    void SetUp() override { camera_ = VARKEL_CreateCameraHandle("127.0.0.1", 80, "", ""); }
    void TearDown() override { VARKEL_DestroyCameraHandle(camera_); }

    void* camera_ = nullptr;
    Notes notes_;
};

} // namespace varkel::talktest
