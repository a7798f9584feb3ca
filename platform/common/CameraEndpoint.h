// A camera's address and credentials as the HTTP clients keep them: host,
// port, user and password, and the "Authorization: Basic ..." header made
// from them once per change. Secrets are wiped when replaced and on
// destruction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varkel {

class CameraEndpoint {
public:
    CameraEndpoint() = default;
    ~CameraEndpoint();
    CameraEndpoint(const CameraEndpoint&) = delete;
    CameraEndpoint& operator=(const CameraEndpoint&) = delete;

    // Stores the values and rebuilds the header (also for an empty user and
    // password: the header is never empty afterwards).
    void Set(std::string_view host, uint16_t port, std::string_view user, std::string_view password);

    const std::string& Host() const noexcept { return host_; }
    uint16_t Port() const noexcept { return port_; }
    const std::string& User() const noexcept { return user_; }
    const std::string& Password() const noexcept { return password_; }
    // "Authorization: Basic <base64(user:password)>"; empty before Set.
    const std::string& AuthHeader() const noexcept { return authHeader_; }

    // The URL of path on this camera; empty when the host is not safe.
    std::string Url(const std::string& path) const { return BuildUrl(host_, port_, path); }

    // False for an empty host or one that could reshape a URL: "/", "?",
    // "#", "@", "\", white space or control characters.
    static bool IsSafeHost(const std::string& host);
    // "https://" for port 443, else "http://"; ":port" unless 80 or 443;
    // then path. No check of the host.
    static std::string FormatUrl(const std::string& host, uint16_t port, const std::string& path);
    // FormatUrl, or empty when the host is not safe.
    static std::string BuildUrl(const std::string& host, uint16_t port, const std::string& path);

private:
    std::string host_;
    uint16_t port_ = 0;
    std::string user_;
    std::string password_;
    std::string authHeader_;
};

} // namespace varkel
