#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::test {

// The ResponseStatus a camera sends after a PSIA write.
std::string ResponseStatusXml(std::string_view requestUrl, int statusCode);
// The usual statusString for a PSIA statusCode ("OK", "Device Busy", ...).
std::string_view PsiaStatusString(int statusCode);
// A complete, plausible DeviceInfo document of the simulated camera.
std::string SampleDeviceInfoXml();
// The talk mode document of a camera that takes talk audio as raw 16-bit PCM
// on TCP port `tcpPort`.
std::string RawTcpTalkModeXml(uint16_t tcpPort);

}  // namespace varkel::test
