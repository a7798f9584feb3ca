/*
 * Shows cameras as roots and their channels as children, and resolves a drag of either to one
 * channel for the drop target. Each item owns its record, so deleting a root also ends that
 * camera's connection. A root with the ShowIndicator policy and no children still has its read
 * due: expanding it makes OnItemExpanded call PopulateChannels, which has ReadChannels collect
 * plain records and then builds the items itself. Refresh and drop start a read the same way, by
 * expanding the root.
 */
#include "CCameraTree.h"

#include "DialogControls.h"
#include "EditWidth.h"
#include "VarkelCtrl.h"
#include "StreamApi.h"
#include "ViewerImages.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <vector>

namespace viewer {

// A camera root owns its record.
class CCameraTree::CameraNode : public QTreeWidgetItem {
public:
    explicit CameraNode(std::unique_ptr<CCameraItem> camera) : camera_(std::move(camera)) {}
    CCameraItem* Camera() const { return camera_.get(); }

private:
    std::unique_ptr<CCameraItem> camera_;
};

// A channel child owns its record.
class CCameraTree::ChannelNode : public QTreeWidgetItem {
public:
    explicit ChannelNode(CChannelItem channel) : channel_(std::move(channel)) {}
    const CChannelItem& Channel() const { return channel_; }

private:
    CChannelItem channel_;
};

namespace {

// The address in host order; an invalid text gives all ones and sorts last.
uint32_t AddressKey(const std::string& address)
{
    return ntohl(::inet_addr(address.c_str()));
}

const char* CodecWord(uint16_t codec)
{
    switch (codec) {
    case 0:
        return "mpeg4";
    case 1:
        return "mjpeg";
    case 3:
        return "h.264";
    // Any other value, 2 for instance, gives an empty word, and the channel label then ends after
    // the picture size.
    default:
        return "";
    }
}


} // namespace

CCameraTree::CCameraTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 15));
    // Room for a camera's label at its longest (the widest address and a
    // model name of 16 characters, in bold beside its image) under its
    // expand button, beside the vertical scroll bar.
    const QString model = varkel::programs::WidestText(varkel::programs::kModelNameCharacters);
    const QString widest = QStringLiteral("[%1] %2").arg(QLatin1String(varkel::programs::kWidestIPv4), model);
    setMinimumWidth(
        varkel::programs::ListWidthFor(this, indentation() + varkel::programs::CellWidthToShow(this, widest, true, true)));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemExpanded, this, &CCameraTree::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CCameraTree::OnItemCollapsed);
}

CCameraTree::~CCameraTree()
{
    // Done here, while the object is still a CCameraTree, so that cameraDeleting goes out for each
    // camera; the base class would delete the items without it.
    DeleteAllItems();
}

void CCameraTree::SetImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, ViewerImages::TreeImage(image));
}

int CCameraTree::ImageOf(const QTreeWidgetItem* item)
{
    // -1 matches none of the Image values, so callers can compare the result without a null check
    // of their own.
    return item == nullptr ? -1 : item->data(0, kImageRole).toInt();
}

CCameraItem* CCameraTree::CameraOf(const QTreeWidgetItem* item)
{
    // The cast gives null for a null item and for a channel item, so any item of the tree can be
    // passed in.
    const auto* node = dynamic_cast<const CameraNode*>(item);
    return node == nullptr ? nullptr : node->Camera();
}

const CChannelItem* CCameraTree::ChannelOf(const QTreeWidgetItem* item)
{
    const auto* node = dynamic_cast<const ChannelNode*>(item);
    return node == nullptr ? nullptr : &node->Channel();
}

void CCameraTree::AddCamera(std::unique_ptr<CCameraItem> camera)
{
    // The key and the label are taken first, because the record moves into the node below and
    // `camera` is null from then on.
    const uint32_t key = AddressKey(camera->address);
    const QString label = QStringLiteral("[%1] %2")
                              .arg(QString::fromStdString(camera->address), QString::fromStdString(camera->modelName));
    auto* node = new CameraNode(std::move(camera));
    node->setText(0, label);
    QFont bold = font();
    bold.setBold(true);
    node->setFont(0, bold);
    SetImage(node, kImageCamera);
    // One child is announced before any is read, so the item can expand.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // After every root of an equal or lower address: a camera posted twice
    // is listed twice, in arrival order.
    int at = topLevelItemCount();
    // Walks back from the end past the roots with a higher key. With roots .5, .10 and .20 and a
    // new .10, `at` goes from 3 to 2, and the new root lands behind the existing .10.
    while (at > 0 && AddressKey(CameraOf(topLevelItem(at - 1))->address) > key)
        --at;
    insertTopLevelItem(at, node);
}

QTreeWidgetItem* CCameraTree::SelectedCameraRoot() const
{
    QTreeWidgetItem* item = currentItem();
    // The tree has two levels only, so one step up from a channel reaches its camera.
    if (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    return item;
}

CCameraItem* CCameraTree::GetSelectedCameraItem(uint32_t* channelId) const
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return nullptr;
    // Written only when there is a current item; otherwise the caller's variable keeps the value
    // it had.
    if (channelId != nullptr) {
        const CChannelItem* channel = ChannelOf(item);
        *channelId = channel != nullptr ? channel->channelId : 0;
    }
    return CameraOf(SelectedCameraRoot());
}

void CCameraTree::OnItemExpanded(QTreeWidgetItem* item)
{
    CCameraItem* camera = CameraOf(item);
    // Leaves alone channel items, roots already filled, and roots whose last read came back empty.
    // The last kind is read again only after RefreshChannels has restored the indicator.
    if (camera == nullptr || item->childCount() > 0 ||
        item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    PopulateChannels(item);
    // An unreachable camera and one without usable channels both end here. Dropping the indicator
    // keeps later expansions from repeating the read.
    if (item->childCount() == 0) {
        SetImage(item, kImageCameraNoChannels);
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        item->setExpanded(false);
    }
}

void CCameraTree::OnItemCollapsed(QTreeWidgetItem* item)
{
    // Climbs from the current item to see whether it lies inside the collapsed branch. If so, the
    // collapsed item becomes current, so that commands don't act on a hidden row.
    for (QTreeWidgetItem* up = currentItem(); up != nullptr; up = up->parent()) {
        if (up->parent() == item) {
            setCurrentItem(item);
            break;
        }
    }
}

void CCameraTree::PopulateChannels(QTreeWidgetItem* root)
{
    CCameraItem* camera = CameraOf(root);
    if (camera == nullptr)
        return;
    // Read off the UI thread: the tree keeps painting while the camera answers.
    CCameraConnection& connection = camera->Connection();
    const std::vector<ChannelRead> channels =
        varkel::programs::UnderWaitCursor([&connection] { return ReadChannels(connection); });
    // Items are created back on the UI thread, with painting held so that the rows appear
    // together.
    setUpdatesEnabled(false);
    for (const ChannelRead& channel : channels) {
        auto* node = new ChannelNode(channel.channel);
        node->setText(0, channel.label);
        SetImage(node, kImageChannel);
        root->addChild(node);
    }
    setUpdatesEnabled(true);
}

std::vector<CCameraTree::ChannelRead> CCameraTree::ReadChannels(CCameraConnection& connection)
{
    std::vector<ChannelRead> channels;
    if (connection.Open() == 0)
        return channels;
    void* handle = connection.CameraHandle();
    const int32_t count = VARKEL_GetStreamCount(handle);
    for (int32_t i = 0; i < count; ++i) {
        // Looked up by id: ids that do not start at 0 show only those below the count.
        ST_VARKEL_STREAM_INFO info{};
        if (VARKEL_GetStreamInfo(handle, i, &info) != VARKEL_SUCCESS)
            continue;
        // The length is bounded by the field, so an id that fills it without a terminator is not
        // read past its end.
        const std::string id(info.id, ::strnlen(info.id, sizeof info.id));
        const QString label = QStringLiteral("[ch %1] %2x%3 %4")
                                  .arg(QString::fromStdString(id))
                                  .arg(info.videoResolutionWidth)
                                  .arg(info.videoResolutionHeight)
                                  .arg(QLatin1String(CodecWord(info.videoCodecType)));
        const auto number = static_cast<uint32_t>(varkel::programkit::LeadingInteger(id));
        std::array<char, varkel::programs::kStreamingUrlBufferSize> url{};
        // Asked for by the number taken from the id text, not by the loop index. A channel that
        // yields no URL is left out, and the loop goes on with the next.
        if (VARKEL_GetStreamingURL(handle, static_cast<int32_t>(number), url.data()) != VARKEL_SUCCESS)
            continue;
        // Guarantees a terminator before the buffer is read as a C string.
        url.back() = '\0';
        channels.push_back(ChannelRead{label, CChannelItem{number, std::string(url.data())}});
    }
    return channels;
}

void CCameraTree::RefreshChannels()
{
    QTreeWidgetItem* root = SelectedCameraRoot();
    if (root == nullptr)
        return;
    // Collapsing comes first for two reasons: it moves the selection from a channel to its root
    // before the channels are deleted, and only a collapsed root reports an expansion when it is
    // opened again below. That report starts the new read, provided the children are gone and the
    // indicator is back.
    root->setExpanded(false);
    qDeleteAll(root->takeChildren());
    SetImage(root, kImageCamera);
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    root->setExpanded(true);
}

void CCameraTree::DeleteSelectedCamera()
{
    QTreeWidgetItem* root = SelectedCameraRoot();
    if (root == nullptr)
        return;
    const auto answer = QMessageBox::question(window(), QStringLiteral("Delete camera"),
                                              QStringLiteral("Delete camera?\n\nStop selected camera streaming."),
                                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer == QMessageBox::Ok)
        DeleteCamera(root);
}

void CCameraTree::DeleteCamera(QTreeWidgetItem* root)
{
    // Channel items and null have no top-level index, so the call does nothing for them.
    const int index = indexOfTopLevelItem(root);
    if (index < 0)
        return;
    // The camera may go while its drag is still running; clearing the pointer makes
    // DroppedFromDrag return nothing instead of reaching a deleted item.
    if (dragged_ != nullptr && (dragged_ == root || dragged_->parent() == root))
        dragged_ = nullptr;
    // Listeners must hear of it while the record and its handles still exist. The delete below
    // destroys the node, its channels, the record and the connection.
    if (CCameraItem* camera = CameraOf(root))
        emit cameraDeleting(camera);
    delete takeTopLevelItem(index);
}

void CCameraTree::DeleteAllItems()
{
    // Goes through DeleteCamera for each root, so that listeners are told about every camera.
    while (topLevelItemCount() > 0)
        DeleteCamera(topLevelItem(topLevelItemCount() - 1));
}

std::optional<CCameraTree::DroppedChannel> CCameraTree::ResolveDrop(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return std::nullopt;
    QTreeWidgetItem* channel = nullptr;
    if (ImageOf(item) == kImageChannel) {
        channel = item;
    } else if (ImageOf(item) == kImageCamera && CameraOf(item) != nullptr &&
               (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)) {
        // The expansion runs OnItemExpanded before it returns, so the children can be looked at
        // right after. If the read gave none, child(0) is null and the result is empty.
        if (item->childCount() == 0)
            item->setExpanded(true);   // reads the channels
        channel = item->child(0);
    }
    const CChannelItem* record = ChannelOf(channel);
    CCameraItem* camera = channel != nullptr ? CameraOf(channel->parent()) : nullptr;
    if (record == nullptr || camera == nullptr)
        return std::nullopt;
    return DroppedChannel{camera, record->url, channel->text(0)};
}

std::optional<CCameraTree::DroppedChannel> CCameraTree::DroppedFromDrag()
{
    if (!dragging_)
        return std::nullopt;
    return ResolveDrop(dragged_);
}

void CCameraTree::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuWanted(viewport()->mapFromGlobal(event->globalPos()),
                           event->reason() == QContextMenuEvent::Keyboard);
    event->accept();
}

QPixmap CCameraTree::DragImage(QTreeWidgetItem* item) const
{
    const QRect row = visualItemRect(item);
    // Text starts at 22, to the right of the 16-pixel icon, with 4 pixels to spare: a text 100
    // wide needs 126. A wider row sets the width instead.
    const int width = qMax(row.width(), 22 + fontMetrics().horizontalAdvance(item->text(0)) + 4);
    QPixmap pm(width, qMax(row.height(), 20));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    item->icon(0).paint(&p, QRect(1, 1, 16, 15));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(22, 0, width - 22, pm.height()), Qt::AlignVCenter | Qt::AlignLeft, item->text(0));
    return pm;
}

void CCameraTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    // The drop target asks for the dragged item from here on (DroppedFromDrag).
    dragged_ = item;
    dragging_ = true;
    const QRect text = visualItemRect(item);
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    auto* data = new QMimeData;
    data->setData(QLatin1String(kChannelMimeType), item->text(0).toUtf8());
    // Qt may delete the drag object itself once it has ended, so the guarded pointer is checked
    // before deleteLater.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(DragImage(item));
    drag->setHotSpot(QPoint(at.x() - text.left() + 16, at.y() - text.top()));
    // Blocks until the drop or the cancellation, and the drop target's handlers run inside it. The
    // two drag members are therefore set before this call and reset only after it.
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    dragging_ = false;
    dragged_ = nullptr;
}

} // namespace viewer
