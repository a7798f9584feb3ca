// The viewer's command ids. They name each menu action (QAction::data) so
// that the windows that handle a command find its action by id.
#pragma once

namespace viewer {

enum Command : int {
    kCmdDiscovery = 32772,
    kCmdPlayStreamingAll = 32775,
    kCmdStopStreamingAll = 32777,
    kCmdProtocolRtspTcp = 32782,
    kCmdProtocolRtspUdp = 32783,
    kCmdProtocolHttp = 32784,
    kCmdDecodeYuv420 = 32785,
    kCmdDecodeRgb24 = 32786,
    kCmdSnapshotSetPath = 32806,
    kCmdSnapshotBitmap = 32808,
    kCmdSnapshotJpeg = 32809,
    kCmdFeature = 32818,
    kCmdStream = 32819,
    kCmdTrigger = 32820,
    kCmdStrobe = 32821,
    kCmdMotion = 32822,
    kCmdPrivacyMask = 32823,
    kCmdRefreshChannelList = 32824,
    kCmdDeviceInfo = 32825,
    kCmdWebViewer = 32827,
    kCmdDeleteCamera = 32828,
    kCmdFullScreen = 32833,
    kCmdAbout = 57664,
    kCmdExit = 57665,
};

} // namespace viewer
