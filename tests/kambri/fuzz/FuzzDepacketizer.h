// Shared driver of the depacketiser fuzz targets: the input is a sequence of
// [length16][loss flag][RTP packet] records fed to one depacketiser.
#pragma once

#include "FrameWriter.h"
#include "RtpDepacketizer.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline void FuzzDepacketizer(kambri::rtsp::RtpDepacketizer& d, const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> buffer(64 * 1024);
    kambri::rtsp::FrameWriter writer;
    auto rearm = [](void* self, uint32_t frameSize, uint32_t, uint32_t, bool) {
        auto* w = static_cast<kambri::rtsp::FrameWriter*>(self);
        if (frameSize > buffer.size())
            __builtin_trap();
        (void)w;
    };
    writer.SetTarget(buffer.data(), static_cast<uint32_t>(buffer.size()), rearm, &writer);
    size_t pos = 0;
    while (size - pos >= 3) {
        const size_t len = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
        const bool lost = data[pos + 2] & 1;
        pos += 3;
        const size_t n = len < size - pos ? len : size - pos;
        std::vector<uint8_t> packet(data + pos, data + pos + n);   // exact-size copy for ASan
        pos += n;
        kambri::rtsp::RtpPacket p;
        if (kambri::rtsp::RtpPacket::Parse(packet.data(), packet.size(), p))
            d.Packet(p, lost, writer);
        writer.SetTarget(buffer.data(), static_cast<uint32_t>(buffer.size()), rearm, &writer);
    }
}
