// Ludrik: receives one camera's events.
#include "CLudrikApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ludrik"));
    CLudrikApp app;
    return app.InitInstance();
}
