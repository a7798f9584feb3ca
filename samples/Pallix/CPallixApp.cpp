#include "CPallixApp.h"

#include "CPallixDlg.h"

namespace pallix {

int CPallixApp::InitInstance()
{
    CPallixDlg dialog;
    dialog.exec();
    // Cancel leaves the camera and the server to this clean-up.
    dialog.EndServices();
    return 0;
}

} // namespace pallix
