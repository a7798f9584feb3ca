// Trellan: the camera library's test program.
#include "CTrellanApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trellan"));
    CTrellanApp app;
    return app.InitInstance();
}
