/*
 * Keeps the result text to one short line: 200 bytes, each CR or LF a space.
 */
#include "UsageEnvironment.h"

namespace kambri::rtsp {

void UsageEnvironment::setResultMsg(std::string_view text)
{
    constexpr size_t kMax = 200;
    resultMsg_.clear();
    for (char c : text.substr(0, kMax))
        resultMsg_.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

} // namespace kambri::rtsp
