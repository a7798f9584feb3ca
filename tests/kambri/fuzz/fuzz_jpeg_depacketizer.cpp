// Fuzz target: the Jpeg RTP depacketiser over a sequence of packets.
#include "FuzzDepacketizer.h"
#include "JpegRtpDepacketizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kambri::rtsp::JpegRtpDepacketizer d;
    FuzzDepacketizer(d, data, size);
    return 0;
}
