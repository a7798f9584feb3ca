// A window's content that stays within reach on a small screen: shown at its
// own size while the screen has room for it, and scrolled inside the window
// where it has not (a larger font on a laptop's screen), so the window fits
// the screen and each control can still be scrolled to.
#pragma once

#include <QScrollArea>
#include <QSize>

class QBoxLayout;

namespace varkel::programkit {

class ScreenFitArea : public QScrollArea {
    Q_OBJECT
public:
    // A new area at the end of `layout`, a window's own layout (the area's
    // parent is the window); the layout's other items (a row of buttons)
    // stay in view beside it. Lay the content out on Content().
    static ScreenFitArea* AddTo(QBoxLayout* layout);
    // Moves the layout of `window` (its margins kept) into an area that
    // fills the window: what the layout holds, and is given later, is laid
    // out in the area.
    static ScreenFitArea* Around(QWidget* window);

    // The widget the content is laid out on.
    QWidget* Content() const { return widget(); }

    // The room a window may take on its screen: the screen's available area
    // less a window manager's frame and title bar.
    static QSize ScreenRoom(const QWidget* window);

    // The content's own size; the least size is the content's too, cut to
    // the room the screen leaves (with room for the scroll bars it then needs).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // A change of the content's size reaches the window's layout.
    bool viewportEvent(QEvent* event) override;

private:
    explicit ScreenFitArea(QWidget* window);

    // The room the screen leaves the area: ScreenRoom less the margins of
    // the window's layout and its other items.
    QSize Room() const;
};

} // namespace varkel::programkit
