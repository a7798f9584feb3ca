// Pallix's application object: runs the main window and, once it has closed
// (by OK or Cancel), ends what the window left running.
#pragma once

namespace pallix {

class CPallixApp {
public:
    // Returns the program's exit code.
    int InitInstance();
};

} // namespace pallix
