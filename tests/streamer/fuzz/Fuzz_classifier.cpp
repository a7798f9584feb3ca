// Types arbitrary parts and runs both picture-size parsers over them.
#include "CFrameClassifier.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using varkel::streamer::ByteSpan;
    using varkel::streamer::CFrameClassifier;
    const ByteSpan part(data, size);
    const auto kind = CFrameClassifier::Classify(part);
    uint32_t w = 0;
    uint32_t h = 0;
    CFrameClassifier::ParseJpegSize(part, &w, &h);
    // The size parser gets the part without its first byte, so an empty part must not reach
    // subspan.
    if (size > 1)
        CFrameClassifier::ParseSpsSize(part.subspan(1), &w, &h);
    // A skip equal to size is allowed and leaves nothing; the trap turns a larger one into a crash
    // the fuzzer reports.
    if (kind && kind->skip > size)
        __builtin_trap();
    return 0;
}
