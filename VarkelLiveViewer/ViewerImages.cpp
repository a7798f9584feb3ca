/*
 * Paints the viewer's small pictures at run time with QPainter, each call into a new pixmap. One
 * camera drawing serves both the tree and the application icon, and the command icons take their
 * colour and sign from a table keyed by command id. That table is the only state kept between
 * calls. Qt needs its application object before a pixmap can be made, so none of this may run
 * earlier.
 */
#include "ViewerImages.h"

#include "CViewerDlg.h"
#include "ViewerCommands.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace viewer {

namespace {

// A small camera body with a lens; `lit` draws it in colour.
void DrawCamera(QPainter& p, bool lit)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lit ? QColor(0x1F, 0x4E, 0x79) : QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(lit ? QColor(0x5B, 0x9B, 0xD5) : QColor(0xB0, 0xB0, 0xB0));
    // Coordinates assume a canvas about 16 units wide; the half values centre the 1-unit outline
    // on whole pixels, so the left edge at 1.5 covers the pixel from 1 to 2.
    p.drawRoundedRect(QRectF(1.5, 4.5, 11, 8), 1.5, 1.5);
    // Starts at x 12.5, the body's right edge (1.5 + 11), so the two shapes join.
    p.drawPolygon(QPolygonF({QPointF(12.5, 7), QPointF(15, 5), QPointF(15, 12), QPointF(12.5, 10)}));
    // Only the brush changes, so the lens keeps the body's outline colour.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6.5, 8.5), 2.2, 2.2);
}

QPixmap TreePixmap(int index)
{
    QPixmap pm(16, 15);
    // A new QPixmap holds undefined pixels until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (index) {
    case 0:
        DrawCamera(p, true);
        break;
    case 1:
        DrawCamera(p, false);
        // Antialiasing is still on from DrawCamera, so only the pen has to change for the stroke.
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        break;
    case 3: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x38, 0x76, 0x1D), 1));
        p.setBrush(QColor(0x93, 0xC4, 0x7D));
        p.drawRect(QRectF(1.5, 2.5, 13, 10));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6, 5), QPointF(11, 7.5), QPointF(6, 10)}));
        break;
    }
    // Index 2 and unknown indexes end here: a hollow grey box, as no brush is set.
    default:
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawRect(2, 2, 11, 10);
        break;
    }
    return pm;
}

// A command's image: a coloured tile with a short sign on it.
struct CommandLook {
    QColor colour;
    QString sign;
};

// Built on the first call and then shared. Ids from both command sets live in this one map, so
// they must differ: of two equal keys only the first entry would be kept.
const std::map<int, CommandLook>& CommandLooks()
{
    static const std::map<int, CommandLook> looks = {
        {kCmdPlayStreamingAll, {QColor(0x38, 0x8E, 0x3C), QStringLiteral("\u25B6")}},
        {kCmdStopStreamingAll, {QColor(0xC6, 0x28, 0x28), QStringLiteral("\u25A0")}},
        {kCmdSnapshotSetPath, {QColor(0xF9, 0xA8, 0x25), QStringLiteral("\u25A4")}},
        {kCmdAbout, {QColor(0x15, 0x65, 0xC0), QStringLiteral("?")}},
        {kCmdDiscovery, {QColor(0x00, 0x83, 0x8F), QStringLiteral("\u25CE")}},
        {kCmdRefreshChannelList, {QColor(0x2E, 0x7D, 0x32), QStringLiteral("\u21BB")}},
        {kCmdDeviceInfo, {QColor(0x45, 0x5A, 0x64), QStringLiteral("i")}},
        {kCmdWebViewer, {QColor(0x28, 0x35, 0x93), QStringLiteral("W")}},
        {kCmdDeleteCamera, {QColor(0xB7, 0x1C, 0x1C), QStringLiteral("\u00D7")}},
        {kCmdFullScreen, {QColor(0x4E, 0x34, 0x2E), QStringLiteral("\u2922")}},
        // The viewer's "Operation" menu.
        {CViewerDlg::kCmdStreamPlay, {QColor(0x38, 0x8E, 0x3C), QStringLiteral("\u25B6")}},
        {CViewerDlg::kCmdStreamStop, {QColor(0xC6, 0x28, 0x28), QStringLiteral("\u25A0")}},
        {CViewerDlg::kCmdAudioPlay, {QColor(0x6A, 0x1B, 0x9A), QStringLiteral("\u266A")}},
        {CViewerDlg::kCmdAudioStop, {QColor(0x6A, 0x1B, 0x9A), QStringLiteral("\u00D7")}},
        {CViewerDlg::kCmdTalkSetup, {QColor(0x00, 0x69, 0x5C), QStringLiteral("\u2699")}},
        {CViewerDlg::kCmdTalkStart, {QColor(0x00, 0x69, 0x5C), QStringLiteral("T")}},
        {CViewerDlg::kCmdTalkStop, {QColor(0x00, 0x69, 0x5C), QStringLiteral("\u00D7")}},
        {CViewerDlg::kCmdEventsStart, {QColor(0xEF, 0x6C, 0x00), QStringLiteral("E")}},
        {CViewerDlg::kCmdEventsStop, {QColor(0xEF, 0x6C, 0x00), QStringLiteral("\u00D7")}},
        {CViewerDlg::kCmdSnapShot, {QColor(0xF9, 0xA8, 0x25), QStringLiteral("\u25C9")}},
    };
    return looks;
}

} // namespace

QPixmap ViewerImages::Banner()
{
    QPixmap pm(400, 40);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 400, 0);
    g.setColorAt(0, QColor(0x0D, 0x47, 0xA1));
    g.setColorAt(1, QColor(0x00, 0x83, 0x8F));
    // Covers the whole pixmap, which is why no transparent fill comes first.
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    // Radii 12, 24, 36, 48 and 60. Only the first ring fits in the 40-pixel height around y 20;
    // the pixmap's edges cut the others.
    for (int r = 12; r <= 60; r += 12)
        p.drawEllipse(QPointF(370, 20), r, r);
    return pm;
}

QIcon ViewerImages::TreeImage(int index)
{
    return QIcon(TreePixmap(index));
}

QIcon ViewerImages::CommandIcon(int command)
{
    // Commands absent from the table, such as kCmdExit, are looked up without adding an entry.
    const auto it = CommandLooks().find(command);
    if (it == CommandLooks().end())
        return QIcon();
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(it->second.colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // Text is drawn with the pen, which was switched off for the borderless tile.
    p.setPen(Qt::white);
    QFont font = p.font();
    // A size in pixels, not points, keeps the sign fitting the 16-pixel tile at any screen
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pm.rect(), Qt::AlignCenter, it->second.sign);
    return QIcon(pm);
}

QIcon ViewerImages::ApplicationIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Doubles the 16-unit drawing before it is painted, so the shapes are drawn at full size, not
    // enlarged from pixels: the 11 x 8 body becomes 22 x 16.
    p.scale(2, 2);
    DrawCamera(p, true);
    return QIcon(pm);
}

} // namespace viewer
