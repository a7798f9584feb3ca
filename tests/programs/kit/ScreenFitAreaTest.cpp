// The scroll area every dialog's rows lie in (offscreen, the platform's own
// screen): it takes no room of its own while the screen has room for the
// rows, follows them when they grow, and scrolls them inside a window that
// fits where they are larger than the screen, the buttons staying in view.
#include "DialogLayout.h"
#include "ScreenFitArea.h"

#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
