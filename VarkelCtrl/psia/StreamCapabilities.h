// The fourteen option lists of a streaming channel's capabilities, as one
// table: each list names the element whose option text it reads and how a
// word of that text becomes a value (a word of a word list, a decimal
// number, or the text itself). One walk fills every list; the area's count
// and value methods and their exports are made from the same list of names
// (VARKEL_STREAM_CAPA_LISTS), so a list is added in one place.
#pragma once

#include "Dorvel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// X(name, value type): the lists in their order. Value type char marks a
// list of texts (written into a caller's buffer), int32_t a list of numbers.
#define VARKEL_STREAM_CAPA_LISTS(X) \
    X(Protocol, int32_t)            \
    X(RTPTransportType, int32_t)    \
    X(VideoInputChID, char)         \
    X(VideoCodecType, int32_t)      \
    X(VideoScanType, int32_t)       \
    X(VideoQualityType, int32_t)    \
    X(MaxFrameRate, int32_t)        \
    X(Rotation, int32_t)            \
    X(SnapImageType, int32_t)       \
    X(AudioInputChID, char)         \
    X(AudioCompressType, int32_t)   \
    X(AudioBitRate, int32_t)        \
    X(AudioSampleRate, int32_t)     \
    X(AudioResolution, int32_t)

namespace varkel::psia {

enum class StreamCapaList : size_t {
#define VARKEL_CAPA_ENUMERATOR(name, type) name,
    VARKEL_STREAM_CAPA_LISTS(VARKEL_CAPA_ENUMERATOR)
#undef VARKEL_CAPA_ENUMERATOR
};

#define VARKEL_CAPA_ONE(name, type) +1
inline constexpr size_t kStreamCapaListCount = 0 VARKEL_STREAM_CAPA_LISTS(VARKEL_CAPA_ONE);
#undef VARKEL_CAPA_ONE

// One list: numbers, or texts for the two channel-id lists. Keeps the
// camera's order and its repeats.
struct StreamCapaValues {
    std::vector<int32_t> numbers;
    std::vector<std::string> texts;
    size_t Size() const noexcept { return numbers.size() + texts.size(); }
};

using StreamCapaLists = std::array<StreamCapaValues, kStreamCapaListCount>;

// Fills every list from the option texts of a capabilities record. Words
// are split at commas, never trimmed, and empty words give nothing. In a
// word list the word is compared with each known word, A-Z without regard to
// case, and an unknown word gives nothing; a number word gives its leading
// decimal number (leading blanks skipped, sign allowed, 0 without digits,
// saturated at 32 bits).
void ReadStreamCapaLists(const _DVL_STREAMING_CAPABILITIES& capabilities, StreamCapaLists& lists);

} // namespace varkel::psia
