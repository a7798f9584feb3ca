/*
 * Keeps a camera's address and login and derives the Basic authorization header and the URLs from
 * them. Set is the one place that changes the stored values, so header and password stay in step.
 * Buffers that hold the secret are sized before they are filled, because a string that grows
 * leaves its old contents behind in freed memory.
 */
#include "CameraEndpoint.h"

#include "Base64.h"
#include "SecureWipe.h"

#include <string_view>

namespace varkel {

CameraEndpoint::~CameraEndpoint()
{
    SecureWipe(authHeader_);
    SecureWipe(password_);
}

void CameraEndpoint::Set(std::string_view host, uint16_t port, std::string_view user, std::string_view password)
{
    host_ = host;
    port_ = port;
    user_ = user;
    // When the view points into password_ itself, wiping first would destroy the value about to be
    // stored.
    if (password.data() != password_.data()) {   // Set(..., Password()) keeps it
        SecureWipe(password_);
        password_ = password;
    }
    std::string credentials;
    // The exact size, user, colon and password: "user" and "pass" need 4 + 1 + 4 = 9 bytes.
    credentials.reserve(user.size() + 1 + password.size());
    credentials.append(user).append(1, ':').append(password);
    std::string encoded = Base64Encode(credentials.data(), credentials.size());
    SecureWipe(credentials);
    // Built in place so that no unwiped copy of the secret is left behind.
    static constexpr std::string_view kPrefix = "Authorization: Basic ";
    SecureWipe(authHeader_);
    authHeader_.reserve(kPrefix.size() + encoded.size());
    authHeader_.append(kPrefix).append(encoded);
    SecureWipe(encoded);
}

bool CameraEndpoint::IsSafeHost(const std::string& host)
{
    if (host.empty())
        return false;
    // As unsigned char, bytes from 0x80 up stay large; as signed values they would fall under the
    // 0x20 test and be refused.
    for (unsigned char c : host) {
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
            return false;
    }
    return true;
}

std::string CameraEndpoint::FormatUrl(const std::string& host, uint16_t port, const std::string& path)
{
    std::string url = port == 443 ? "https://" : "http://";
    url += host;
    if (port != 80 && port != 443) {
        url += ':';
        url += std::to_string(port);
    }
    url += path;
    return url;
}

std::string CameraEndpoint::BuildUrl(const std::string& host, uint16_t port, const std::string& path)
{
    // A host that could reshape the URL (another path, query, user info) is refused.
    if (!IsSafeHost(host))
        return {};
    return FormatUrl(host, port, path);
}

} // namespace varkel
