// GoogleTest's main with a QApplication, prepared as every program test is
// (offscreen unless the environment names another platform, a temporary home).
#include "ProgramTestMain.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    varkel::programtest::PrepareProcess();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
#ifdef VARKEL_TEST_APPLICATION_NAME
    QApplication::setApplicationName(QStringLiteral(VARKEL_TEST_APPLICATION_NAME));
#endif
    return RUN_ALL_TESTS();
}
