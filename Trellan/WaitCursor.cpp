/*
 * Shows the wait cursor while an object lives.
 */
#include "WaitCursor.h"

#include <QApplication>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    // Pops one level of Qt's override stack, so nesting works.
    QApplication::restoreOverrideCursor();
}
