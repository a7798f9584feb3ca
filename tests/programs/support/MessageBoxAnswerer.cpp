/*
 * Looks through the application's top-level windows every 10 ms, on a timer that also fires inside
 * a message box's own modal loop, and clicks the wanted button on a visible box that has it.
 */
#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace varkel::programtest {

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : MessageBoxAnswerer(answer, false) {}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer, bool everyBox)
    : answer_(answer), everyBox_(everyBox)
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::Look);
    timer_.start();
}

void MessageBoxAnswerer::Look()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible())
            continue;
        QAbstractButton* button = box->button(answer_);
        if (button == nullptr)
            continue;
        // The timer is stopped and the texts are noted before the click, since the click can close
        // the box and run further code before it returns.
        if (!everyBox_)
            timer_.stop();
        answered_ = true;
        caption_ = box->windowTitle();
        text_ = box->text();
        boxes_.append(caption_ + QStringLiteral(": ") + text_);
        button->click();
        return;
    }
}

} // namespace varkel::programtest
