// The table of keys, mouse moves and controls, kept in one place for --help and the F1 window.
#include "app/KeyHelp.h"

// Holds the key help as plain data and prints it as text. printKeyHelp walks the table in order,
// and the F1 window reads the same entries through keyHelpLineCount, so an edit here changes both.
// The table binds nothing: the keys themselves are handled elsewhere, for instance in
// handleDesktopKey, and its wording has to be kept in step by hand.
const char* const keyHelpTitle = "Quorvex Zembrock! keys";

// Order matters: lines belong to the heading above them. `keys` must not be null even in a
// heading, and must hold no tab, which the F1 window uses to split its columns.
const KeyHelpLine keyHelpLines[] = {
    {"Fly camera (the default)", nullptr},
    {"w / space, s / x", "forward, back (100 units per second)"},
    {"a, d", "left, right"},
    {"e, q", "up, down"},
    {"arrow keys", "turn left/right, look up/down"},
    {"keypad 8, 2, 4, 6, 5, 0", "up, down, left, right, forward, back (slow)"},
    {"left button held", "fly forward"},
    {"left or right drag", "turn (sideways drag) or tilt (up/down drag)"},
    {"middle drag", "prints the camera position"},
    {"c", "head light on/off (toggles on every frame while held)"},
    {"Home", "back to where the fly camera started"},
    {"Map camera (\"Map-\" and a number in the \"view\" list)", nullptr},
    {"arrow keys", "pan the town"},
    {"Follow camera (\"Follow\" down, then a \"view\" line)", nullptr},
    {"c", "head light on/off"},
    {"Any camera", nullptr},
    {"F1", "this list of keys, in a window of its own"},
    {"F11", "full screen on/off"},
    {"F12", "save the 3-D view as quorvex-YYYYMMDD-HHMMSS.png, print its path"},
    {"Print", "the same, where the desktop leaves Print to programs"},
    {"Escape", "close the window (ends the program)"},
    {"Controls beside the view", nullptr},
    {"\"view\" list", "look through an object (or follow it with \"Follow\" down)"},
    {"\"sights\" list", "look at an object"},
    {"\"Fly\"", "back to the fly camera, where you left it"},
    {"\"Time of Day (24hr)\"", "hour 0 to 24: sky, sun and shading"},
    {"\"FoV\"", "vertical field of view, 1 to 180 degrees"},
    {"\"speedup\"", "speed of simulated time, 0 (frozen) to 3"},
    {"\"Backface Cull\"", "back-face culling on or off"},
    {"\"textured ground\"", "a flag handed to the objects"},
};
const int keyHelpLineCount = sizeof keyHelpLines / sizeof keyHelpLines[0];

// Ends without a blank line; printUsage adds the spacing around it.
void printKeyHelp(std::FILE* out)
{
    for (const KeyHelpLine& line : keyHelpLines) {
        // The longest key text, "keypad 8, 2, 4, 6, 5, 0", has 23 characters, so a width of 24
        // keeps the descriptions aligned.
        if (line.what)
            std::fprintf(out, "  %-24s %s\n", line.keys, line.what);
        else
            std::fprintf(out, "%s:\n", line.keys);
    }
}
