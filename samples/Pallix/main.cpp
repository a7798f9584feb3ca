// Pallix: tries a camera's trigger-image push with the library's server.
#include "CPallixApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pallix"));
    pallix::CPallixApp app;
    return app.InitInstance();
}
