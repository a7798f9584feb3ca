// Fuzz target: the RTSP connection's byte stream, split into messages.
#include "RtspMessageParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    while (pos < size) {
        kambri::rtsp::RtspMessage msg;
        size_t consumed = 0;
        const auto r = kambri::rtsp::RtspMessageParser::Parse(data + pos, size - pos, msg, consumed);
        if (r == kambri::rtsp::RtspMessageParser::Result::NeedMore)
            break;
        if (consumed == 0 || consumed > size - pos)
            __builtin_trap();   // the parser must always move on, within the input
        // What is dropped for its size is a response or request, never
        // interleaved data, so the client can answer the request it was for.
        if (r == kambri::rtsp::RtspMessageParser::Result::Dropped &&
            msg.kind == kambri::rtsp::RtspMessage::Kind::Interleaved)
            __builtin_trap();
        (void)msg.CSeq();
        pos += consumed;
    }
    return 0;
}
