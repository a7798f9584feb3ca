// "rtsp://[user[:password]@]host[:port][/path]" split into its parts. The
// request URL that goes on the wire never carries the credentials.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kambri::rtsp {

struct RtspUrl {
    std::string host;
    uint16_t port = 554;
    std::string user;       // percent-decoded; empty when the URL has none
    std::string password;
    std::string requestUrl; // the URL without user information

    // False for anything but a well-formed rtsp:// URL with a host.
    static bool Parse(std::string_view url, RtspUrl& out);
    // The URL with any user information removed; unchanged when it has none
    // or does not parse.
    static std::string StripCredentials(std::string_view url);
};

// The value of one hexadecimal digit; -1 for any other character.
int HexValue(char c) noexcept;

} // namespace kambri::rtsp
