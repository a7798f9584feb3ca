// Ludrik's application object: it keeps nothing of its own and runs the
// main window until it closes.
#pragma once

class CLudrikApp {
public:
    // Runs the main window modally; returns the program's exit code.
    int InitInstance();
};
