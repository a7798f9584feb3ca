// The live viewer of one camera channel, carried by a tile: a caption bar
// (the camera address in bold, then the channel label) over the stream
// player, and the "Operation" menu for stream, audio, talk, the camera's
// event receiver, tile size, full screen and snapshot. Event attachments
// are saved as files in the program's data folder.
//
// The camera's handles belong to the camera item and are shared by every
// viewer of that camera; the viewer reaches them through the item.
#pragma once

#include "VarkelCtrl.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPlayStatic;
class QLabel;
class QMenu;

namespace varkel::programs {
class MessageWindowBridge;
class SnapshotOptions;
} // namespace varkel::programs

namespace viewer {

class CCameraItem;
class CVarkelUITile;
class CVarkelUITilesCtrl;

class CViewerDlg : public QWidget {
    Q_OBJECT
public:
    // Commands of the "Operation" menu.
    enum Command : int {
        kCmdStreamPlay = 32789,
        kCmdStreamStop = 32790,
        kCmdAudioPlay = 32791,
        kCmdAudioStop = 32792,
        kCmdTalkSetup = 32794,
        kCmdTalkStart = 32795,
        kCmdTalkStop = 32796,
        kCmdEventsStart = 32803,
        kCmdEventsStop = 32804,
        kCmdSnapShot = 32805,
        kCmdSizeRegular = 32830,
        kCmdSizeDouble = 32831,
        kCmdSizeFull = 32832,
        kCmdFullScreen = 32833,
    };
    // The options are the view's (shared, outliving the viewer); the viewer
    // is a child of the tiles control.
    CViewerDlg(const varkel::programs::SnapshotOptions* options, CVarkelUITilesCtrl* tiles);
    // Stops the camera's talk, this viewer's event receiver and the stream.
    ~CViewerDlg() override;

    // Binds the viewer before it starts (the player's settings, the caption).
    void SetStreamSource(CVarkelUITile* tile, const std::string& url, CCameraItem* camera, const QString& label,
                         int32_t protocol, int32_t decodeFormat);
    // Shows the caption bar and starts the stream; nothing without a camera.
    void InitDialog();

    // Runs one menu command.
    void OnCommand(int command);
    // The "Operation" menu with the marks of the current state; each entry's
    // data is its command id.
    std::unique_ptr<QMenu> CreateOperationMenu();

    // Drains the camera's event queue, saving each attachment; while a
    // call runs under the wait cursor, once it has returned.
    void OnEventNotify();

    // Writes one attachment into `folder` as "<address>_<name>" (a YUV
    // picture named "...Cap<w>x<h>...yuv" as a 24-bit BMP with ".bmp"
    // appended, anything else byte for byte); the name is reduced to one
    // safe path element and the file is never written through a link.
    // Returns the path written, empty when nothing was.
    static std::string SaveAttachFileData(const std::string& folder, const std::string& address,
                                          const ST_VARKEL_EVENT_INFO& record, const uint8_t* data);

    CPlayStatic* Player() const { return player_; }
    CCameraItem* Camera() const { return camera_; }
    CVarkelUITile* Tile() const { return tile_; }
    const QString& Caption() const { return caption_; }
    QLabel* CaptionBar() const { return captionBar_; }
    bool Playing() const { return playing_.load() != 0; }
    bool AudioOn() const { return audio_.load() != 0; }
    bool SnapshotRequested() const { return snapshot_.load() != 0; }
    bool Talking() const { return talking_ != 0; }
    bool EventsOn() const { return eventsOn_ != 0; }
    // The window the event library notifies.
    VK_HWND EventWindow() const;
    // The folder attachments go to (the program's data folder).
    static std::string AttachmentFolder();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnTalkSetup();
    void OnTalkStart();
    void OnTalkStop();
    void OnEventsStart();
    void OnEventsStop();
    void StopEvents();
    void OnSize(int kind);
    void OnFull();
    bool TileZoomed() const;

    const varkel::programs::SnapshotOptions* options_;
    CVarkelUITilesCtrl* tiles_;
    std::atomic<int32_t> snapshot_{0};
    std::atomic<int32_t> playing_{0};
    std::atomic<int32_t> audio_{0};
    int32_t talking_ = 0;
    int32_t eventsOn_ = 0;
    bool drainWaiting_ = false;   // a drain waits for a running call
    CVarkelUITile* tile_ = nullptr;
    CCameraItem* camera_ = nullptr;
    QString caption_;
    QLabel* captionBar_ = nullptr;
    CPlayStatic* player_ = nullptr;
    std::unique_ptr<varkel::programs::MessageWindowBridge> bridge_;
};

} // namespace viewer
