/*
 * Turns a server's WWW-Authenticate values into Authorization values. TakeChallenge parses the
 * texts, chooses one and stores its parameters; AuthorizationValue then builds an answer from them
 * for each request and returns an empty string until a challenge has been taken. With qop=auth the
 * answers share a counter that restarts with every Digest challenge taken, so each call changes
 * state. The password and the texts and keys made directly from it are wiped after use.
 */
#include "Authenticator.h"

#include "Base64.h"
#include "SecureWipe.h"
#include "Text.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <cstdio>
#include <random>

namespace kambri::rtsp {
namespace {

// Longest accepted value in bytes: 512 passes SafeValue, 513 does not.
constexpr size_t kMaxParam = 512;

struct Challenge {
    std::string scheme;
    std::vector<std::pair<std::string, std::string>> params;

    // Names compare without regard to case, and the first of duplicate names wins. The pointer
    // leads into params and holds only while the Challenge stays unchanged.
    const std::string* Param(std::string_view name) const
    {
        for (const auto& [k, v] : params)
            if (varkel::text::EqualsNoCase(k, name))
                return &v;
        return nullptr;
    }
};

// Realm, nonce and opaque are later put between quotes without escaping, so a quote, backslash or
// control character, CR and LF included, rules a value out. An empty value passes. Reading the
// bytes as unsigned lets those from 0x80 up through.
bool SafeValue(std::string_view v)
{
    if (v.size() > kMaxParam)
        return false;
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
            return false;
    return true;
}

// "Scheme k=v, k="quoted", ..." -> scheme and parameters.
Challenge ParseChallenge(std::string_view text)
{
    // For example, Digest realm="cam", nonce=abc gives the scheme Digest and the pairs realm/cam
    // and nonce/abc.
    Challenge ch;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const size_t schemeStart = i;
    while (i < text.size() && text[i] != ' ')
        ++i;
    ch.scheme = std::string(text.substr(schemeStart, i - schemeStart));
    // At most 32 parameters are kept; the rest of the text is ignored.
    while (i < text.size() && ch.params.size() < 32) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
        const size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && text[i] != ',' && text[i] != ' ')
            ++i;
        std::string key(text.substr(keyStart, i - keyStart));
        while (i < text.size() && text[i] == ' ')
            ++i;
        // A word without an equals sign is dropped and the scan goes on behind it: in "stale,
        // realm=x" only realm is kept.
        if (i >= text.size() || text[i] != '=') {
            if (key.empty())
                ++i;
            continue;
        }
        ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                // Drops the backslash and takes the next character literally, so an escaped quote
                // does not end the value. A backslash that ends the text is kept as it is.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value.push_back(text[i]);
                ++i;
            }
            // With the closing quote missing, i ends one past the size; the loops compare with
            // less-than, so they stop there too.
            ++i;   // closing quote (or end)
        } else {
            // An unquoted value runs to the comma, not to a space, hence the trimming of trailing
            // spaces below.
            while (i < text.size() && text[i] != ',')
                value.push_back(text[i++]);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
        }
        // For text such as "=x" the value has been read, which moves the scan on, but is not
        // stored.
        if (!key.empty())
            ch.params.emplace_back(std::move(key), std::move(value));
    }
    return ch;
}

std::string RandomHex(size_t bytes)
{
    std::random_device rd;
    std::string out;
    // Two hex digits and the terminating null.
    char buf[3];
    for (size_t i = 0; i < bytes; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(rd() & 0xFF));
        out += buf;
    }
    return out;
}

// Quoted-string content: the user name is the only value we did not check.
std::string Quote(std::string_view v)
{
    std::string out;
    for (char c : v) {
        // The user name a"b becomes a\"b. Control characters are left out entirely, so no line
        // break can get into the header; the URI passes through here as well.
        if (c == '"' || c == '\\')
            out.push_back('\\');
        if (static_cast<unsigned char>(c) >= 0x20)
            out.push_back(c);
    }
    return out;
}

} // namespace

std::string Md5Hex(std::string_view text)
{
    uint8_t digest[16];
    av_md5_sum(digest, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High half first: the byte 0x4F becomes "4f".
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return out;
}

Authenticator::Authenticator(std::string_view username, std::string_view password)
    : username_(username), password_(password)
{
}

// sessHa1_ is wiped along with the password because it takes the password's place in computing
// MD5-sess responses.
Authenticator::~Authenticator()
{
    varkel::SecureWipe(sessHa1_);
    varkel::SecureWipe(password_);
    varkel::SecureWipe(username_);
}

bool Authenticator::TakeChallenge(const std::vector<std::string>& challenges)
{
    const Challenge* basic = nullptr;
    const Challenge* digest = nullptr;
    std::vector<Challenge> parsed;
    // basic and digest point into parsed, so they are set only after the vector is full and its
    // elements no longer move.
    parsed.reserve(challenges.size());
    for (const std::string& text : challenges)
        parsed.push_back(ParseChallenge(text));
    for (const Challenge& ch : parsed) {
        if (varkel::text::EqualsNoCase(ch.scheme, "Digest") && digest == nullptr) {
            const std::string* nonce = ch.Param("nonce");
            const std::string* realm = ch.Param("realm");
            const std::string* algorithm = ch.Param("algorithm");
            const bool algorithmOk = algorithm == nullptr || varkel::text::EqualsNoCase(*algorithm, "MD5") ||
                                     varkel::text::EqualsNoCase(*algorithm, "MD5-sess");
            // A Digest that fails this test leaves digest null, so a later one still gets its
            // chance: an offer of SHA-256 followed by one of MD5 settles on MD5.
            if (nonce != nullptr && realm != nullptr && algorithmOk && SafeValue(*nonce) && SafeValue(*realm))
                digest = &ch;
        } else if (varkel::text::EqualsNoCase(ch.scheme, "Basic") && basic == nullptr) {
            basic = &ch;
        }
    }
    // Reset before the choice, so an earlier stale flag does not survive a Basic challenge or a
    // failure. If nothing can be answered, the previously stored challenge stays otherwise
    // untouched.
    stale_ = false;
    if (digest != nullptr) {
        scheme_ = Scheme::Digest;
        realm_ = *digest->Param("realm");
        nonce_ = *digest->Param("nonce");
        const std::string* opaque = digest->Param("opaque");
        // An unsuitable opaque is left out instead of rejecting the whole challenge.
        opaque_ = opaque != nullptr && SafeValue(*opaque) ? *opaque : std::string();
        const std::string* algorithm = digest->Param("algorithm");
        // Remembered so that the answer names an algorithm only if the server did.
        algorithmGiven_ = algorithm != nullptr;
        sessAlgorithm_ = algorithm != nullptr && varkel::text::EqualsNoCase(*algorithm, "MD5-sess");
        qopAuth_ = false;
        if (const std::string* qop = digest->Param("qop")) {
            // A list such as "auth,auth-int": we answer "auth" when offered.
            size_t pos = 0;
            // For "auth,auth-int" the items are 0 to 4 and 5 to 13; pos then becomes 14, past the
            // size of 13, and the loop ends. Whole items are compared, so "auth-int" alone does
            // not count as "auth".
            while (pos <= qop->size()) {
                size_t comma = qop->find(',', pos);
                if (comma == std::string::npos)
                    comma = qop->size();
                std::string_view item(qop->data() + pos, comma - pos);
                while (!item.empty() && item.front() == ' ')
                    item.remove_prefix(1);
                while (!item.empty() && item.back() == ' ')
                    item.remove_suffix(1);
                if (varkel::text::EqualsNoCase(item, "auth"))
                    qopAuth_ = true;
                pos = comma + 1;
            }
        }
        const std::string* stale = digest->Param("stale");
        stale_ = stale != nullptr && varkel::text::EqualsNoCase(*stale, "true");
        // The count belongs to one nonce, so a new challenge starts it again.
        nonceCount_ = 0;
        cnonce_ = fixedCnonce_.empty() ? RandomHex(8) : fixedCnonce_;
        varkel::SecureWipe(sessHa1_);
        if (sessAlgorithm_) {
            std::string ha1Text = username_ + ":" + realm_ + ":" + password_;
            // Uses the nonce and client nonce just stored, so both must be set before this step.
            sessHa1_ = Md5Hex(Md5Hex(ha1Text) + ":" + nonce_ + ":" + cnonce_);
            varkel::SecureWipe(ha1Text);
        }
        return true;
    }
    if (basic != nullptr) {
        scheme_ = Scheme::Basic;
        return true;
    }
    return false;
}

// Method and URI go into the hash, so a value fits only the request it was made for and cannot be
// kept for another.
std::string Authenticator::AuthorizationValue(std::string_view method, std::string_view uri)
{
    if (scheme_ == Scheme::Basic) {
        std::string pair = username_ + ":" + password_;
        std::string value = "Basic " + varkel::Base64Encode(pair.data(), pair.size());
        varkel::SecureWipe(pair);
        return value;
    }
    if (scheme_ != Scheme::Digest)
        return {};

    const std::string& cnonce = cnonce_;
    std::string ha1;
    if (sessAlgorithm_) {
        // A copy, so the wipe further down leaves the stored session key usable for the next
        // request.
        ha1 = sessHa1_;
    } else {
        std::string ha1Text = username_ + ":" + realm_ + ":" + password_;
        ha1 = Md5Hex(ha1Text);
        varkel::SecureWipe(ha1Text);
    }
    const std::string ha2 = Md5Hex(std::string(method) + ":" + std::string(uri));
    std::string response;
    char nc[9] = {};
    if (qopAuth_) {
        // Raised before use: the first answer to a challenge carries 00000001, the tenth 0000000a.
        // The same nc text goes into the hash and the header, which have to agree.
        ++nonceCount_;
        std::snprintf(nc, sizeof nc, "%08x", nonceCount_);
        response = Md5Hex(ha1 + ":" + nonce_ + ":" + nc + ":" + cnonce + ":auth:" + ha2);
    } else {
        // The form without qop has neither count nor client nonce, so nonceCount_ stays as it is.
        response = Md5Hex(ha1 + ":" + nonce_ + ":" + ha2);
    }
    varkel::SecureWipe(ha1);

    // Realm and nonce were checked by SafeValue and go in as they are, while user name and URI
    // were not and pass through Quote.
    std::string value = "Digest username=\"" + Quote(username_) + "\", realm=\"" + realm_ + "\", nonce=\"" +
                        nonce_ + "\", uri=\"" + Quote(uri) + "\", response=\"" + response + "\"";
    if (algorithmGiven_)
        value += sessAlgorithm_ ? ", algorithm=MD5-sess" : ", algorithm=MD5";
    if (!opaque_.empty())
        value += ", opaque=\"" + opaque_ + "\"";
    if (qopAuth_)
        value += std::string(", qop=auth, nc=") + nc + ", cnonce=\"" + cnonce + "\"";
    return value;
}

} // namespace kambri::rtsp
