// The main window: the town view beside a column of controls.
#pragma once
#include <string>
#include "resources/SearchPaths.h"

class Fl_Double_Window;
class Fl_Browser;
class Fl_Button;
class Fl_Value_Slider;
class Fl_Value_Output;
class Fl_Group;
class Fl_Widget;
class TownViewWidget;

// The smallest main window at which every control shows: the column keeps its size apart from the
// "view" list, which keeps four lines, and the town view keeps 240 pixels across. Smaller sizes, asked
// for with -geometry or by a resize, get these; the window manager is told them too.
constexpr int mainWindowMinimumWidth = 931 - 760 + 240;
constexpr int mainWindowMinimumHeight = 616 - 165 + 72;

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

    // Creates every widget (the view's lists are filled from theWorld now) and returns the window.
    Fl_Double_Window* makeWindow();
};

// Gives each button in `group` whose label is wider or taller than the button, in the font in use, the
// largest label size that fits; other labels and every button's size and place stay. Needs the display.
void fitButtonLabels(Fl_Group& group);

// The start-up before the window is shown: the search paths (the defaults, then the data directories next
// to the program in exeDir; none when it is empty), the town, then the main window around it with the
// town's fly camera as the view's default camera. Returns the window.
Fl_Double_Window* openTown(MainWindow& mainWindow, const std::string& exeDir = executableFolder());

// Widget callbacks; each finds its MainWindow through the window's user data.
void viewListChanged(Fl_Widget* widget, void* data);
void sliderChanged(Fl_Widget* widget, void* data);
void sightsListChanged(Fl_Widget* widget, void* data);
void flyPressed(Fl_Widget* widget, void* data);
