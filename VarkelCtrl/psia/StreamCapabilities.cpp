/*
 * Turns the comma-separated option texts of a capabilities record into lists of numbers or texts.
 * A constant table pairs each list with the record members holding its text and length and with
 * the way its words are read. ReadStreamCapaLists walks that table, cuts each text at its commas
 * and hands every non-empty word to AddWord, which appends to the list being filled. Nothing is
 * kept between calls, and the compile-time checks tie the table to the enumeration.
 */
#include "StreamCapabilities.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

namespace varkel::psia {
namespace {

struct Word {
    const char* text;
    int32_t value;
};

enum class Kind { Words, Number, Text };

// The member pointers let one loop read any element of the record. Only Kind::Words looks at
// words, so the other kinds leave the span empty.
struct ListSource {
    StreamCapaList list;
    char* _DVL_STREAMING_CAPABILITIES::*options;
    uint32_t _DVL_STREAMING_CAPABILITIES::*length;
    Kind kind;
    std::span<const Word> words;
};

// The values are the indexes of the same words in the channel document's
// word tables, so a value can be put into the channel's settings; the
// protocols are the bits of controlProtocols.
constexpr Word kProtocols[] = {{"HTTP", 1}, {"RTSP", 2}};
constexpr Word kRtpTransports[] = {{"RTP/UDP", 0}, {"RTP/TCP", 1}};
// Both spellings of H.264 share the value 3, so a camera that lists both gives 3 twice.
constexpr Word kVideoCodecs[] = {{"MPEG4", 0}, {"MJPEG", 1}, {"3GP", 2}, {"H264", 3}, {"H.264", 3}, {"MPNG", 4}};
constexpr Word kScanTypes[] = {{"progressive", 0}, {"interlaced", 1}};
constexpr Word kQualityTypes[] = {{"CBR", 0}, {"VBR", 1}};
constexpr Word kSnapshotTypes[] = {{"JPEG", 0}, {"GIF", 1}, {"PNG", 2}};
constexpr Word kAudioCodecs[] = {{"G.711alaw", 0}, {"G.711ulaw", 1}, {"G.726", 2}, {"G.729", 3},
                                 {"G.729a", 4},    {"G.729b", 5},    {"PCM", 6},   {"MP3", 7},
                                 {"AC3", 8},       {"AAC", 9},       {"ADPCM", 10}};

using C = _DVL_STREAMING_CAPABILITIES;
constexpr ListSource kSources[] = {
    {StreamCapaList::Protocol, &C::streamingTransportOptions, &C::streamingTransportOptionsLength, Kind::Words,
     kProtocols},
    {StreamCapaList::RTPTransportType, &C::rtpTransportTypeOptions, &C::rtpTransportTypeOptionsLength, Kind::Words,
     kRtpTransports},
    {StreamCapaList::VideoInputChID, &C::videoInputChannelIDOptions, &C::videoInputChannelIDOptionsLength,
     Kind::Text, {}},
    {StreamCapaList::VideoCodecType, &C::videoCodecTypeOptions, &C::videoCodecTypeOptionsLength, Kind::Words,
     kVideoCodecs},
    {StreamCapaList::VideoScanType, &C::videoScanTypeOptions, &C::videoScanTypeOptionsLength, Kind::Words,
     kScanTypes},
    {StreamCapaList::VideoQualityType, &C::videoQualityControlTypeOptions,
     &C::videoQualityControlTypeOptionsLength, Kind::Words, kQualityTypes},
    {StreamCapaList::MaxFrameRate, &C::maxFrameRateOptions, &C::maxFrameRateOptionsLength, Kind::Number, {}},
    {StreamCapaList::Rotation, &C::rotationDegreeOptions, &C::rotationDegreeOptionsLength, Kind::Number, {}},
    {StreamCapaList::SnapImageType, &C::snapShotImageTypeOptions, &C::snapShotImageTypeOptionsLength, Kind::Words,
     kSnapshotTypes},
    {StreamCapaList::AudioInputChID, &C::audioInputChannelIDOptions, &C::audioInputChannelIDOptionsLength,
     Kind::Text, {}},
    {StreamCapaList::AudioCompressType, &C::audioCompressionTypeOptions, &C::audioCompressionTypeOptionsLength,
     Kind::Words, kAudioCodecs},
    {StreamCapaList::AudioBitRate, &C::audioBitRateOptions, &C::audioBitRateOptionsLength, Kind::Number, {}},
    {StreamCapaList::AudioSampleRate, &C::audioSamplingRateOptions, &C::audioSamplingRateOptionsLength,
     Kind::Number, {}},
    {StreamCapaList::AudioResolution, &C::audioResolutionOptions, &C::audioResolutionOptionsLength, Kind::Number,
     {}},
};
static_assert(std::size(kSources) == kStreamCapaListCount, "one source per list");

// Together with the count check above, this proves that each list has exactly one source: none is
// missing, which would leave its old values in place, and none is doubled.
constexpr bool InTableOrder()
{
    for (size_t i = 0; i < std::size(kSources); ++i)
        if (static_cast<size_t>(kSources[i].list) != i)
            return false;
    return true;
}
static_assert(InTableOrder(), "sources in the lists' order");

// Plain arithmetic keeps the result independent of the process locale, which tolower would follow.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Leading decimal number: blanks skipped, a sign, digits; saturates.
int32_t LeadingNumber(std::string_view word)
{
    size_t i = 0;
    while (i < word.size() && (word[i] == ' ' || word[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    int64_t value = 0;
    // One more than the int32_t maximum, so that "-2147483648" survives the negation below.
    // Clamping after each digit keeps value * 10 far inside 64 bits however long the digit run is:
    // "9999999999" stops at 2147483648 and is returned as 2147483647.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (word[i] - '0'), kLimit);
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// A number word always adds an entry, even 0 for "auto", while a word list drops what it does not
// know. In "H264, MJPEG" the second word keeps its leading blank, matches nothing and is dropped.
void AddWord(const ListSource& source, std::string_view word, StreamCapaValues& values)
{
    switch (source.kind) {
    case Kind::Text:
        values.texts.emplace_back(word);
        return;
    case Kind::Number:
        values.numbers.push_back(LeadingNumber(word));
        return;
    case Kind::Words:
        for (const Word& known : source.words) {
            if (SameWord(word, known.text)) {
                values.numbers.push_back(known.value);
                return;
            }
        }
        return;
    }
}

// The option text of an element, bounded by the length Dorvel gives.
std::string_view OptionText(const C& capabilities, const ListSource& source)
{
    const char* text = capabilities.*source.options;
    if (text == nullptr)
        return {};
    // strnlen stops at a terminator or at the given length, so the text need not be terminated.
    // The view points into the record and is valid only as long as the record's text.
    return std::string_view(text, strnlen(text, capabilities.*source.length));
}

} // namespace

void ReadStreamCapaLists(const _DVL_STREAMING_CAPABILITIES& capabilities, StreamCapaLists& lists)
{
    for (const ListSource& source : kSources) {
        StreamCapaValues& values = lists[static_cast<size_t>(source.list)];
        // Cleared first, so a reused lists object does not gather values from an earlier read, and
        // an absent option text leaves its list empty.
        values = {};
        std::string_view rest = OptionText(capabilities, source);
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string_view word = rest.substr(0, comma);
            if (!word.empty())
                AddWord(source, word, values);
            // Without a comma the word was the whole remainder, so an empty view ends the loop.
            // "H264,,mjpeg" gives 3 and 1, the empty middle word being skipped.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
}

} // namespace varkel::psia
