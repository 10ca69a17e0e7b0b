#pragma once

class QApplication;

// The whole run: splash load (single instance, platform check, companion library, version),
// the splash timer (the main window's load behind the splash), then the event loop until
// the main window closes. Returns the program's exit code.
int RunKavelin(QApplication &application);
