/*
 * Ends an unloaded dialog through a zero timer, once showEvent has returned.
 */
#include "CCameraDialog.h"

#include <QTimer>

namespace viewer {

void CCameraDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

} // namespace viewer
