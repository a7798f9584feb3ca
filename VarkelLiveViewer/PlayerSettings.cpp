/*
 * Gathers what the player needs for one channel and translates it into the stream pump's settings,
 * choosing the source by method at that moment. Both sources are kept in the record, so
 * WithMethod() can switch between them without being given an address again.
 */
#include "PlayerSettings.h"

#include <utility>

PlayerSettings PlayerSettings::ForChannel(std::string rtspUrl, std::string cameraAddress, std::string user,
                                          std::string password, int32_t method, int32_t decodeFormat,
                                          int32_t httpPort)
{
    PlayerSettings settings;
    settings.rtspUrl_ = std::move(rtspUrl);
    settings.address_ = std::move(cameraAddress);
    settings.user_ = std::move(user);
    settings.password_ = std::move(password);
    settings.method_ = method;
    settings.decodeFormat_ = decodeFormat;
    settings.httpPort_ = httpPort;
    return settings;
}

// Works on a copy; the record it is called on keeps its method and format.
PlayerSettings PlayerSettings::WithMethod(int32_t method, int32_t decodeFormat) const
{
    PlayerSettings settings = *this;
    settings.method_ = method;
    settings.decodeFormat_ = decodeFormat;
    return settings;
}

varkel::programs::StreamPump::Settings PlayerSettings::PumpSettings() const
{
    varkel::programs::StreamPump::Settings settings;
    // The HTTP source is the camera itself; the RTSP URL names its own port.
    settings.url = method_ == kHttp ? address_ : rtspUrl_;
    settings.user = user_;
    settings.password = password_;
    settings.method = method_;
    settings.output = decodeFormat_;
    settings.channel = 0;
    settings.port = httpPort_;
    return settings;
}
