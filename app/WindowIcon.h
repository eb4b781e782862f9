// The window icon: packaging/quorvex.svg, the installed icon, painted into pixels when the program is
// built (tools/iconpaint), in the sizes task bars and window lists ask for.
#pragma once

class Fl_Window;

struct WindowIconPicture {
    int size;                    // size x size pixels
    const unsigned char* rgba;   // 8-bit red, green, blue, alpha, top row first
};
extern const WindowIconPicture windowIconPictures[];
extern const int windowIconPictureCount;

// Gives the window our icon in every size (_NET_WM_ICON under X); call it before the window shows.
void setWindowIcon(Fl_Window& window);
