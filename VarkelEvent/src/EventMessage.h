// The camera's event stream: 24-byte big-endian message headers beginning
// with a magic number, and event messages whose bodies carry attachment
// entries. Everything here is pure decoding of bytes the camera sent, so it
// is checked against the message's own bounds and can be fuzzed on its own.
#pragma once

#include "VarkelEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace varkel::event {

inline constexpr uint32_t kMessageMagic = 0xFF00FF00u;
inline constexpr size_t kHeaderSize = 24;
// Largest message accepted; a longer one is a broken or hostile stream.
inline constexpr uint32_t kMaxMessageLength = 32u * 1024 * 1024;
inline constexpr size_t kEntryHeadSize = 16;
// The record's text keeps at most this many bytes and a zero.
inline constexpr size_t kMaxAttachText = sizeof(ST_VARKEL_EVENT_INFO::text) - 1;

struct MessageHeader {
    uint32_t magic = 0;
    uint16_t code = 0;
    uint16_t param = 0;
    uint8_t flagCount = 0;   // bit 7: attachment flag; bits 0..6: count when `count` is 0
    uint8_t count = 0;
    uint16_t param2 = 0;
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint32_t totalLength = 0;   // the whole message, header included
};

// Reads the 24 header bytes at p.
MessageHeader DecodeHeader(const uint8_t* p) noexcept;

enum class HeaderCheck { Ok, BadMagic, BadLength };
// Whether a header may be followed: the magic, and a total length between
// the header's own size and kMaxMessageLength.
HeaderCheck CheckHeader(const MessageHeader& header) noexcept;

// The record of an event message: code, parameters, time and attachment
// count; size 529; everything else zero.
ST_VARKEL_EVENT_INFO MakeEventInfo(const MessageHeader& header) noexcept;

enum class MessageKind { KeepAlive, Close, Event, Invalid };

// Receives each item an event message yields: the record and the
// attachment's bytes (null and 0 without attachment), valid during the call.
using ItemSink = std::function<void(const ST_VARKEL_EVENT_INFO& record, const uint8_t* data, size_t length)>;

// Decodes one whole message of `length` bytes (header included). For an
// event, the sink gets one item per attachment entry, in order, up to the
// first entry that does not lie inside the message; a message with no
// attachments, or none that is sound, gives one item of its own.
// Keep-alive, close and invalid messages (too short, wrong magic, a total
// length other than `length`) give nothing.
MessageKind ParseMessage(const uint8_t* message, size_t length, const ItemSink& sink);

// Turns a keep-alive message into its echo: the first parameter set to 1.
void MakeKeepAliveEcho(uint8_t* message, size_t length) noexcept;

} // namespace varkel::event
