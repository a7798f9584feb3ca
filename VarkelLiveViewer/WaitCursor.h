// The wait cursor for the life of the object, shown while a dialog's
// camera calls hold the user-interface thread.
#pragma once

#include <QApplication>

namespace viewer {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace viewer
