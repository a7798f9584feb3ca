// libFuzzer target over the key=value reader and the item-line parsers.
// Invariants: nothing is written outside an output or a list, text outputs
// are always zero-terminated within their capacity, a successful reading
// had its required keys, list entries carry their own index, region
// temperatures are valid or not, and encoded texts decode to the input.
#include "CgiReplies.h"
#include "CgiService.h"
#include "KeyValueText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace varkel;

namespace {

// Ends the process on a broken invariant, which libFuzzer records together with the input that
// caused it. Unlike assert, it stays active when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Must be neither 0 nor part of a plausible index: a terminator written by the reader stands out
// against it, and four of these bytes read as an int32_t give a negative number, which cannot be
// mistaken for a list position.
constexpr unsigned char kGuard = 0xC3;

constexpr cgi::WordEntry kWords[] = {{0, "off"}, {1, "on"}, {2, "Middle"}};
const cgi::WordTable kExact{kWords, nullptr, std::nullopt, true};
const cgi::WordTable kBlind{kWords, "other", 7};

const cgi::Key kKeys[] = {
    {"n=", cgi::Conv::Number},
    {"r=", cgi::Conv::Real, cgi::Need::Optional},
    {"t=", cgi::Conv::Text, cgi::Need::Optional},
    {"w=", cgi::Conv::Word, cgi::Need::Optional, &kExact, true},
    {"b=", cgi::Conv::Word, cgi::Need::Optional, &kBlind},
    {"na=", cgi::Conv::RealOrNA, cgi::Need::AnyOf},
    {"any=", cgi::Conv::Number, cgi::Need::AnyOf},
};

// A region of memory with guard bytes on both sides.
struct Guarded {
    // Puts 16 guard bytes before and after a payload of n bytes. The payload starts with the same
    // pattern, so untouched output can be told from written output too. For n = 12 the payload is
    // bytes 16 to 27 and the rear guard is bytes 28 to 43.
    explicit Guarded(size_t n) : bytes(n + 32, kGuard) {}
    unsigned char* data() { return bytes.data() + 16; }
    // The caller must pass the same n as to the constructor, because n locates the rear guard; a
    // larger one would read past the vector.
    bool Intact(size_t n) const
    {
        for (size_t i = 0; i < 16; ++i)
            if (bytes[i] != kGuard || bytes[16 + n + i] != kGuard)
                return false;
        return true;
    }
    std::vector<unsigned char> bytes;
};

// Decodes the input as a key=value reply into guarded outputs, then checks the outputs against the
// result: what success promises, and that failure leaves them alone.
void ReaderInvariants(std::string_view reply)
{
    // The 12 bytes hold three int32_t outputs, at offsets 0, 4 and 8.
    Guarded ints(12), real(4), text(8);
    uint8_t byte = 0;
    const cgi::Out outs[] = {cgi::Out::PackedI32(ints.data()), cgi::Out::PackedF32(real.data()),
                             cgi::Out::Text(reinterpret_cast<char*>(text.data()), 8),
                             cgi::Out::PackedI32(ints.data() + 4), &byte, cgi::Out::PackedI32(ints.data() + 8)};
    const cgi::Decoded d = cgi::Decode(reply, kKeys, outs);
    Check(ints.Intact(12) && real.Intact(4) && text.Intact(8));
    const auto lines = kv::SplitLines(reply);
    if (d.ok) {
        // "n=" is a required key, so success means that its last occurrence exists and has a
        // value.
        const auto n = kv::LastValue(lines, "n=");
        Check(n && !n->empty());
        // The buffer began without a zero byte, so one found here was written by the reader. This
        // holds even when the reply has no "t=", which is optional.
        Check(std::memchr(text.data(), 0, 8) != nullptr);
    } else {
        // A failed reading must not leave half of its values behind. Sixteen steps cover both
        // buffers, as i % 12 and i % 8 each wrap around.
        for (size_t i = 0; i < 16; ++i)
            Check(ints.data()[i % 12] == kGuard && text.data()[i % 8] == kGuard);
    }
    for (std::string_view line : lines)
        Check(!line.empty() && line.find_first_of("\r\n") == std::string_view::npos);
}

// Entry has to be the record type the list describes, because sizeof(Entry) sets both the size of
// the buffer and the stride between entries, and has to begin with its int32_t id.
template <typename Entry>
void ListInvariants(std::string_view reply, const cgi::ItemList& list)
{
    Guarded entries(sizeof(Entry) * list.count);
    Guarded total(4);
    cgi::ReadList(reply, list, entries.data(), total.data());
    Check(entries.Intact(sizeof(Entry) * list.count) && total.Intact(4));
    for (size_t i = 0; i < list.count; ++i) {
        int32_t id = 0;
        // Copied out with memcpy, since the buffer is raw bytes and not an array of Entry.
        std::memcpy(&id, entries.data() + i * sizeof(Entry), sizeof id);
        int32_t untouched = 0;
        std::memset(&untouched, kGuard, sizeof untouched);
        // An entry is either filled in with its own position as id or not touched at all, so an
        // item number from the reply can never end up in another item's place.
        Check(id == static_cast<int32_t>(i) || id == untouched);
    }
}

void ItemInvariants(std::string_view reply)
{
    ListInvariants<ST_VARKEL_DIGITAL_INPUT_INFO>(reply, cgi::kDigitalInputLines);
    ListInvariants<ST_VARKEL_DIGITAL_OUTPUT_INFO>(reply, cgi::kDigitalOutputLines);
    ListInvariants<ST_VARKEL_THERMAL_REGION_INFO>(reply, cgi::kThermalRegionLines);
    ListInvariants<ST_VARKEL_THERMAL_SPOT_INFO>(reply, cgi::kThermalSpotLines);

    ST_VARKEL_STREAM_ROI_LIST_INFO roi{};
    // The ids 40, 41 and 42 belong to the caller; reading the regions must leave them as they are,
    // whatever the input says.
    for (int32_t i = 0; i < 3; ++i)
        roi.roi[i].id = 40 + i;
    cgi::ReadStreamROI(reply, &roi);
    for (int32_t i = 0; i < 3; ++i)
        Check(roi.roi[i].id == 40 + i);

    // The values must come out in strictly rising order, which also rules out duplicates. The flag
    // is needed because the first value may itself be INT32_MIN.
    const auto values = cgi::SensorUpValues(reply);
    int32_t previous = INT32_MIN;
    bool first = true;
    for (int32_t v : values) {
        Check(first || v > previous);
        previous = v;
        first = false;
    }

    for (std::string_view line : kv::SplitLines(reply)) {
        int32_t w = -1, h = -1;
        if (cgi::ParseResolutionLine(line, &w, &h))
            Check(kv::SplitFields(line).size() >= 2);
        ST_VARKEL_THERMAL_TEMP_INFO t;
        // Starting from the guard pattern, "valid" is neither 0 nor 1, so the check proves that
        // the parser sets it for each line, including lines it cannot read.
        std::memset(&t, kGuard, sizeof t);
        cgi::ParseRegionTempValue(line, &t);
        Check(t.valid == 0 || t.valid == 1);
    }
}

// Decodes the encoder's output with a small decoder of its own and expects the input back, then
// checks the formatting of a number read from the same text.
void EncodingInvariants(std::string_view text)
{
    const std::string encoded = kv::PercentEncode(text);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            decoded += c;
            continue;
        }
        Check(c == '%' && i + 2 < encoded.size() + 1);
        decoded += static_cast<char>(std::strtol(encoded.substr(i + 1, 2).c_str(), nullptr, 16));
        // Together with the loop's own step this passes the three characters of "%XX".
        i += 2;
    }
    Check(decoded == text);
    const double r = kv::ParseReal(text);
    // Infinity and NaN have no decimal point when printed, so they are excluded, as are huge
    // values.
    if (std::isfinite(r) && std::fabs(r) < 1e30)
        Check(kv::FormatFixed(r, 2).find('.') != std::string::npos);
}

} // namespace

// The bytes are used as they come, without a terminating zero and possibly with zeros inside, so
// the readers must rely on the length of the view.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    ReaderInvariants(reply);
    ItemInvariants(reply);
    // Encoding is checked on the first 256 bytes at most, which bounds its cost on large inputs; a
    // shorter input is used whole.
    EncodingInvariants(reply.substr(0, 256));
    return 0;
}
