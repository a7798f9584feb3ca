#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace varkel::programtest {

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : answer_(answer)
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
        timer_.stop();
        answered_ = true;
        caption_ = box->windowTitle();
        text_ = box->text();
        button->click();
        return;
    }
}

} // namespace varkel::programtest
