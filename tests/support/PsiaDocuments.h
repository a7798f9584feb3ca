#pragma once

#include <string>
#include <string_view>

namespace varkel::test {

// The ResponseStatus a camera sends after a PSIA write.
std::string ResponseStatusXml(std::string_view requestUrl, int statusCode);
// The usual statusString for a PSIA statusCode ("OK", "Device Busy", ...).
std::string_view PsiaStatusString(int statusCode);
// A complete, plausible DeviceInfo document of the simulated camera.
std::string SampleDeviceInfoXml();

}  // namespace varkel::test
