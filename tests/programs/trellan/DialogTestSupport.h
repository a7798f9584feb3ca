// Finding a dialog's controls by id and answering the box an action opens.
#pragma once

#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace trellantest {

// The control whose object name is `id`.
template <typename T>
T* Control(QWidget& dialog, int id)
{
    T* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Runs `action`, answers the box it opens with OK and returns
// "caption|text", or "(no box)".
template <typename Action>
std::string BoxAfter(Action&& action)
{
    varkel::programtest::MessageBoxAnswerer answerer(QMessageBox::Ok);
    action();
    return answerer.Answered() ? (answerer.Caption() + "|" + answerer.Text()).toStdString() : "(no box)";
}

// Presses button `id` and answers the box it opens.
inline std::string Press(QWidget& dialog, int id)
{
    return BoxAfter([&] { QTest::mouseClick(Control<QAbstractButton>(dialog, id), Qt::LeftButton); });
}

} // namespace trellantest
