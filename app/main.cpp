// Program entry: the town and its window, then the toolkit's event loop.
#include <cstdio>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/GlSupport.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"

int main(int, char**)
{
    // Line by line, so that a run ended by SIGTERM or SIGINT has written everything it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    requireOpenGLVisual(mainWindow.townView->mode());
    window->show();
    Fl::run();
    return 1;
}
