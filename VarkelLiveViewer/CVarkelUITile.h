// One tile of the live view: its size kind, where the layout put it, and the
// viewer it carries (owned: deleting the tile closes the viewer).
#pragma once

#include <QRect>

#include <memory>

namespace viewer {

class CViewerDlg;

class CVarkelUITile {
public:
    enum SizeKind : int {
        kRegular = 0,   // one square
        kWide = 1,      // two squares wide, one high: known, never set
        kDouble = 2,    // two by two squares
    };

    CVarkelUITile();
    ~CVarkelUITile();
    CVarkelUITile(const CVarkelUITile&) = delete;
    CVarkelUITile& operator=(const CVarkelUITile&) = delete;

    int SizeKind() const { return sizeKind_; }
    void SetSizeKind(int kind) { sizeKind_ = kind; }

    // The layout's rectangle in the control's client coordinates; empty while
    // the tile is not visible.
    const QRect& Rect() const { return rect_; }
    void SetRect(const QRect& rect) { rect_ = rect; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    CViewerDlg* Viewer() const { return viewer_.get(); }
    void SetViewer(std::unique_ptr<CViewerDlg> viewer);

private:
    int sizeKind_ = kRegular;
    QRect rect_;
    bool visible_ = true;
    std::unique_ptr<CViewerDlg> viewer_;
};

} // namespace viewer
