#include "Mpeg4VolParser.h"

#include "BitReader.h"

#include "Kambri.h"

uint32_t Mpeg4VolParser::FrameType(const uint8_t* f, size_t n) noexcept
{
    // The bit stream cannot hold 00 00 01 but as a start code, so a walk
    // from one to the next finds them all.
    const size_t end = n < kTypeScanBytes ? n : kTypeScanBytes;
    bool recognised = false;
    for (size_t i = 0; i + 3 < end; ++i) {
        if (f[i] != 0 || f[i + 1] != 0 || f[i + 2] != 1)
            continue;
        const uint8_t code = f[i + 3];
        if (code == 0xB0 || (code >= 0x20 && code <= 0x2F))
            return KAMBRI_FRAME_MPEG4_VOS;   // a VOL brings the configuration a VOS would
        if (code == 0xB6)
            return KAMBRI_FRAME_MPEG4_VOP;
        if (code <= 0x1F || (code >= 0xB1 && code <= 0xB5))
            recognised = true;   // video object, group of VOP, user data, ...
        else if (i == 0)
            break;               // not MPEG-4 Part 2 at all
        i += 3;
    }
    if (recognised || (n >= 3 && f[0] == 0 && f[1] == 0 && f[2] == 0))
        return KAMBRI_FRAME_MPEG4_VOP;
    return KAMBRI_FRAME_MPEG4_OTHER;
}

bool Mpeg4VolParser::StartsWithIntraVop(const uint8_t* f, size_t n) noexcept
{
    const size_t end = n < kTypeScanBytes ? n : kTypeScanBytes;
    for (size_t i = 0; i + 4 < end; ++i) {
        if (f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1 && f[i + 3] == 0xB6)
            return (f[i + 4] >> 6) == 0;   // vop_coding_type 0: I
    }
    return false;
}

bool Mpeg4VolParser::PictureSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) noexcept
{
    BitReader r(data, size, false);
    uint32_t visualObjectVerid = 0;
    while (true) {
        r.AlignByte();
        if (r.BytesLeft() < 4)
            return false;
        const uint8_t* p = data + r.BytePosition();
        if (p[0] != 0 || p[1] != 0 || p[2] != 1) {
            r.Skip(8);
            continue;
        }
        const uint8_t code = p[3];
        if (code <= 0x1F) {   // video object
            r.Skip(32);
        } else if (code <= 0x2F) {   // video object layer
            r.Skip(32);
            r.Bit();       // random_accessible_vol
            r.Bits(8);     // video_object_type_indication
            uint32_t verid = visualObjectVerid;
            if (r.Bit()) {   // is_object_layer_identifier
                verid = r.Bits(4);
                r.Bits(3);
            }
            if (r.Bits(4) == 15) {   // aspect_ratio_info: extended PAR
                r.Bits(8);
                r.Bits(8);
            }
            if (r.Bit()) {   // vol_control_parameters
                r.Bits(2);   // chroma_format
                r.Bit();     // low_delay
                if (r.Bit())   // vbv_parameters
                    r.Skip(79);
            }
            const uint32_t shape = r.Bits(2);
            if (shape == 3 && verid != 1)
                r.Bits(4);   // video_object_layer_shape_extension
            r.Bit();         // marker
            const uint32_t resolution = r.Bits(16);
            r.Bit();         // marker
            if (r.Bit()) {   // fixed_vop_rate
                unsigned bits = 1;
                while (bits < 16 && (1u << bits) < resolution)
                    ++bits;
                r.Skip(bits);
            }
            if (shape != 0)
                return false;
            r.Bit();
            const uint32_t w = r.Bits(13);
            r.Bit();
            const uint32_t h = r.Bits(13);
            r.Bit();
            if (r.Overrun())
                return false;
            width = w;
            height = h;
            return true;
        } else if (code == 0xB0) {   // visual object sequence
            r.Skip(32 + 8);
        } else if (code == 0xB1) {   // sequence end
            r.Skip(32);
        } else if (code == 0xB2) {   // user data, up to the next zero byte
            r.Skip(32);
            for (int i = 0; i < 255 && r.BytesLeft() > 0; ++i) {
                if (data[r.BytePosition()] == 0)
                    break;
                r.Skip(8);
            }
        } else if (code == 0xB3) {   // group of VOP
            r.Skip(32 + 5 + 6 + 1 + 6 + 2);
        } else if (code == 0xB5) {   // visual object
            r.Skip(32);
            if (r.Bit()) {
                visualObjectVerid = r.Bits(4);
                r.Bits(3);
            } else {
                visualObjectVerid = 1;
            }
            if (r.Bits(4) != 1)
                return false;   // not video
            if (r.Bit()) {   // video_signal_type
                r.Bits(3);
                r.Bit();
                if (r.Bit())
                    r.Skip(24);
            }
        } else if (code == 0xB6) {   // VOP: no VOL before it
            return false;
        } else {
            r.Skip(8);
        }
        if (r.Overrun())
            return false;
    }
}
