// Credentials of one session and the answer to the server's challenge: Basic,
// or Digest (RFC 2617: MD5 or MD5-sess, with or without qop=auth). Nothing is
// sent before the server asks with a 401; the challenge is then reused for
// every later request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kambri::rtsp {

class Authenticator {
public:
    Authenticator(std::string_view username, std::string_view password);
    ~Authenticator();
    Authenticator(const Authenticator&) = delete;
    Authenticator& operator=(const Authenticator&) = delete;

    // Takes the WWW-Authenticate values of a 401 (Digest preferred over
    // Basic). False when none of them can be answered.
    bool TakeChallenge(const std::vector<std::string>& challenges);
    // True when the last challenge taken said its nonce was stale.
    bool stale() const noexcept { return stale_; }
    bool HasChallenge() const noexcept { return scheme_ != Scheme::None; }

    // The value of an Authorization header for this request, or empty while
    // no challenge has been taken.
    std::string AuthorizationValue(std::string_view method, std::string_view uri);

    // Test seam: a fixed client nonce instead of a random one (for the
    // challenges taken after the call).
    void SetClientNonceForTest(std::string cnonce) { fixedCnonce_ = std::move(cnonce); }

private:
    enum class Scheme { None, Basic, Digest };

    std::string username_;
    std::string password_;
    Scheme scheme_ = Scheme::None;
    std::string realm_;
    std::string nonce_;
    std::string opaque_;
    bool sessAlgorithm_ = false;
    bool algorithmGiven_ = false;
    bool qopAuth_ = false;
    bool stale_ = false;
    uint32_t nonceCount_ = 0;
    // One client nonce per challenge, and for MD5-sess the session key made
    // from it (RFC 2617 3.2.2.2: HA1 is computed once, with the first nonce).
    std::string cnonce_;
    std::string sessHa1_;
    std::string fixedCnonce_;
};

// Lower-case hex MD5 of a text.
std::string Md5Hex(std::string_view text);

} // namespace kambri::rtsp
