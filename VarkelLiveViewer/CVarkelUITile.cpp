/*
 * Defines the members that may delete a viewer here, where CViewerDlg is a complete type.
 */
#include "CVarkelUITile.h"

#include "CViewerDlg.h"

namespace viewer {

CVarkelUITile::CVarkelUITile() = default;

CVarkelUITile::~CVarkelUITile() = default;

void CVarkelUITile::SetViewer(std::unique_ptr<CViewerDlg> viewer)
{
    viewer_ = std::move(viewer);
}

} // namespace viewer
