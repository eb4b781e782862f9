// Keys of the desktop program that no camera uses (the switch in handleDesktopKey is their one list),
// and the window listing all keys.
#pragma once

class MainWindow;
class Fl_Widget;
class Fl_Window;

// Acts on one of those keys (an FLTK key number) and returns true; false for any other key.
bool handleDesktopKey(MainWindow& mainWindow, int key);

// Opens the window listing the keys beside the town's window, or closes it when it is open. While it
// has the keyboard focus the camera keys still fly the camera, and handleDesktopKey's keys still work.
void toggleKeyHelp(MainWindow& mainWindow);

// A new window listing the keys, at the scale of `town`'s layout, not shown: a browser whose first
// column holds the keys and is at least keyColumnPadding wider than each of them in the list's font,
// as large as all its lines where the screen's work area has room.
Fl_Window* makeKeyHelpWindow(MainWindow& town);
constexpr int keyColumnPadding = 6;   // Fl_Browser draws a column's text 3 pixels in from each side

// The window that lists the keys, once it has been opened; null before.
Fl_Window* keyHelpWindow();

// Full screen on, or off again at the size and place the window had before.
void toggleFullScreen(Fl_Window& window);

// The town window's close callback: closes the list of keys too, so that the event loop ends.
void closeTown(Fl_Widget* town, void* data);
