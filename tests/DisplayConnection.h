// The tests' dealings with the window system: opening the toolkit's display connection, and what X11
// tests ask the X server itself. On X11 the connection is retried for a while: a busy virtual X server
// can refuse a connection for a moment, and the toolkit would otherwise end the process at once.
#pragma once
#include <chrono>
#include <cstdlib>
#include <thread>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include "app/FltkCompat.h"

inline bool openDisplayPatiently()
{
#ifdef _WIN32
    fl_open_display();
    return true;
#else
    if (fl_display)
        return true;
    if (!std::getenv("DISPLAY"))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            useXDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
#endif
}

// The least size the window manager was told for a shown window; false where there is no X server.
inline bool x11LeastSize(Fl_Window* window, int& width, int& height)
{
#ifdef _WIN32
    (void)window, (void)width, (void)height;
    return false;
#else
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(fl_display, fl_xid(window), &hints, &supplied) || !(hints.flags & PMinSize))
        return false;
    width = hints.min_width;
    height = hints.min_height;
    return true;
#endif
}

// Resizes a shown window through the X server, as a window manager would, behind the toolkit's back.
inline void x11Resize(Fl_Window* window, int width, int height)
{
#ifndef _WIN32
    XResizeWindow(fl_display, fl_xid(window), width, height);
    XSync(fl_display, False);
#else
    (void)window, (void)width, (void)height;
#endif
}

// The size the X server has for a shown window.
inline void x11Size(Fl_Window* window, int& width, int& height)
{
#ifndef _WIN32
    XWindowAttributes attributes{};
    XGetWindowAttributes(fl_display, fl_xid(window), &attributes);
    width = attributes.width;
    height = attributes.height;
#else
    (void)window, (void)width, (void)height;
#endif
}
