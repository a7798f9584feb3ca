#include "WaitCursor.h"

#include <QApplication>

namespace varkel::programs {

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace varkel::programs
