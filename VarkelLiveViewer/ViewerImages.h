// The viewer's images, drawn here rather than shipped as files: the banner
// of the discovery dialog, the camera tree's images, the menu images and the
// application icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace viewer {

class ViewerImages {
public:
    // 400 x 40, the discovery dialog's header.
    static QPixmap Banner();
    // Tree images 0 (camera), 1 (camera without channels), 2 (unused),
    // 3 (channel); 16 x 15.
    static QIcon TreeImage(int index);
    // The menu image of a command; a null icon for a command without one.
    static QIcon CommandIcon(int command);
    static QIcon ApplicationIcon();
};

} // namespace viewer
