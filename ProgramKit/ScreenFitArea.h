// A window's content that stays within reach on a small screen: shown at its
// own size while the screen has room for it. Where it has not (a larger font
// on a laptop's screen), the parts that can give way take less room first,
// each as little less as the others let it: the content's lists, tables and
// text boxes, scrolling inside themselves, down to a few lines of a few
// figures, and the parts a window names. Only what still does not fit
// scrolls inside the window; so the window fits the screen and each control
// stays in view, or can be scrolled to.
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

    // Lets `part`, a widget of a window's content, give way too: a caption
    // (a QLabel) wraps at its words, narrower; a stack (a widget whose box
    // layout holds controls one under another, see DialogLayout::Stack)
    // turns them into a line; any other part shrinks to half its least size
    // at most.
    static void GiveWay(QWidget* part);

    // The room a window may take on its screen: the screen's available area
    // less a window manager's frame and title bar.
    static QSize ScreenRoom(const QWidget* window);

    // The content's own size; the least size is the content's too, cut to
    // the room the screen leaves (with room for the scroll bars it then needs).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The parts give way as the window shows, as far as its screen then
    // needs.
    bool event(QEvent* event) override;
    // A change of the content's size reaches the window's layout.
    bool viewportEvent(QEvent* event) override;

private:
    explicit ScreenFitArea(QWidget* window);

    // The room the screen leaves the area: ScreenRoom less the margins of
    // the window's layout and its other items.
    QSize Room() const;
    // Lets the parts give way as far as the room needs.
    void Fit();
};

} // namespace varkel::programkit
