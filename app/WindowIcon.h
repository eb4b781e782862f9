// The window icon: the PNG images of packaging/icons (librsvg's drawing of packaging/quorvex.svg, the
// installed icon), built into the program in the sizes task bars and window lists ask for.
#pragma once

class Fl_Window;

struct WindowIconPng {
    int size;                     // size x size pixels
    const unsigned char* bytes;   // the PNG file
    int length;
};
extern const WindowIconPng windowIconPngs[];
extern const int windowIconPngCount;

// Gives the window our icon in every size (_NET_WM_ICON under X); call it before the window shows.
void setWindowIcon(Fl_Window& window);
