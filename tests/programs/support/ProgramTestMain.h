// main() of a program test (Qt Test): Qt's offscreen platform on a
// desktop's screen (kDesktopScreen), unless the environment names another
// platform or the test another screen; settings and data folders in a
// temporary home of the test's own, and, for a run inside a private network
// (see PrivateNetwork.h), the namespace entered before Qt starts any thread.
#pragma once

#include <QApplication>
#include <QTest>

namespace varkel::programtest {

// Call first in main, before QApplication exists.
void PrepareProcess();

} // namespace varkel::programtest

#define VARKEL_PROGRAM_TEST_MAIN(TestClass)                 \
    int main(int argc, char** argv)                         \
    {                                                       \
        varkel::programtest::PrepareProcess();              \
        QApplication app(argc, argv);                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);            \
        TestClass test;                                     \
        QTEST_SET_MAIN_SOURCE_PATH                          \
        return QTest::qExec(&test, argc, argv);             \
    }
