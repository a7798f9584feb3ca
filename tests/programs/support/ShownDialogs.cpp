/*
 * Watches the whole application's events for dialogs being shown, records their titles, and
 * rejects them either through the event loop at once or through a single deadline timer.
 */
#include "ShownDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>

namespace varkel::programtest {

ShownDialogs::ShownDialogs(QWidget* window, bool closeAtOnce) : window_(window), closeAtOnce_(closeAtOnce)
{
    QCoreApplication::instance()->installEventFilter(this);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Runs from construction, not from a dialog's showing, and fires once: only the modal dialog
    // active then is rejected.
    if (!closeAtOnce_)
        deadline_.start(kDeadlineMs);
}

ShownDialogs::~ShownDialogs()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ShownDialogs::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() == QEvent::Show && dialog != nullptr && dialog != window_ &&
        qobject_cast<QMessageBox*>(dialog) == nullptr) {
        titles << dialog->windowTitle();
        // Deferred until the event loop runs again, so the dialog finishes showing first; dropped
        // if the dialog is destroyed before that.
        if (closeAtOnce_)
            QTimer::singleShot(0, dialog, &QDialog::reject);
    }
    return false;
}

} // namespace varkel::programtest
