/*
 * Runs the main window modally; the exit code is 0 however it closes.
 */
#include "CLudrikApp.h"

#include "CLudrikDlg.h"

int CLudrikApp::InitInstance()
{
    CLudrikDlg dialog;
    dialog.exec();
    return 0;
}
