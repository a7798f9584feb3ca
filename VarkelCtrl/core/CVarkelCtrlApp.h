// The library's application object: set-up when the library is loaded and
// tear-down when it is unloaded.
#pragma once

class CVarkelCtrlApp {
public:
    CVarkelCtrlApp() { InitInstance(); }
    ~CVarkelCtrlApp() { ExitInstance(); }
    CVarkelCtrlApp(const CVarkelCtrlApp&) = delete;
    CVarkelCtrlApp& operator=(const CVarkelCtrlApp&) = delete;

    bool InitInstance();
    int ExitInstance();
};
