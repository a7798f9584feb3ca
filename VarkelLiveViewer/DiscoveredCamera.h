// One camera as a discovery round found it: handed by value from the
// discovery worker to the camera pane, which makes the CCameraItem.
#pragma once

#include <string>

namespace viewer {

struct DiscoveredCamera {
    std::string address;      // dotted IPv4 as the camera reported it
    std::string deviceName;
    std::string modelName;
};

} // namespace viewer
