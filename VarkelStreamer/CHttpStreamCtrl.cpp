#include "CHttpStreamCtrl.h"

#include "CFrameClassifier.h"

namespace varkel::streamer {

CHttpStreamCtrl::CHttpStreamCtrl()
{
    SetTimeoutSeconds(kDefaultTimeoutSeconds);
}

CHttpStreamCtrl::~CHttpStreamCtrl()
{
    Destroy();
}

void CHttpStreamCtrl::SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params)
{
    client_.SetConnectParameter(params.url.c_str(), static_cast<uint16_t>(params.port & 0xFFFF),
                                params.user.c_str(), params.password.c_str());
    CStreamCtrl::SetParams(window, event, params);
}

void CHttpStreamCtrl::SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params)
{
    client_.SetConnectParameter(params.url.c_str(), static_cast<uint16_t>(params.port & 0xFFFF),
                                params.user.c_str(), params.password.c_str());
    CStreamCtrl::SetParamsEx(userValue, callback, params);
}

std::string CHttpStreamCtrl::StreamUrl() const
{
    const int32_t codec = params_.httpCodec;
    if (codec != STREAM_HTTP_CODEC_H264 && codec != STREAM_HTTP_CODEC_MJPEG && codec != STREAM_HTTP_CODEC_MPEG4)
        return {};
    return CHttpClient::MakeUrl(client_.Host(), client_.Port(),
                                kChannelPath + std::to_string(params_.channel) + "/http");
}

bool CHttpStreamCtrl::Start()
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    Stop(kInfinite);
    const bool frameThread = StartFrameThread();
    readerStop_.store(false);
    if (!reader_.Start("vk-stream-http", [this] { ReaderThread(); }))
        return frameThread;
    return true;
}

bool CHttpStreamCtrl::Stop(uint32_t ms)
{
    std::lock_guard<std::recursive_mutex> lock(ControlLock());
    if (!reader_.Exists())
        return true;
    // With no wait the answer is whether a reader was running when asked,
    // not whether it happened to see the request before the check.
    const bool wasRunning = reader_.Running();
    readerStop_.store(true);   // also aborts the transfer in progress
    if (ms == 0 && wasRunning)
        return false;
    return reader_.Wait(ms);
}

void CHttpStreamCtrl::TeardownSource()
{
    Stop(kInfinite);
}

void CHttpStreamCtrl::ReaderThread()
{
    const std::string url = StreamUrl();
    if (url.empty())
        return;   // a codec the source does not read: no request, no event
    const uint32_t seconds = TimeoutSeconds();
    client_.SetReceiveTimeout(seconds == 0xFFFFFFFFu ? CHttpClient::kNotSet
                                                     : (seconds > 0xFFFFFFFFu / 1000 ? 0 : seconds * 1000));
    const CHttpClient::End end =
        client_.ReadStream(url, readerStop_, [this](std::vector<uint8_t>&& part) {
            CFrameClassifier::ClassifyPart(*this, part);
        });
    // The stream ended without a stop request: tell the caller, as the RTSP
    // source does for a lost connection.
    if (end != CHttpClient::End::Stopped)
        PushEmpty(kEventDisconnect);
}

} // namespace varkel::streamer
