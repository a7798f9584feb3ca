/*
 * Plays the user who closes a window while a command is still busy inside it. Each function starts
 * a repeating timer, runs the command, and lets the timer's ticks, which arrive while the command
 * spins an event loop, decide when to send the closes. What the ticks did is left in local flags
 * that are judged after the command returns, together with the dialogs recorded by ShownDialogs
 * and the requests counted by the camera. Faults pile up in a list joined by newlines, so one run
 * can report several.
 */
#include "WindowCloses.h"

#include "HeldReads.h"
#include "ShownDialogs.h"
#include "SimCamera.h"
#include "WaitCursor.h"
#include "WindowManagerPeer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstddef>

namespace varkel::programtest {

namespace {

// How far into the held reads the user closes the window.
constexpr qint64 kCloseAfterMs = 1000;
constexpr int kLookMs = 10;

// An empty list gives "[]", two titles give "[A, B]", so a message stays readable when nothing
// opened.
QString Listed(const QStringList& titles)
{
    return QLatin1Char('[') + titles.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString CloseDuringOpeningReadsFault(WindowManagerPeer& manager, QWidget* window, varkel::test::SimCamera& camera,
                                     const std::function<void()>& command, const QStringList& opened)
{
    QStringList faults;
    // Counted the second time: the camera opened and what the library keeps
    // of it read the first.
    QStringList openedUndisturbed;
    for (int run = 0; run < 2; ++run) {
        camera.ClearRequests();
        ShownDialogs reference(window, true);
        command();
        openedUndisturbed = reference.titles;
    }
    // Each run clears the requests first, so this is the count of the second run alone.
    const size_t reads = camera.Requests().size();
    if (openedUndisturbed != opened)
        faults << QStringLiteral("undisturbed it opened %1, not %2").arg(Listed(openedUndisturbed), Listed(opened));
    if (reads == 0)
        faults << QStringLiteral("undisturbed it read nothing");

    camera.ClearRequests();
    ShownDialogs shown(window, false);
    HeldReads held(camera);
    // The mark after the close is seen once the close has reached the
    // program; only then do the reads go on.
    const int marksBefore = manager.MarksSeen();
    QElapsedTimer heldFor;
    bool tried = false;
    bool closeSent = false;
    QTimer closer;
    closer.setInterval(kLookMs);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The ticks pass through two stages: until `tried` is set they wait for the moment to
        // close, after that they wait for the mark.
        if (!tried) {
            if (held.Held() == 0)
                return;
            // The delay counts from the first tick that finds a request held, not from the start
            // of the command, which may take a while to reach its first read.
            if (!heldFor.isValid())
                heldFor.start();
            if (heldFor.elapsed() < kCloseAfterMs)
                return;
            // Set before sending, so the close goes out once. If sending fails, control falls
            // through to the release below, and the command is not left waiting on held reads.
            tried = true;
            closeSent = manager.SendClose(window->winId()) && manager.Mark(window->winId());
            if (closeSent)
                return;
        } else if (manager.MarksSeen() == marksBefore) {
            return;
        }
        closer.stop();
        held.Release();
    });
    closer.start();
    command();
    closer.stop();
    // Covers a command that returned before the timer got as far as letting the reads go.
    held.Release();
    if (!closeSent)
        faults << QStringLiteral("no close was sent");
    if (!shown.titles.isEmpty())
        faults << QStringLiteral("with the close it showed %1").arg(Listed(shown.titles));
    // The window may go only after the command has returned, so events are processed here until it
    // does or the deadline passes.
    if (!QTest::qWaitFor([&] { return !window->isVisible(); }, ShownDialogs::kDeadlineMs))
        faults << QStringLiteral("the window still shows");
    const size_t readsMade = camera.Requests().size();
    if (readsMade != reads)
        faults << QStringLiteral("with the close it made %1 reads, not %2").arg(readsMade).arg(reads);
    return faults.join(QLatin1Char('\n'));
}

QString CloseOnceTheDialogShowsFault(WindowManagerPeer& manager, QWidget* window, const std::function<void()>& command,
                                     const QString& title)
{
    QStringList faults;
    ShownDialogs shown(window, false);
    // Both closes in one go: the window's first, then the dialog's.
    bool closesSent = false;
    QTimer closer;
    closer.setInterval(kLookMs);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The modal widget may be the window itself, when that is a dialog; it is passed over, and
        // a later tick looks again.
        if (dialog == nullptr || dialog == window || varkel::programs::CameraCallRunning())
            return;
        // Stopped before sending, so one pair of closes goes out however long the command runs on.
        closer.stop();
        closesSent = manager.SendClose(window->winId()) && manager.SendClose(dialog->winId());
    });
    closer.start();
    command();
    if (!closesSent)
        faults << QStringLiteral("the closes were not sent");
    if (shown.DeadlinePassed())
        faults << QStringLiteral("the dialog stayed until the deadline");
    if (shown.titles != QStringList{title})
        faults << QStringLiteral("it showed %1, not [%2]").arg(Listed(shown.titles), title);
    if (!window->isVisible())
        faults << QStringLiteral("the window is gone");
    return faults.join(QLatin1Char('\n'));
}

} // namespace varkel::programtest
