#include "CVarkelCtrlApp.h"

#include "VarkelCtrl.h"

#include <curl/curl.h>

bool CVarkelCtrlApp::InitInstance()
{
    // libcurl's global set-up is not thread-safe: do it once, at load time,
    // before any thread of the application can make a request.
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

int CVarkelCtrlApp::ExitInstance()
{
    curl_global_cleanup();
    return 0;
}

namespace {
CVarkelCtrlApp theApp;
}

CVarkelCtrl& CVarkelCtrl::operator=(const CVarkelCtrl&)
{
    return *this;
}
