// Program entry: the command line, the town and its window, then FLTK's event loop.
#include <cstdio>
#include <fontconfig/fontconfig.h>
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
    // FLTK's Xft fonts use fontconfig without initialising it, which fontconfig 2.17 and later answer
    // with a warning at every start; initialised here first, it stays quiet. A failure here costs
    // nothing: fontconfig then initialises itself on first use, warning as it would without this call.
    FcInit();
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    requireOpenGLVisual(mainWindow.townView->mode());
    window->show(argc, argv);   // applies FLTK's options: -geometry, -iconic, -name, ...
    Fl::run();
    return 1;
}
