// The camera tree of the "Camera list" pane: one root per camera in address
// order, a camera's channels read on its first expansion, and the drag of a
// channel towards the live view.
#pragma once

#include "CCameraItem.h"

#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace viewer {

class CCameraTree : public QTreeWidget {
    Q_OBJECT
public:
    // The item's image tells its kind.
    enum Image : int {
        kImageCamera = 0,             // channels not read yet, or read with at least one
        kImageCameraNoChannels = 1,   // the camera gave no channel
        kImageChannel = 3,
    };
    static constexpr int kImageRole = Qt::UserRole + 1;
    // MIME type of a channel drag; the drop target asks the tree for the rest.
    static constexpr const char* kChannelMimeType = "application/x-varkel-camera-channel";

    explicit CCameraTree(QWidget* parent = nullptr);
    ~CCameraTree() override;

    // Inserts the camera's root among the roots in ascending address order.
    void AddCamera(std::unique_ptr<CCameraItem> camera);
    int RootCount() const { return topLevelItemCount(); }

    static int ImageOf(const QTreeWidgetItem* item);
    static CCameraItem* CameraOf(const QTreeWidgetItem* item);          // roots only
    static const CChannelItem* ChannelOf(const QTreeWidgetItem* item);  // children only

    // The caret item's camera (its parent's for a channel); channelId gets
    // the selected channel's id, 0 for a camera. Null without a caret item.
    CCameraItem* GetSelectedCameraItem(uint32_t* channelId = nullptr) const;

    // Reads the selected camera's channels again.
    void RefreshChannels();
    // Asks, then deletes the selected camera.
    void DeleteSelectedCamera();
    // Deletes one camera root or every item (discovery).
    void DeleteCamera(QTreeWidgetItem* root);
    void DeleteAllItems();

    // What dropping `item` gives: a channel's own camera and URL, a camera's
    // first channel (read first when not yet read), nothing for a camera
    // without channels.
    struct DroppedChannel {
        CCameraItem* camera = nullptr;
        std::string url;
        QString label;
    };
    std::optional<DroppedChannel> ResolveDrop(QTreeWidgetItem* item);
    // For the drop target while a drag from this tree runs: the dragged item
    // resolved as above.
    std::optional<DroppedChannel> DroppedFromDrag();

    // Fills a camera root's channels from the camera (wait cursor shown).
    void PopulateChannels(QTreeWidgetItem* root);

signals:
    // Sent before a camera's record is destroyed with its item: whatever
    // shows the camera lets go of it.
    void cameraDeleting(viewer::CCameraItem* camera);
    // The pane's context menu: at a viewport point, or from the keyboard.
    void contextMenuWanted(QPoint viewportPos, bool fromKeyboard);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    class CameraNode;
    class ChannelNode;

    static void SetImage(QTreeWidgetItem* item, int image);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    // One channel as read from the camera, before it becomes a tree item.
    struct ChannelRead {
        QString label;
        CChannelItem channel;
    };
    // Touches no widget: runs on a worker while the tree paints.
    static std::vector<ChannelRead> ReadChannels(CCameraConnection& connection);
    QTreeWidgetItem* SelectedCameraRoot() const;
    QPixmap DragImage(QTreeWidgetItem* item) const;

    QTreeWidgetItem* dragged_ = nullptr;
    bool dragging_ = false;
};

} // namespace viewer
