// Where FLTK 1.3 and 1.4 differ, and FLTK on X11 and on Windows, for the calls the program makes: the
// one file that knows which version and which window system it is built with.
#pragma once

struct _XDisplay;   // Xlib's Display

// Whether the desktop makes a window full screen when asked: an X11 window manager that declares
// itself the EWMH way, or a Wayland compositor (always). Opens the display if need be.
bool desktopTakesFullScreen();

// Has FLTK use an X display connection that is already open, before it opens one itself.
void useXDisplay(_XDisplay* display);

// True when FLTK scales windows, their layouts and fonts by the desktop's scale itself (1.4); under 1.3
// the program does (app/ScreenScale.h).
bool fltkScalesWindows();

// True when FLTK talks to a Wayland compositor rather than an X server (only FLTK 1.4 can).
bool onWayland();

// The X display's Xft.dpi resource, opening the display if need be; nullptr when it has none, and where
// there is no X display (Windows, Wayland).
const char* xftDpiResource();
