// The town's window as the benchmark drives it: shown without the idle callback, then one frame at a time.
#pragma once
#include <vector>

class KelObject;
class MainWindow;
class TownViewWidget;

// Makes the window around the built town, looking through flyCamera, and shows it. Ticks are driven by
// the benchmark, one per frame: FLTK must not run extra ones.
TownViewWidget* showTown(MainWindow& mainWindow, KelObject* flyCamera);

struct FrameRunner {
    TownViewWidget* view;
    std::vector<double> tickMs;   // the idle tick's part of each frame

    // One frame as the program makes it: idle tick, then FLTK's redraw (draw and buffer swap), finished.
    // Returns its milliseconds.
    double frame();
};
