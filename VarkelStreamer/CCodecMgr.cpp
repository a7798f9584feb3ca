#include "CCodecMgr.h"

namespace varkel::streamer {

void CCodecMgr::SetOutputMode(int32_t mode) noexcept
{
    mode_ = mode;
    if (mode == kOutputRaw)
        decoder_.SetOutputFormat(OutputFormat::None);
    else if (mode == kOutputBgr24)
        decoder_.SetOutputFormat(OutputFormat::Bgr24);
    else
        decoder_.SetOutputFormat(OutputFormat::Yuv420);
}

} // namespace varkel::streamer
