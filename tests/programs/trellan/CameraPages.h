// The camera pages the tests of Trellan's dialogs expect requests on.
#pragma once

#include <string>

namespace trellantest {

// The custom settings page; the service and action follow.
inline const std::string kCustomPage = "/cgi-bin/httpapi/custom.cgi?svc=";
// The read of the stream resolutions.
inline const std::string kResolutions = "/cgi-bin/httpapi/streaming.cgi?svc=resolutions&action=gets";

} // namespace trellantest
