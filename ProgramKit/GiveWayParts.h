// The parts of a window's content that take less room where the screen is
// too small for it (see ScreenFitArea): each list, table and text box, which
// then scrolls inside itself, down to a few lines of a few figures; and the
// parts the window names: a caption that wraps at its words, a stack of
// controls that turns into a line, any other part down to half its size.
// Each gives way as little as the others let it; none is touched where the
// content fits.
#pragma once

#include <QSize>

#include <vector>

class QBoxLayout;
class QLabel;
class QWidget;

namespace varkel::programkit {

class GiveWayParts {
public:
    // The parts of `content` (a widget with a layout) as they are laid out
    // now.
    explicit GiveWayParts(QWidget* content);

    bool empty() const { return parts_.empty(); }

    // Lets the parts give way along `along` the least that makes the
    // content's least size fit `room` that way (laid out `room` wide);
    // false where even their floors do not, the parts left there. The
    // stacks turn only where shrinking the others is not enough.
    bool GiveWayAlong(Qt::Orientation along, QSize room);

    // The content's least size laid out `width` wide, its layouts' cached
    // sizes dropped first (so a window laid out next takes the parts as
    // they are now).
    QSize ContentLeast(int width);

    // Marks `part` as one its window lets give way: a caption (a QLabel),
    // a stack (a widget whose box layout holds its controls one under
    // another) or any other.
    static void Name(QWidget* part);

private:
    struct Part {
        QWidget* widget;
        QSize least;           // its least size in its layout, not giving way
        QSize floor;           // the least it gives way to
        QSize given;           // the least size it was given (0: none)
        QLabel* caption;       // a caption, which gives way by wrapping
        bool wraps;            // a caption that wraps of its own
        QBoxLayout* stack;     // a stack, which gives way by turning
    };

    void Find();
    // Each part `by` pixels less along `along`, none below its floor (0:
    // each as it was); the stacks turned or not.
    void By(Qt::Orientation along, int by);
    void Turn(bool turned);
    // The parts at the least `by` (found by halves) that fits the content
    // into `room` along `along`; where none does, at the least that makes
    // it as small as it gets (false).
    bool Shrink(Qt::Orientation along, QSize room);
    // The content's least size along `along` with the parts `by` less.
    int LeastAlong(Qt::Orientation along, QSize room, int by);

    QWidget* content_;
    std::vector<Part> parts_;
};

} // namespace varkel::programkit
