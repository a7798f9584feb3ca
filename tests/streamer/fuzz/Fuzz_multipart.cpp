// Feeds arbitrary bytes to the multipart reader, whole and in reads of a
// size the first byte picks, and checks what the reader promises: every
// part is non-empty and within the cap, a failed reader stays failed with a
// reason, a working one has none, and the read size changes nothing.
#include "CMultipartReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using varkel::streamer::CMultipartReader;

struct Result {
    std::vector<std::string> parts;
    CMultipartReader::Error error = CMultipartReader::Error::None;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

Result Read(const uint8_t* data, size_t size, size_t step)
{
    Result result;
    CMultipartReader reader([&](std::vector<uint8_t>&& part) {
        Check(!part.empty() && part.size() <= CMultipartReader::kMaxPartLength);
        result.parts.emplace_back(part.begin(), part.end());
        return true;
    });
    bool failed = false;
    for (size_t at = 0; at < size; at += step) {
        const size_t n = step < size - at ? step : size - at;
        const bool ok = reader.Feed(reinterpret_cast<const char*>(data + at), n);
        Check(!failed || !ok);   // once failed, always failed
        Check(ok == (reader.LastError() == CMultipartReader::Error::None));
        failed = !ok;
    }
    result.error = reader.LastError();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t step = static_cast<size_t>(data[0] % 61) + 1;
    const Result whole = Read(data + 1, size - 1, size);
    const Result split = Read(data + 1, size - 1, step);
    Check(whole.parts == split.parts);
    Check(whole.error == split.error);
    return 0;
}
