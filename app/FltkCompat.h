// Where FLTK 1.3 and 1.4 differ, and FLTK on X11 and on Windows, for the calls the program makes: the
// one file that knows which version and which window system it is built with.
#pragma once

struct _XDisplay;   // Xlib's Display
class Fl_Widget;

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

// FLTK's own scale of screen `n` (1.4; always 1 under 1.3), and setting it (a no-op under 1.3).
float toolkitScale(int n);
void setToolkitScale(int n, float factor);

// On Wayland, moves `widget` into a subwindow of its own at the same place (its label onto an empty box
// under it), so that redrawing it commits that subwindow's surface instead of the whole window's;
// elsewhere does nothing. Weston leaves a window unresized while the window's own surface is redrawn on
// every frame, as the frame rate box would be.
void giveOwnSurface(Fl_Widget& widget);

// The X display's Xft.dpi resource, opening the display if need be; nullptr when it has none, and where
// there is no X display (Windows, Wayland).
const char* xftDpiResource();

// Has FLTK's warnings and errors printed on standard error, one line each, as FLTK does on X11: on
// Windows its default shows each in a message box, which would stop the town until it is clicked.
void printToolkitMessages();
