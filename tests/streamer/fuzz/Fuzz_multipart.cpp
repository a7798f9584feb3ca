// Feeds arbitrary bytes to the multipart reader in arbitrary read sizes.
#include "CMultipartReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using varkel::streamer::CMultipartReader;
    size_t total = 0;
    CMultipartReader reader([&](std::vector<uint8_t>&& part) {
        total += part.size();
        return part.size() <= CMultipartReader::kMaxPartLength;
    });
    // The first byte picks the read size, so splits are explored too.
    const size_t step = size == 0 ? 1 : static_cast<size_t>(data[0] % 61) + 1;
    for (size_t at = size == 0 ? 0 : 1; at < size; at += step) {
        const size_t n = step < size - at ? step : size - at;
        if (!reader.Feed(reinterpret_cast<const char*>(data + at), n))
            break;
    }
    return total > 0 ? 0 : 0;
}
