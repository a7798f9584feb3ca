// Fuzz target: the H264 RTP depacketiser over a sequence of packets.
#include "FuzzDepacketizer.h"
#include "H264RtpDepacketizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kambri::rtsp::H264RtpDepacketizer d;
    FuzzDepacketizer(d, data, size);
    return 0;
}
