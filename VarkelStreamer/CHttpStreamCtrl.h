// The stream of method 2: the camera's HTTP multipart stream, read by a
// reader thread that types each part and pushes it into the stream.
#pragma once

#include "CHttpClient.h"
#include "CStreamCtrl.h"

#include <atomic>

namespace varkel::streamer {

class CHttpStreamCtrl : public CStreamCtrl {
public:
    static constexpr const char* kChannelPath = "/PSIA/Streaming/channels/";
    static constexpr uint32_t kDefaultTimeoutSeconds = 30;

    CHttpStreamCtrl();
    ~CHttpStreamCtrl() override;

    // Both forms configure the HTTP client from the parameters.
    void SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params) override;
    void SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params) override;

    bool Start() override;
    // Stops the reader only; the frame thread keeps delivering what is queued.
    // With ms 0, false whenever the reader was still running.
    bool Stop(uint32_t ms) override;
    void Restart() override {}

    // The stream's URL ("" when the codec is refused).
    std::string StreamUrl() const;
    CHttpClient& Client() noexcept { return client_; }

protected:
    void TeardownSource() override;

private:
    void ReaderThread();

    CHttpClient client_;
    CWorkerThread reader_;
    std::atomic<bool> readerStop_{false};
};

} // namespace varkel::streamer
