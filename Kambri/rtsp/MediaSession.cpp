/*
 * Turns SDP text into a session with one subsession per usable "m=" line. Parse goes through the
 * lines once, and the pointer current decides who receives an attribute: the session before the
 * first "m=" line, the newest subsession after it. A static payload type fills in codec, rate and
 * channels first, and a matching rtpmap line may then replace them. The range getters prefer the
 * session's values and fall back on the subsessions in SDP order.
 */
#include "MediaSession.h"

#include "Text.h"

#include <charconv>
#include <cmath>

namespace kambri::rtsp {
namespace {

// Limits on what a description can make the parser keep: fmtp entries per subsession, and
// characters per value.
constexpr size_t kMaxFmtp = 32;
constexpr size_t kMaxValue = 4096;

using varkel::text::Trim;

// Reads the leading digits and ignores what follows, so "8000x" gives 8000. Without digits, or on
// overflow, it returns false and leaves out as it was.
bool ParseUnsigned(std::string_view s, uint32_t& out)
{
    s = Trim(s);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p != s.data();
}

// Leading decimal number ("25", "29.97"); false when there is none.
bool ParseDouble(std::string_view s, double& out)
{
    s = Trim(s);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which are refused here. By then out has been
    // written, so a caller must not use it after false.
    return ec == std::errc() && p != s.data() && std::isfinite(out);
}

// Text that goes back onto the wire (control paths, clock times) keeps no
// control bytes, so it can never break a request line or header.
std::string Printable(std::string_view s)
{
    std::string out;
    // Spaces are dropped too, so "a b" becomes "ab", while bytes from 0x80 up stay. The unsigned
    // type matters: as negative chars those bytes would fail the test.
    for (unsigned char c : s.substr(0, kMaxValue))
        if (c > 0x20 && c != 0x7F)
            out.push_back(static_cast<char>(c));
    return out;
}

std::string ClockTime(std::string_view s)
{
    std::string out;
    for (char c : Trim(s).substr(0, 64))
        if ((c >= '0' && c <= '9') || c == 'T' || c == 'Z' || c == '.')
            out.push_back(c);
    return out;
}

// "a=range:npt=0-12.5", "npt=now-", "clock=20230101T000000Z-".
void ParseRange(std::string_view value, MediaSubsession::Range& range)
{
    value = Trim(value);
    if (value.substr(0, 4) == "npt=") {
        std::string_view r = value.substr(4);
        const size_t dash = r.find('-');
        double start = 0.0;
        double end = 0.0;
        // Without a dash the count is npos, so the whole text is taken as the start.
        const std::string_view a = r.substr(0, dash);
        // "now" has no number to offer and counts as 0, the same as text that cannot be read.
        if (Trim(a) != "now" && !ParseDouble(a, start))
            start = 0.0;
        if (dash != std::string_view::npos && !ParseDouble(r.substr(dash + 1), end))
            end = 0.0;
        if (start < 0.0)
            start = 0.0;
        // Keeps end from falling below start. An open range such as "npt=10-" first gets end 0,
        // which is raised to 10, so an end equal to the start can mean that none was given.
        if (end < start)
            end = start;
        range.start = start;
        range.end = end;
        range.hasNpt = true;
    } else if (value.substr(0, 6) == "clock=") {
        std::string_view r = value.substr(6);
        const size_t dash = r.find('-');
        range.absStart = ClockTime(r.substr(0, dash));
        range.absEnd = dash == std::string_view::npos ? std::string() : ClockTime(r.substr(dash + 1));
    }
}

struct StaticFormat {
    uint8_t pt;
    const char* codec;
    uint32_t rate;
    uint32_t channels;
};

// Payload types whose meaning is fixed by the RTP audio/video profile, so they need no rtpmap
// line. The rate is the RTP clock, which for G722 is 8000 although the audio is sampled at 16000.
constexpr StaticFormat kStaticFormats[] = {
    {0, "PCMU", 8000, 1},  {3, "GSM", 8000, 1},   {4, "G723", 8000, 1},    {5, "DVI4", 8000, 1},
    {6, "DVI4", 16000, 1}, {8, "PCMA", 8000, 1},  {9, "G722", 8000, 1},    {10, "L16", 44100, 2},
    {11, "L16", 44100, 1}, {14, "MPA", 90000, 1}, {26, "JPEG", 90000, 1},  {31, "H261", 90000, 1},
    {32, "MPV", 90000, 1}, {33, "MP2T", 90000, 1}, {34, "H263", 90000, 1},
};

} // namespace

std::unique_ptr<MediaSession> MediaSession::CreateNew(UsageEnvironment& env, std::string_view sdp)
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<MediaSession> session(new MediaSession(env));
    if (!session->Parse(sdp))
        return nullptr;
    return session;
}

MediaSession::~MediaSession() = default;

bool MediaSession::Parse(std::string_view sdp)
{
    bool sawVersion = false;
    MediaSubsession* current = nullptr;
    size_t pos = 0;
    size_t lines = 0;
    bool skippingMedia = false;
    while (pos < sdp.size() && lines++ < kMaxLines) {
        size_t eol = sdp.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = sdp.size();
        std::string_view line = sdp.substr(pos, eol - pos);
        // For a last line without a newline this lands past the end of the text, which stops the
        // loop.
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Anything not shaped like "x=" is passed over rather than failing the whole description.
        if (line.size() < 2 || line[1] != '=')
            continue;
        const char type = line[0];
        const std::string_view value = line.substr(2);

        if (type == 'v') {
            sawVersion = true;
            continue;
        }
        if (type == 'm') {
            // "m=<media> <port> <proto> <fmt> ..."
            current = nullptr;
            // Past the limit, a section is skipped with all its attributes. As current is null by
            // now, its control and range lines would otherwise overwrite the session's.
            skippingMedia = subsessions_.size() >= kMaxSubsessions;
            if (skippingMedia)
                continue;
            std::string_view fields[4];
            size_t n = 0;
            std::string_view rest = value;
            // Takes at most four fields, so only the first payload format counts: "video 0 RTP/AVP
            // 96 97" yields 96, and 97 is not looked at.
            while (n < 4 && !rest.empty()) {
                rest = Trim(rest);
                const size_t sp = rest.find(' ');
                fields[n++] = rest.substr(0, sp);
                rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
            }
            if (n < 3)
                continue;
            auto sub = std::make_unique<MediaSubsession>(*this, static_cast<int>(subsessions_.size()));
            sub->mediumName_ = Printable(fields[0].substr(0, 32));
            // Variants such as "RTP/AVP" and "RTP/SAVP" are all stored as "RTP".
            sub->protocolName_ = fields[2].find("RTP") != std::string_view::npos ? "RTP" : Printable(fields[2].substr(0, 32));
            uint32_t pt = 0;
            // RTP payload types have seven bits, hence the limit of 127.
            if (n >= 4 && ParseUnsigned(fields[3], pt) && pt <= 127) {
                sub->payloadFormat_ = static_cast<uint8_t>(pt);
                for (const StaticFormat& f : kStaticFormats) {
                    if (f.pt == pt) {
                        sub->codecName_ = f.codec;
                        sub->clockRate_ = f.rate;
                        sub->channels_ = f.channels;
                    }
                }
            } else {
                sub->payloadFormat_ = 0xFF;   // matches no rtpmap or fmtp line
                sub->codecName_.clear();
            }
            // The pointer stays good when the vector grows, since that moves the unique_ptr and
            // not the subsession it owns.
            current = sub.get();
            subsessions_.push_back(std::move(sub));
            continue;
        }
        if (skippingMedia)
            continue;
        if (type == 's' && current == nullptr) {
            sessionName_ = std::string(Trim(value).substr(0, 256));
            continue;
        }
        if (type != 'a')
            continue;

        // A flag such as "recvonly" has no colon; the whole value is then the name and attr is
        // empty.
        const size_t colon = value.find(':');
        const std::string_view name = value.substr(0, colon);
        const std::string_view attr = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
        if (name == "control") {
            (current ? current->controlPath_ : controlPath_) = Printable(Trim(attr));
        } else if (name == "range") {
            ParseRange(attr, current ? current->range_ : range_);
        } else if (current == nullptr) {
            continue;
        } else if (name == "rtpmap") {
            // "<pt> <codec>/<rate>[/<channels>]"
            std::string_view a = Trim(attr);
            const size_t sp = a.find(' ');
            uint32_t pt = 0;
            // Lines for a payload type other than the chosen one are ignored.
            if (sp == std::string_view::npos || !ParseUnsigned(a.substr(0, sp), pt) || pt != current->payloadFormat_)
                continue;
            std::string_view enc = Trim(a.substr(sp + 1));
            const size_t slash1 = enc.find('/');
            // Upper case matches the spelling of the static table: "h264/90000" gives codec "H264"
            // and rate 90000.
            current->codecName_ = varkel::text::ToUpperAscii(Printable(enc.substr(0, slash1).substr(0, 64)));
            if (slash1 != std::string_view::npos) {
                std::string_view r = enc.substr(slash1 + 1);
                const size_t slash2 = r.find('/');
                uint32_t rate = 0;
                if (ParseUnsigned(r.substr(0, slash2), rate))
                    current->clockRate_ = rate;
                uint32_t ch = 0;
                // A missing, zero or oversized channel count leaves the earlier value in place.
                if (slash2 != std::string_view::npos && ParseUnsigned(r.substr(slash2 + 1), ch) && ch > 0 && ch <= 255)
                    current->channels_ = ch;
            }
        } else if (name == "fmtp") {
            // "<pt> key=value;key=value"
            std::string_view a = Trim(attr);
            const size_t sp = a.find(' ');
            uint32_t pt = 0;
            if (sp == std::string_view::npos || !ParseUnsigned(a.substr(0, sp), pt) || pt != current->payloadFormat_)
                continue;
            std::string_view params = a.substr(sp + 1);
            while (!params.empty() && current->fmtp_.size() < kMaxFmtp) {
                const size_t semi = params.find(';');
                const std::string_view item = Trim(params.substr(0, semi));
                params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
                // Splits at the first '=' only, so padding in a value survives: "config=ab=="
                // gives "ab==". A key without '=' is kept with an empty value.
                const size_t eq = item.find('=');
                if (eq == 0 || item.empty())
                    continue;
                std::string key(Trim(item.substr(0, eq)).substr(0, 64));
                // Lower-casing makes spellings that differ only in case share one entry, where the
                // later value wins.
                for (char& c : key)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                const std::string_view v = eq == std::string_view::npos ? std::string_view() : Trim(item.substr(eq + 1));
                current->fmtp_[key] = std::string(v.substr(0, kMaxValue));
            }
        } else if (name == "x-dimensions") {
            const size_t comma = attr.find(',');
            uint32_t w = 0;
            uint32_t h = 0;
            // Both sides must parse and fit before either is stored, so a half-read pair cannot
            // get in.
            if (comma != std::string_view::npos && ParseUnsigned(attr.substr(0, comma), w) &&
                ParseUnsigned(attr.substr(comma + 1), h) && w <= 0xFFFF && h <= 0xFFFF) {
                current->videoWidth_ = w;
                current->videoHeight_ = h;
            }
        } else if (name == "framerate" || name == "x-framerate") {
            double fps = 0.0;
            // The range check comes before the cast, because converting a double that does not fit
            // the integer type is undefined. The fraction is cut off: 29.97 is stored as 29.
            if (ParseDouble(attr, fps) && fps >= 0.0 && fps < 10000.0)
                current->videoFps_ = static_cast<uint32_t>(fps);
        }
    }
    // Either is enough, so a text with a "v=" line but no media still gives a session, one without
    // subsessions.
    return sawVersion || !subsessions_.empty();
}

double MediaSession::playStartTime() const noexcept
{
    // The flag is tested rather than the value, because 0 is a proper start time.
    if (range_.hasNpt)
        return range_.start;
    for (const auto& s : subsessions_)
        if (s->range().hasNpt)
            return s->range().start;
    return 0.0;
}

double MediaSession::playEndTime() const noexcept
{
    // The same test as in playStartTime, so start and end come from the same range.
    if (range_.hasNpt)
        return range_.end;
    for (const auto& s : subsessions_)
        if (s->range().hasNpt)
            return s->range().end;
    return 0.0;
}

const std::string& MediaSession::absStartTime() const noexcept
{
    if (!range_.absStart.empty())
        return range_.absStart;
    for (const auto& s : subsessions_)
        if (!s->range().absStart.empty())
            return s->range().absStart;
    // Empty at this point. Returning the member gives the caller a reference that lives as long as
    // the session.
    return range_.absStart;
}

const std::string& MediaSession::absEndTime() const noexcept
{
    // Tests the start, not the end, so that both come from one range. An open "clock=" range then
    // reports an empty end rather than one borrowed from another subsession.
    if (!range_.absStart.empty())
        return range_.absEnd;
    for (const auto& s : subsessions_)
        if (!s->range().absStart.empty())
            return s->range().absEnd;
    return range_.absEnd;
}

} // namespace kambri::rtsp
