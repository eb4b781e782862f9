// Program entry: the command line, the town and its window, then the toolkit's event loop.
#include <cstdio>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/CommandLine.h"
#include "app/GlSupport.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"

int main(int argc, char** argv)
{
    // Line by line, so that a run ended by SIGTERM or SIGINT has written everything it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int status = handleCommandLine(argc, argv, stdout, stderr);
    if (status >= 0)   // --help, --version or a mistake
        return status;
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    requireOpenGLVisual(mainWindow.townView->mode());
    window->show(argc, argv);   // applies the toolkit's options: -geometry, -iconic, -name, ...
    Fl::run();
    return 1;
}
