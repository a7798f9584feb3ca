#include "CCameraItem.h"

namespace viewer {

CCameraItem::CCameraItem(const DiscoveredCamera& found)
    : address(found.address), deviceName(found.deviceName), modelName(found.modelName),
      connection_(std::make_unique<CCameraConnection>(&address, &user, &password))
{
}

CCameraItem::~CCameraItem()
{
    connection_.reset();   // closes the event and camera handles
}

} // namespace viewer
