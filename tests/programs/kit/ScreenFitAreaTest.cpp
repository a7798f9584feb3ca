// The scroll area every dialog's rows lie in (offscreen, the platform's own
// screen): it takes no room of its own while the screen has room for the
// rows, follows them when they grow, and scrolls them inside a window that
// fits where they are larger than the screen, the buttons staying in view.
// Before the rows scroll, the parts that can give way take less room: a
// list, a caption that wraps, a stack of controls that turns into a line, a
// part the window names.
#include "DialogLayout.h"
#include "EditWidth.h"
#include "ScreenFitArea.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace varkel::programkit;

namespace {

// A dialog of the kit: a block of `rows` the given size above OK and Cancel.
struct Dialog {
    explicit Dialog(QSize rows)
    {
        DialogLayout form(&window);
        block->setMinimumSize(rows);
        form.Row(DialogLayout::kUnnamed, nullptr, block);
        form.OkCancel();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        area = window.findChild<ScreenFitArea*>();
    }
    bool Scrolls() const
    {
        return area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
    }
    // True when the widget lies wholly inside the window.
    bool InView(const QWidget* widget) const
    {
        return window.rect().contains(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
    }

    QDialog window;
    QWidget* block = new QWidget;
    ScreenFitArea* area = nullptr;
};

TEST(ScreenFitArea, RowsTheScreenHasRoomForAreShownWholeWithoutScrollBars)
{
    Dialog dialog({300, 200});
    ASSERT_NE(dialog.area, nullptr);
    EXPECT_EQ(dialog.area->size(), dialog.area->Content()->size());
    EXPECT_EQ(dialog.block->size(), QSize(300, 200));
    EXPECT_FALSE(dialog.Scrolls());
}

TEST(ScreenFitArea, RowsThatGrowOnceShownGrowTheWindow)
{
    Dialog dialog({300, 200});
    const QSize before = dialog.window.size();
    dialog.block->setMinimumSize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.window.size() != before; }));
    EXPECT_EQ(dialog.window.size(), before + QSize(100, 100));
    EXPECT_EQ(dialog.block->size(), QSize(400, 300));
    EXPECT_FALSE(dialog.Scrolls());
    EXPECT_EQ(dialog.area->size(), dialog.area->Content()->size());
}

// Where the rows reach past the room the screen leaves the window, they
// scroll: the window still fits, with OK and Cancel in view, and a scroll bar
// only the way the rows do not fit (its breadth taken from the other way).
TEST(ScreenFitArea, RowsLargerThanTheScreenScrollInAWindowThatFits)
{
    // What the window takes besides its rows (its margins, the buttons), and
    // the largest rows the room takes whole.
    QSize room;
    QSize around;
    {
        Dialog small({300, 200});
        room = ScreenFitArea::ScreenRoom(&small.window);
        around = small.window.size() - small.block->size();
    }
    const QSize largest = room - around;
    struct Case {
        const char* name;
        QSize rows;
        bool across;
        bool down;
    };
    const Case cases[] = {
        {"the largest", largest, false, false},
        {"a pixel too wide, half as tall", {largest.width() + 1, largest.height() / 2}, true, false},
        {"a pixel too tall, half as wide", {largest.width() / 2, largest.height() + 1}, false, true},
        // The one bar takes the room the other way needs.
        {"a pixel too wide at the largest height", largest + QSize(1, 0), true, true},
        {"a pixel too tall at the largest width", largest + QSize(0, 1), true, true},
        {"twice the screen", 2 * room, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(c.rows);
        // The room the way the rows scroll, else the rows and what is around
        // them, with the breadth of the other way's scroll bar.
        const int bar = dialog.area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog.area);
        const QSize fits(c.across ? room.width() : c.rows.width() + around.width() + (c.down ? bar : 0),
                         c.down ? room.height() : c.rows.height() + around.height() + (c.across ? bar : 0));
        EXPECT_EQ(dialog.window.size(), fits);
        EXPECT_EQ(dialog.area->horizontalScrollBar()->isVisible(), c.across);
        EXPECT_EQ(dialog.area->verticalScrollBar()->isVisible(), c.down);
        for (auto* button : dialog.window.findChildren<QPushButton*>())
            EXPECT_TRUE(dialog.InView(button)) << button->text().toStdString();
        EXPECT_EQ(dialog.window.findChildren<QPushButton*>().size(), 2);
    }
}

// A dialog of the kit with the rows `rows` lays out above OK and Cancel,
// shown.
struct Rows {
    explicit Rows(const std::function<void(DialogLayout&)>& rows)
    {
        DialogLayout form(&window);
        rows(form);
        form.OkCancel();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        area = window.findChild<ScreenFitArea*>();
    }
    bool Across() const { return area->horizontalScrollBar()->isVisible(); }
    bool Down() const { return area->verticalScrollBar()->isVisible(); }
    // True when the widget lies wholly inside the window's view.
    bool InView(const QWidget* widget) const
    {
        const QRect view(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
        const QRect whole(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        return window.rect().contains(whole) && (!area->isAncestorOf(widget) || view.contains(whole));
    }
    void ExpectButtonsInView() const
    {
        for (auto* button : window.findChildren<QPushButton*>())
            EXPECT_TRUE(InView(button)) << button->text().toStdString();
    }

    QDialog window;
    ScreenFitArea* area = nullptr;
};

// A block of the given least size, which never gives way.
QWidget* Block(QSize least)
{
    auto* block = new QWidget;
    block->setMinimumSize(least);
    return block;
}

// A block beside a list `listWidth` wide (at least): the least width the
// screen leaves the pair, and the width of the list at its floor (a few
// lines of 24 figures beside its scroll bar).
struct BlockAndList {
    explicit BlockAndList(int block, int listWidth)
        : rows([&](DialogLayout& form) {
              DialogLayout left = form.Columns();
              left.Row(DialogLayout::kUnnamed, nullptr, Block({block, 100}));
              list = new QTreeWidget;
              list->setMinimumWidth(listWidth);
              list->setMaximumHeight(100);
              left.Beside().Row(DialogLayout::kUnnamed, nullptr, list);
          })
    {
    }
    static int Floor(const QTreeWidget* list)
    {
        return varkel::programs::ListWidthFor(list, 24 * list->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    }
    QTreeWidget* list = nullptr;
    Rows rows;
};

// Where the rows are wider than the room the screen leaves them, a list
// among them takes less width first, scrolling inside itself: as little
// less as fits, down to a few figures; only past that do the rows scroll,
// the list at its floor and the window fitting the screen.
TEST(ScreenFitArea, AListGivesWayBeforeTheRowsScroll)
{
    // The width the pair may take whole, with a block 300 wide.
    int pair = 0;
    int floor = 0;
    {
        BlockAndList small(300, 300);
        pair = ScreenFitArea::ScreenRoom(&small.rows.window).width() -
               (small.rows.window.width() - small.list->width() - 300);
        floor = BlockAndList::Floor(small.list);
    }
    ASSERT_GT(pair - 300, floor);
    struct Case {
        const char* name;
        int block;
        int list;  // its least width
        int shown;  // the list's width shown
        bool across;
    };
    const Case cases[] = {
        {"the room the list asks for", 300, pair - 300, pair - 300, false},
        {"a pixel less", 301, pair - 300, pair - 301, false},
        {"the room for the list's floor", pair - floor, pair - 300, floor, false},
        {"a pixel less than its floor", pair - floor + 1, pair - 300, floor, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockAndList dialog(c.block, c.list);
        EXPECT_EQ(dialog.list->width(), c.shown);
        EXPECT_EQ(dialog.rows.Across(), c.across);
        EXPECT_FALSE(dialog.rows.Down());
        EXPECT_LE(dialog.rows.window.width(), ScreenFitArea::ScreenRoom(&dialog.rows.window).width());
        dialog.rows.ExpectButtonsInView();
    }
}

// Two lists side by side give way alike: each as much less as the other.
TEST(ScreenFitArea, ListsSideBySideGiveWayAlike)
{
    QTreeWidget* lists[2] = {};
    const auto side = [&lists](int first, int second) {
        return [&lists, first, second](DialogLayout& form) {
            DialogLayout left = form.Columns();
            DialogLayout right = left.Beside();
            for (int i = 0; i < 2; ++i) {
                lists[i] = new QTreeWidget;
                lists[i]->setMinimumWidth(i == 0 ? first : second);
                (i == 0 ? left : right).Row(DialogLayout::kUnnamed, nullptr, lists[i]);
            }
        };
    };
    int pair = 0;
    {
        Rows small(side(300, 300));
        pair = ScreenFitArea::ScreenRoom(&small.window).width() - (small.window.width() - 600);
    }
    // 40 pixels too wide.
    const int first = pair / 2 + 20 + 50;
    const int second = pair - first + 40;
    Rows dialog(side(first, second));
    EXPECT_EQ(lists[0]->width(), first - 20);
    EXPECT_EQ(lists[1]->width(), second - 20);
    EXPECT_FALSE(dialog.Across());
}

// Captions a window names wrap at their words where the rows are too wide
// for the room: the window fits, nothing scrolls, each caption whole on
// more lines; where the room takes them, they stay on one line.
TEST(ScreenFitArea, NamedCaptionsWrapWhereTheRowsAreTooWide)
{
    QLabel* captions[4] = {};
    const auto row = [&captions](int block) {
        return [&captions, block](DialogLayout& form) {
            auto* line = new QWidget;
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(Block({block, 20}));
            for (QLabel*& caption : captions) {
                caption = new QLabel(QStringLiteral("Temperature Minimum"));
                ScreenFitArea::GiveWay(caption);
                layout->addWidget(caption);
            }
            form.Row(DialogLayout::kUnnamed, nullptr, line);
        };
    };
    // The block's width that leaves the captions their line whole.
    int block = 0;
    int wide = 0;
    {
        Rows natural(row(100));
        block = 100 + ScreenFitArea::ScreenRoom(&natural.window).width() - natural.window.width();
        wide = captions[0]->width();
    }
    struct Case {
        const char* name;
        int block;
        bool wraps;
    };
    const Case cases[] = {
        {"the room the captions ask for", block, false},
        {"40 pixels too wide", block + 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows dialog(row(c.block));
        EXPECT_FALSE(dialog.Across());
        EXPECT_FALSE(dialog.Down());
        for (const QLabel* caption : captions) {
            EXPECT_EQ(caption->wordWrap(), c.wraps);
            EXPECT_EQ(caption->width() < wide, c.wraps);
            // Its lines whole: more than one where it wraps.
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
            EXPECT_EQ(caption->heightForWidth(caption->width()) > caption->fontMetrics().height() + 1, c.wraps);
            EXPECT_TRUE(dialog.InView(caption));
        }
    }
}

// A stack of controls stays one under another while the room takes the
// rows, and turns into a line where it does not: nothing scrolls. Where
// even the line is too tall, the rows scroll down.
TEST(ScreenFitArea, AStackTurnsIntoALineWhereTheRowsAreTooTall)
{
    QWidget* controls[3] = {};
    QWidget* above = nullptr;
    const auto rows = [&controls, &above](int block) {
        return [&controls, &above, block](DialogLayout& form) {
            above = Block({100, block});
            form.Row(DialogLayout::kUnnamed, nullptr, above);
            controls[0] = new QCheckBox(QStringLiteral("first"));
            controls[1] = new QCheckBox(QStringLiteral("second"));
            controls[2] = new QPushButton(QStringLiteral("Modify"));
            form.Stack({controls[0], controls[1], controls[2]});
        };
    };
    // The room the rows have, the stack's height one way and the other,
    // and the rows' spacing.
    int room = 0;
    int stack = 0;
    int turned = 0;
    int spacing = 0;
    {
        Rows small(rows(100));
        room = ScreenFitArea::ScreenRoom(&small.window).height() - (small.window.height() - small.area->height());
        stack = controls[2]->geometry().bottom() - controls[0]->y() + 1;
        turned = std::max(controls[0]->height(), controls[2]->height());
        spacing = controls[0]->parentWidget()->y() - above->geometry().bottom() - 1;
    }
    struct Case {
        const char* name;
        int block;  // the rows' height above the stack
        bool turns;
        bool down;
    };
    const Case cases[] = {
        {"rows the room takes", room - stack - spacing, false, false},
        {"a pixel too tall", room - stack - spacing + 1, true, false},
        {"the line as tall as the room leaves", room - turned - spacing, true, false},
        {"a pixel taller", room - turned - spacing + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows dialog(rows(c.block));
        // Shown again (the rows still too tall for the last): as it was.
        for (int shown = 0; shown < 2; ++shown) {
            SCOPED_TRACE(shown == 0 ? "first shown" : "shown again");
            EXPECT_EQ(controls[1]->y() == controls[0]->y(), c.turns);
            EXPECT_EQ(controls[2]->x() > controls[1]->x(), c.turns);
            // Each control whole.
            for (const QWidget* control : controls) {
                EXPECT_GE(control->width(), control->sizeHint().width());
                EXPECT_EQ(control->height(), control->sizeHint().height());
            }
            EXPECT_EQ(dialog.Down(), c.down);
            EXPECT_FALSE(dialog.Across());
            EXPECT_LE(dialog.window.height(), ScreenFitArea::ScreenRoom(&dialog.window).height());
            dialog.window.hide();
            dialog.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog.window));
        }
    }
}

// A part the window names (a picture) takes less where the rows are too
// tall, down to half its least size; the rows scroll only past that.
TEST(ScreenFitArea, ANamedPartShrinksToHalfAtMost)
{
    QWidget* picture = nullptr;
    QWidget* above = nullptr;
    const auto rows = [&picture, &above](int block) {
        return [&picture, &above, block](DialogLayout& form) {
            above = Block({100, block});
            form.Row(DialogLayout::kUnnamed, nullptr, above);
            picture = Block({320, 240});
            ScreenFitArea::GiveWay(picture);
            form.Row(DialogLayout::kUnnamed, nullptr, picture);
        };
    };
    // The height the block may take above the picture whole.
    int room = 0;
    {
        Rows small(rows(100));
        room = ScreenFitArea::ScreenRoom(&small.window).height() - (small.window.height() - small.area->height()) -
               (picture->geometry().bottom() + 1 - above->height());
    }
    struct Case {
        const char* name;
        int block;
        int height;  // the picture's
        bool down;
    };
    const Case cases[] = {
        {"rows the room takes", room, 240, false},
        {"40 pixels too tall", room + 40, 200, false},
        {"as tall as half the picture lets fit", room + 120, 120, false},
        {"a pixel taller", room + 121, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows dialog(rows(c.block));
        EXPECT_EQ(picture->height(), c.height);
        EXPECT_EQ(dialog.Down(), c.down);
        dialog.ExpectButtonsInView();
    }
}

} // namespace
