/*
 * Splits an rtsp URL into decoded credentials, host and port, and rebuilds the URL without the
 * credentials. Parse resets its output first and fills it as it goes, so the fields count only
 * when it returns true. StripCredentials runs the same parse and keeps just the rebuilt text.
 */
#include "RtspUrl.h"

#include "Text.h"

#include <charconv>

namespace kambri::rtsp {

int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

constexpr size_t kMaxUrl = 4096;

std::string PercentDecode(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands: "a%40b" becomes "a@b", but
        // "50%" stays "50%".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]);
            const int lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool HasControlBytes(std::string_view s)
{
    // Taken as unsigned char, since with a signed char the bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == ' ')
            return true;
    return false;
}

} // namespace

bool RtspUrl::Parse(std::string_view url, RtspUrl& out)
{
    out = RtspUrl{};
    constexpr std::string_view kScheme = "rtsp://";
    if (url.size() > kMaxUrl || url.size() <= kScheme.size() ||
        !varkel::text::EqualsNoCase(url.substr(0, kScheme.size()), kScheme) || HasControlBytes(url))
        return false;
    std::string_view rest = url.substr(kScheme.size());
    const size_t pathStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, pathStart);
    const std::string_view path = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);

    // The last '@' ends the credentials, so "u:p@q@cam" gives the password "p@q" and the host
    // "cam".
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        // The first colon ends the user name; later ones belong to the password.
        const size_t colon = userInfo.find(':');
        out.user = PercentDecode(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            out.password = PercentDecode(userInfo.substr(colon + 1));
        authority = authority.substr(at + 1);
    }
    const size_t colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (out.host.empty() || out.host.find_first_of("[]@") != std::string::npos)
        return false;
    if (colon != std::string_view::npos) {
        const std::string_view portText = authority.substr(colon + 1);
        // A bare "cam:" is accepted and leaves the port at the value set by the reset above.
        if (!portText.empty()) {
            unsigned port = 0;
            const auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            if (ec != std::errc() || p != portText.data() + portText.size() || port == 0 || port > 65535)
                return false;
            out.port = static_cast<uint16_t>(port);
        }
    }
    out.requestUrl = std::string(url.substr(0, kScheme.size()));
    out.requestUrl += authority;
    out.requestUrl += path;
    return true;
}

std::string RtspUrl::StripCredentials(std::string_view url)
{
    RtspUrl parsed;
    // Text that is no absolute rtsp URL, such as a relative path, comes back unchanged.
    if (!Parse(url, parsed))
        return std::string(url);
    return parsed.requestUrl;
}

} // namespace kambri::rtsp
