// A program's main window closed by its user through the window manager
// (on the test's X server) while a command opens a dialog: during the
// dialog's opening reads, held at the simulated camera, and once the dialog
// shows. Each says what went otherwise than it should, one line a fault;
// empty when all went as it should.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace varkel::test {
class SimCamera;
}

namespace varkel::programtest {

class WindowManagerPeer;

// Runs `command` (which reads `camera` and opens the dialogs `opened` on
// `window`) undisturbed twice, each dialog closed as it shows; then with
// every request `camera` gets held, `window` closed a second after the
// first is held, and the requests let go once the close has reached the
// program. Then the window must be gone with every read made (as many as
// undisturbed) and no dialog shown.
QString CloseDuringOpeningReadsFault(WindowManagerPeer& manager, QWidget* window, varkel::test::SimCamera& camera,
                                     const std::function<void()>& command, const QStringList& opened);

// Runs `command`; once its dialog shows with no camera call running, closes
// `window` and then the dialog, as their user closes them. The dialog
// `title` must have shown and gone at its own close, and the window must
// still show.
QString CloseOnceTheDialogShowsFault(WindowManagerPeer& manager, QWidget* window, const std::function<void()>& command,
                                     const QString& title);

} // namespace varkel::programtest
