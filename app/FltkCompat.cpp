// FLTK 1.3 and 1.4, and FLTK on X11 (or Wayland) and on Windows, behind the calls of app/FltkCompat.h.
#include "app/FltkCompat.h"

#include <cstdarg>
#include <cstdio>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
// Fl_X::ewmh_supported (FLTK 1.3) is declared for programs that ask for the toolkit's internals.
#define FL_INTERNALS
#include <FL/x.H>

#define FLTK_BEFORE_1_4 (FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION < 4)
// The window system: X11 (with Wayland under FLTK 1.4) everywhere but on Windows, which has neither.
#ifdef _WIN32
#define FLTK_ON_X11 0
#else
#define FLTK_ON_X11 1
#endif

#if FLTK_ON_X11 && !FLTK_BEFORE_1_4
#include <X11/Xatom.h>
namespace {

// The EWMH test that FLTK 1.3 made public: the root window's _NET_SUPPORTING_WM_CHECK names a window
// whose own _NET_SUPPORTING_WM_CHECK names itself, which a running window manager keeps up.
Window supportingWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

bool x11WindowManagerTakesFullScreen()
{
    Display* display = fl_x11_display();
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = supportingWindow(display, RootWindow(display, fl_screen), check);
    if (named == None)
        return false;
    // The named window may be gone with its window manager: ask without the toolkit's error handler.
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool alive = supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(before);
    return alive;
}

} // namespace
#endif

bool fltkScalesWindows()
{
    return !FLTK_BEFORE_1_4;
}

bool onWayland()
{
#if FLTK_BEFORE_1_4 || !FLTK_ON_X11
    return false;
#else
    fl_open_display();
    return fl_x11_display() == nullptr;
#endif
}

bool desktopTakesFullScreen()
{
#if !FLTK_ON_X11
    return true;   // Windows makes any window full screen
#elif FLTK_BEFORE_1_4
    return Fl_X::ewmh_supported();
#else
    return onWayland() || x11WindowManagerTakesFullScreen();
#endif
}

void useXDisplay(_XDisplay* display)
{
#if !FLTK_ON_X11
    (void)display;
#elif FLTK_BEFORE_1_4
    fl_open_display(display);
#else
    fl_x11_use_display(display);
    fl_open_display();
#endif
}

float toolkitScale(int n)
{
#if FLTK_BEFORE_1_4
    (void)n;
    return 1;
#else
    return Fl::screen_scale(n);
#endif
}

void setToolkitScale(int n, float factor)
{
#if FLTK_BEFORE_1_4
    (void)n, (void)factor;
#else
    Fl::screen_scale(n, factor);
#endif
}

void giveOwnSurface(Fl_Widget& widget)
{
    if (!onWayland())
        return;
    Fl_Group* parent = widget.parent();
    // Both made inside the parent: a window made outside a group would be a hidden top-level one.
    Fl_Group* const building = Fl_Group::current();
    Fl_Group::current(parent);
    // The parent draws no outside label for a subwindow: an empty box under it carries the widget's.
    auto* labelled = new Fl_Box(widget.x(), widget.y(), widget.w(), widget.h(), widget.label());
    auto* surface = new Fl_Window(widget.x(), widget.y(), widget.w(), widget.h());
    surface->end();
    Fl_Group::current(building);
    labelled->labeltype(widget.labeltype());
    labelled->labelfont(widget.labelfont());
    labelled->labelsize(widget.labelsize());
    labelled->labelcolor(widget.labelcolor());
    labelled->align(widget.align());
    surface->clear_visible_focus();
    const int place = parent->find(widget);
    parent->insert(*labelled, place);
    parent->insert(*surface, place + 1);
    widget.label(nullptr);
    surface->add(widget);
    widget.position(0, 0);   // a subwindow's children are placed within it
}

const char* xftDpiResource()
{
#if FLTK_ON_X11
    fl_open_display();
    // Where FLTK 1.4 reads it: the resources on the root window or, without them, ~/.Xdefaults, with
    // XENVIRONMENT's file over them.
    return fl_display ? XGetDefault(fl_display, "Xft", "dpi") : nullptr;
#else
    return nullptr;
#endif
}

namespace {

void printMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}   // namespace

void printToolkitMessages()
{
    Fl::warning = printMessage;
    Fl::error = printMessage;
}
