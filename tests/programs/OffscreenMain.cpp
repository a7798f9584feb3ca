// GoogleTest's main with a QApplication, on Qt's offscreen platform unless
// the environment names another (Xvfb runs use "xcb").
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trellan"));
    return RUN_ALL_TESTS();
}
