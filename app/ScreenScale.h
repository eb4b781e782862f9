// The screen's scale as the desktop tells it (the Xft.dpi resource, FLTK_SCALING_FACTOR), and the
// windows' layouts multiplied by it where FLTK does not scale by itself (FLTK 1.3).
#pragma once

class Fl_Window;

// The factor FLTK 1.4 scales an X11 screen by, from the text of the Xft.dpi resource and of the
// FLTK_SCALING_FACTOR variable (a null text is an absent one), between 0.1 and 10.
float desktopScale(const char* xftDpi, const char* scalingFactor);

// The factor the program multiplies its layouts and fonts by on this display: the desktop's under
// FLTK 1.3, 1 where FLTK scales everything itself. Opens the display.
float layoutScale();

// The largest scale up to `scale` at which a least size of leastW x leastH (at scale 1) fits a work area
// of workW x workH pixels, but not below 1 (nor below `scale` when that is below 1).
float fittingScale(float scale, int leastW, int leastH, int workW, int workH);

// layoutScale(), lowered so that a window whose least size at scale 1 is leastW x leastH fits the work
// area of the screen under the pointer. Under FLTK 1.4 it lowers FLTK's own scale of that screen instead
// (and returns 1). Call it before any window shows.
float layoutScaleToFit(int leastW, int leastH);

// Sizes `window` down to the work area of the screen it opens on (the one at its place when it was
// `placed`, else the one under the pointer), but not below leastW x leastH.
void fitWorkArea(Fl_Window& window, bool placed, int leastW, int leastH);

// A length or coordinate of a layout at scale 1, at `scale`.
int scaled(int length, float scale);

// Multiplies the size of `window` (not its place) and the place, size, label size and text size of
// every widget in it by `scale`; later resizes share out the change from the scaled layout. Call it
// before the window shows; at scale 1 it changes nothing.
void scaleWidgets(Fl_Window& window, float scale);
