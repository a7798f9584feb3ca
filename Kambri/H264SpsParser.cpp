/*
 * Finds the picture size in an H.264 sequence parameter set. Unescape first drops the
 * emulation-prevention bytes, since they would shift the bits behind them; PictureSize then takes
 * the result from after the NAL header byte. It reads the fields strictly in order, because many
 * have variable length and the position of one follows from those before it. No state is kept
 * between calls.
 */
#include "H264SpsParser.h"

#include "BitReader.h"

std::vector<uint8_t> H264SpsParser::Unescape(const uint8_t* nal, size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size);
    unsigned zeros = 0;
    for (size_t i = 0; i < size; ++i) {
        // The count restarts after a dropped byte, so 00 00 03 00 00 03 01 becomes 00 00 00 00 01.
        if (zeros >= 2 && nal[i] == 0x03) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        out.push_back(nal[i]);
    }
    return out;
}

namespace {

void SkipScalingList(BitReader& r, int size)
{
    int lastScale = 8;
    int nextScale = 8;
    for (int j = 0; j < size && nextScale != 0; ++j) {
        const int32_t delta = r.Se();
        if (delta == INT32_MIN)
            return;
        // A delta of -8 on the initial 8 gives 0, which ends the loop: the remaining entries have
        // no deltas in the stream. A delta of -10 gives -2, wrapped to 254. The 64-bit sum keeps a
        // huge delta from overflowing.
        nextScale = static_cast<int>(((int64_t{lastScale} + delta) % 256 + 256) % 256);
        if (nextScale != 0)
            lastScale = nextScale;
    }
}

} // namespace

void H264SpsParser::PictureSize(const uint8_t* rbsp, size_t size, uint16_t& width, uint16_t& height) noexcept
{
    BitReader r(rbsp, size, true);
    const uint32_t profile = r.Bits(8);
    r.Bits(8);   // constraint flags
    r.Bits(8);   // level_idc
    r.Ue();      // seq_parameter_set_id
    // Profiles not listed below carry no chroma format and imply 4:2:0, which is value 1.
    uint32_t chromaFormat = 1;
    bool separateColourPlanes = false;
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
        profile == 86 || profile == 118 || profile == 128) {
        chromaFormat = r.Ue();
        if (chromaFormat == 3)
            separateColourPlanes = r.Bit() != 0;
        r.Ue();      // bit_depth_luma_minus8
        r.Ue();      // bit_depth_chroma_minus8
        r.Bit();     // qpprime_y_zero_transform_bypass_flag
        if (r.Bit()) {   // seq_scaling_matrix_present_flag
            const int lists = chromaFormat == 3 ? 12 : 8;
            for (int i = 0; i < lists && !r.Overrun(); ++i)
                if (r.Bit())
                    SkipScalingList(r, i < 6 ? 16 : 64);
        }
    }
    r.Ue();   // log2_max_frame_num_minus4
    const uint32_t pocType = r.Ue();
    if (pocType == 0) {
        r.Ue();
    } else if (pocType == 1) {
        r.Bit();
        r.Se();
        r.Se();
        uint32_t cycle = r.Ue();
        if (cycle > kMaxRefFramesInPocCycle)
            cycle = kMaxRefFramesInPocCycle;
        for (uint32_t i = 0; i < cycle && !r.Overrun(); ++i)
            r.Se();
    }
    r.Ue();    // max_num_ref_frames
    r.Bit();   // gaps_in_frame_num_value_allowed_flag
    const uint32_t widthMbs = r.Ue() + 1;
    const uint32_t heightMapUnits = r.Ue() + 1;
    const uint32_t frameMbsOnly = r.Bit();
    if (!frameMbsOnly)
        r.Bit();   // mb_adaptive_frame_field_flag
    r.Bit();       // direct_8x8_inference_flag
    uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    if (r.Bit()) {
        cropLeft = r.Ue();
        cropRight = r.Ue();
        cropTop = r.Ue();
        cropBottom = r.Ue();
    }
    const uint32_t chromaArrayType = separateColourPlanes ? 0 : chromaFormat;
    uint32_t cropUnitX = 1;
    uint32_t cropUnitY = 2 - frameMbsOnly;
    if (chromaArrayType == 1) {
        cropUnitX = 2;
        cropUnitY = 2 * (2 - frameMbsOnly);
    } else if (chromaArrayType == 2) {
        cropUnitX = 2;
        cropUnitY = 2 - frameMbsOnly;
    }
    // 16-bit arithmetic, as the consumers read 16-bit sizes; wrapping on
    // nonsense input is harmless.
    width = static_cast<uint16_t>(widthMbs * 16u - cropUnitX * (cropLeft + cropRight));
    // 68 map units with frameMbsOnly 1 give 1088 lines; cropBottom 4 in 4:2:0 takes off 2 * 4,
    // leaving 1080. With frameMbsOnly 0 a map unit spans two macroblock rows, so 34 units give the
    // same 1088 and the crop unit doubles to 4.
    height = static_cast<uint16_t>((2 - frameMbsOnly) * heightMapUnits * 16u - cropUnitY * (cropTop + cropBottom));
}
