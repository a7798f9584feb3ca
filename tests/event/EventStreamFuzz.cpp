// libFuzzer target: the event-stream decoder on arbitrary bytes, walked the
// way the receiver walks a connection, message after message.
#include "EventMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace varkel::event;

namespace {

void CheckItem(const ST_VARKEL_EVENT_INFO& r, const uint8_t* data, size_t length)
{
    // The text always ends inside its field; the data is what the record says.
    if (std::memchr(r.text, 0, sizeof r.text) == nullptr || r.dataLength != length || r.size != sizeof r)
        std::abort();
    if (length != 0 && (data == nullptr || (data[0] ^ data[length - 1]) == 0x100))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    size_t offset = 0;
    while (size - offset >= kHeaderSize) {
        const MessageHeader header = DecodeHeader(bytes + offset);
        if (CheckHeader(header) != HeaderCheck::Ok || header.totalLength > size - offset)
            break;
        // An exact-size copy, as the receiver holds each message.
        std::vector<uint8_t> message(bytes + offset, bytes + offset + header.totalLength);
        const MessageKind kind = ParseMessage(message.data(), message.size(), CheckItem);
        if (kind == MessageKind::KeepAlive)
            MakeKeepAliveEcho(message.data(), message.size());
        offset += header.totalLength;
    }
    // The whole input as one message, whatever its header says.
    ParseMessage(bytes, size, CheckItem);
    return 0;
}
