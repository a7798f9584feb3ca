// VarkelLiveViewer: the camera viewer.
#include "CMainFrame.h"
#include "VarkelCtrl.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VarkelLiveViewer"));
    // A failed start shows later, when a stream is opened.
    VARKEL_InitStreaming();
    int result = 0;
    {
        viewer::CMainFrame frame;
        frame.show();
        result = QApplication::exec();
    }
    VARKEL_UninitStreaming();
    return result;
}
