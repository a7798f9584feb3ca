// Fuzz target: the Mpeg4 RTP depacketiser over a sequence of packets.
#include "FuzzDepacketizer.h"
#include "Mpeg4RtpDepacketizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kambri::rtsp::Mpeg4RtpDepacketizer d;
    FuzzDepacketizer(d, data, size);
    return 0;
}
