// Shared pieces of the streaming tests: a stream with no source of its own,
// an Exp-Golomb bit writer, and polling helpers.
#pragma once

#include "CStreamCtrl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varkel::streamer::test {

// A stream whose frames the test pushes itself.
class FakeStream : public CStreamCtrl {
public:
    explicit FakeStream(int32_t output = 255, STREAM_FRAME_CALLBACK callback = nullptr, uintptr_t user = 0)
    {
        StreamParams p;
        p.url = "fake";
        p.method = 2;
        p.output = output;
        if (callback != nullptr)
            SetParamsEx(user, callback, p);
        else
            SetParams(nullptr, nullptr, p);
    }
    ~FakeStream() override { Destroy(); }

    bool Start() override
    {
        std::lock_guard<std::recursive_mutex> lock(ControlLock());
        return StartFrameThread();
    }
    bool Stop(uint32_t ms) override
    {
        std::lock_guard<std::recursive_mutex> lock(ControlLock());
        return StopFrameThread(ms);
    }
    void Restart() override
    {
        ++restarts;
        if (onRestart)
            onRestart();
        Stop(kInfinite);
        Start();
    }

    std::atomic<int> restarts{0};
    std::function<void()> onRestart;

protected:
    void TeardownSource() override {}
};

inline ByteSpan Bytes(const std::string& s)
{
    return ByteSpan(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

inline std::string Str(ByteSpan b)
{
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// A record as a source hands it to the frame thread: the bytes, then
// kInputPadding zero bytes.
inline FramePtr PaddedRecord(uint32_t type, const std::string& bytes, uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    auto frame = std::make_unique<StreamFrame>();
    frame->type = type;
    frame->size = static_cast<uint32_t>(bytes.size());
    frame->data = std::make_unique<uint8_t[]>(bytes.size() + kInputPadding);
    std::copy(bytes.begin(), bytes.end(), frame->data.get());
    frame->rtpClockRate = rtpClockRate;
    frame->rtpTimestamp = rtpTimestamp;
    return frame;
}

// Waits up to timeout for pred; true when it held.
inline bool WaitUntil(const std::function<bool()>& pred,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Writes bits most significant first, with Exp-Golomb codes.
class BitWriter {
public:
    void Bits(uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            Bit((value >> i) & 1u);
    }
    void Bit(uint32_t b)
    {
        if (used_ % 8 == 0)
            bytes_.push_back(0);
        if (b != 0)
            bytes_.back() |= static_cast<uint8_t>(0x80u >> (used_ % 8));
        ++used_;
    }
    void UE(uint32_t v)
    {
        const uint64_t x = uint64_t{v} + 1;
        int len = 0;
        while ((x >> len) > 1)
            ++len;
        Bits(0, len);
        for (int i = len; i >= 0; --i)
            Bit(static_cast<uint32_t>((x >> i) & 1u));
    }
    void SE(int32_t v) { UE(v > 0 ? static_cast<uint32_t>(2 * v - 1) : static_cast<uint32_t>(-2 * v)); }
    // Stop bit and alignment.
    std::string Finish()
    {
        Bit(1);
        while (used_ % 8 != 0)
            Bit(0);
        return std::string(bytes_.begin(), bytes_.end());
    }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// Collects trace lines while alive.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    size_t Count(const std::string& text) const;
    // The numbers that follow `text` in the lines holding it, added up.
    uint64_t Sum(const std::string& text) const;
    // Pictures the frame queue dropped, and those skipped after a drop until
    // a key picture: with the pictures shown, every picture sent.
    uint64_t LostPictures() const
    {
        return Sum("Dropped frame pictures : ") + Sum("Skipped pictures to the next key picture : ");
    }
};

} // namespace varkel::streamer::test
