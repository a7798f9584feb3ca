/*
 * Turns the bytes of one camera message into records for a sink. ParseMessage checks the header,
 * sorts out keep-alive and close messages, then copies the base record for each attachment entry
 * and adds that entry's text and data. Numbers are assembled byte by byte, so neither the host's
 * byte order nor the buffer's alignment matters. The data pointer given to the sink points into
 * the message itself.
 */
#include "EventMessage.h"

#include "Text.h"

#include <cstring>
#include <string_view>

namespace varkel::event {
namespace {

uint16_t Be16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t Be32(const uint8_t* p) noexcept
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

} // namespace

MessageHeader DecodeHeader(const uint8_t* p) noexcept
{
    // No length is checked here: the caller must have kHeaderSize readable bytes at p. Byte 19 is
    // not read.
    MessageHeader h;
    h.magic = Be32(p);
    h.code = Be16(p + 4);
    h.param = Be16(p + 6);
    h.flagCount = p[8];
    h.count = p[9];
    h.param2 = Be16(p + 10);
    h.year = Be16(p + 12);
    h.month = p[14];
    h.day = p[15];
    h.hour = p[16];
    h.minute = p[17];
    h.second = p[18];
    h.totalLength = Be32(p + 20);
    return h;
}

HeaderCheck CheckHeader(const MessageHeader& header) noexcept
{
    if (header.magic != kMessageMagic)
        return HeaderCheck::BadMagic;
    if (header.totalLength < kHeaderSize || header.totalLength > kMaxMessageLength)
        return HeaderCheck::BadLength;
    return HeaderCheck::Ok;
}

ST_VARKEL_EVENT_INFO MakeEventInfo(const MessageHeader& header) noexcept
{
    ST_VARKEL_EVENT_INFO info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.code = header.code;
    info.param = header.param;
    info.param2 = header.param2;
    info.year = header.year;
    info.month = header.month;
    info.day = header.day;
    info.hour = header.hour;
    info.minute = header.minute;
    info.second = header.second;
    // A flagCount of 0x83 with count 0 gives 3 attachments; the mask keeps the flag bit out of the
    // number.
    info.attachCount = header.count != 0 ? header.count : static_cast<uint8_t>(header.flagCount & 0x7F);
    return info;
}

MessageKind ParseMessage(const uint8_t* message, size_t length, const ItemSink& sink)
{
    if (message == nullptr || length < kHeaderSize)
        return MessageKind::Invalid;
    const MessageHeader header = DecodeHeader(message);
    if (CheckHeader(header) != HeaderCheck::Ok || header.totalLength != length)
        return MessageKind::Invalid;
    if (header.code == EVENT_KEEP_ALIVE)
        return MessageKind::KeepAlive;
    if (header.code == EVENT_CLOSE)
        return MessageKind::Close;

    const ST_VARKEL_EVENT_INFO base = MakeEventInfo(header);
    size_t offset = kHeaderSize;
    unsigned delivered = 0;
    for (unsigned i = 0; i < base.attachCount; ++i) {
        // An entry counts only when its head, its text and its data all lie
        // inside the message; the first one that does not ends the walk.
        const size_t left = length - offset;
        if (left < kEntryHeadSize)
            break;
        const uint8_t* entry = message + offset;
        const uint32_t entryLength = Be32(entry + 4);
        const uint8_t entryFlag = entry[12];
        const uint16_t textLength = Be16(entry + 14);
        // entryLength covers head, text and data: with a textLength of 10 it must be at least 26.
        // That lower bound keeps dataLength from wrapping below zero and moves offset on by at
        // least 16 each round.
        if (entryLength < kEntryHeadSize + textLength || entryLength > left)
            break;

        ST_VARKEL_EVENT_INFO record = base;
        record.attachIndex = static_cast<uint8_t>(i);
        // A nonzero flag in the entry gives 2; otherwise the header's top bit decides between 0
        // and 1, so 0x83 gives 1.
        record.attachFlag = entryFlag != 0 ? 2 : static_cast<uint8_t>(header.flagCount >> 7);
        const std::string text = varkel::text::SanitizeUtf8(
            std::string_view(reinterpret_cast<const char*>(entry + kEntryHeadSize), textLength));
        varkel::text::CopyToField(record.text, sizeof record.text, text);
        const size_t dataLength = entryLength - kEntryHeadSize - textLength;
        record.dataLength = static_cast<uint32_t>(dataLength);
        sink(record, entry + kEntryHeadSize + textLength, dataLength);
        ++delivered;
        offset += entryLength;
    }
    // Also reached when entries were announced but the first was malformed; attachCount then still
    // shows the announced number.
    if (delivered == 0)
        sink(base, nullptr, 0);
    return MessageKind::Event;
}

void MakeKeepAliveEcho(uint8_t* message, size_t length) noexcept
{
    if (message == nullptr || length < kHeaderSize)
        return;
    // Bytes 6 and 7 are the big-endian param; the rest goes back as it came.
    message[6] = 0;
    message[7] = 1;
}

} // namespace varkel::event
