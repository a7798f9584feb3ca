// The viewer's record of one camera: its address and names as discovery gave
// them, the (empty) credentials, and its connection. Every viewer window
// reaches its camera through this record.
#pragma once

#include "CCameraConnection.h"
#include "DiscoveredCamera.h"

#include <memory>
#include <string>

namespace viewer {

class CCameraItem {
public:
    explicit CCameraItem(const DiscoveredCamera& found);
    ~CCameraItem();
    CCameraItem(const CCameraItem&) = delete;
    CCameraItem& operator=(const CCameraItem&) = delete;

    const std::string address;
    const std::string deviceName;   // kept as found; nothing reads it
    const std::string modelName;
    const std::string user;         // empty: the viewer asks for no login
    const std::string password;

    CCameraConnection& Connection() { return *connection_; }

private:
    // Points into the texts above, so it goes first on destruction.
    std::unique_ptr<CCameraConnection> connection_;
};

// One channel of a camera, as the tree lists it.
struct CChannelItem {
    uint32_t channelId = 0;   // the number of the channel's id text
    std::string url;          // its RTSP URL as the kit made it
};

} // namespace viewer
