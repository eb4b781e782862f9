// The main window: the town view beside a column of controls.
#pragma once
#include <string>
#include "resources/SearchPaths.h"
#include "world/Platform.h"

class Fl_Double_Window;
class Fl_Browser;
class Fl_Button;
class Fl_Value_Slider;
class Fl_Value_Output;
class Fl_Group;
class Fl_Widget;
class TownViewWidget;

// The main window's layout at scale 1, in pixels; the window multiplies it by the screen's scale when it
// first shows.
namespace mainLayout {
constexpr int windowW = 931, windowH = 616;
constexpr int margin = 5;                 // around the view and the column of controls
constexpr int viewW = 760, viewH = 605;   // the town view, which takes any change of the window's size
constexpr int columnX = 770, columnW = 155, columnH = 600;   // the column of controls, right of the view
constexpr int viewListH = 165;            // the "view" list, which takes the column's change of height
constexpr int fourListLines = 72;         // the height at which a list shows four lines of its text
constexpr int leastViewW = 240;           // the narrowest town view worth looking at
// The least window at which every control shows: the column whole but for the "view" list, which keeps
// four lines, beside the narrowest view.
constexpr int minimumW = windowW - viewW + leastViewW;
constexpr int minimumH = windowH - viewListH + fourListLines;
}  // namespace mainLayout

class MainWindow {
public:
    Fl_Double_Window* window = nullptr;
    TownViewWidget* townView = nullptr;
    Fl_Browser* viewList = nullptr;
    Fl_Button* backfaceCullButton = nullptr;
    Fl_Value_Slider* timeOfDaySlider = nullptr;
    Fl_Value_Slider* fovSlider = nullptr;
    Fl_Button* texturedGroundButton = nullptr;
    Fl_Button* followButton = nullptr;
    Fl_Value_Output* frameRateOutput = nullptr;
    Fl_Value_Slider* speedupSlider = nullptr;
    Fl_Browser* sightsList = nullptr;

    // Creates every widget (the view's lists are filled from theWorld now) and returns the window, laid
    // out at scale 1. When it first shows, the window takes `scale` (by default the screen's, from
    // layoutScale) and then its least size, which the window manager is told too.
    Fl_Double_Window* makeWindow();
    Fl_Double_Window* makeWindow(float scale);
};

// Gives each button in `group` whose label is wider or taller than the button, in the font in use, the
// largest label size that fits; other labels and every button's size and place stay. Needs the display.
void fitButtonLabels(Fl_Group& group);

// The start-up before the window is shown: the search paths (the defaults, then the data directories next
// to the program in exeDir; none when it is empty), the town, then the main window around it with the
// town's fly camera as the view's default camera. Returns the window.
Fl_Double_Window* openTown(MainWindow& mainWindow, const std::string& exeDir = programFolder());

// Widget callbacks; each finds its MainWindow through the window's user data.
void viewListChanged(Fl_Widget* widget, void* data);
void sliderChanged(Fl_Widget* widget, void* data);
void sightsListChanged(Fl_Widget* widget, void* data);
void flyPressed(Fl_Widget* widget, void* data);
