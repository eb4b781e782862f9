// Showing the town's window for the benchmark and making one frame of it.
#include "bench/TownFrames.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "bench/Statistics.h"
#include "world/GL.h"

TownViewWidget* showTown(MainWindow& mainWindow, KelObject* flyCamera)
{
    mainWindow.makeWindow();
    TownViewWidget* view = mainWindow.townView;
    view->defaultCamera = flyCamera;
    Fl::remove_idle(TownViewWidget::idleTick, view);
    mainWindow.window->show();
    return view;
}

double FrameRunner::frame()
{
    const auto start = BenchClock::now();
    TownViewWidget::idleTick(view);
    tickMs.push_back(msSince(start));
    // Redraws damaged windows at once, without a pass through the event loop that could add
    // waiting to the time.
    Fl::flush();
    view->make_current();
    // Blocks until the GL commands are done, so the time covers rendering, not just queuing; it
    // acts on the context made current above.
    glFinish();
    return msSince(start);
}
