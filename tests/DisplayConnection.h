// Opens the toolkit's X display connection, retrying for a while: a busy virtual X server can refuse
// a connection for a moment, and the toolkit would otherwise end the process at once.
#pragma once
#include <cstdlib>
#include <unistd.h>
#include <FL/Fl.H>
#include <FL/x.H>
#include "app/FltkCompat.h"

inline bool openDisplayPatiently()
{
    if (fl_display)
        return true;
    if (!std::getenv("DISPLAY"))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            useXDisplay(display);
            return true;
        }
        usleep(100 * 1000);
    }
    return false;
}
