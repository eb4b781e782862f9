// Program entry: the command line, the town and its window, then FLTK's event loop.
#include <cstdio>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/CommandLine.h"
#include "app/FltkCompat.h"
#include "app/GlSupport.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "world/Platform.h"

int main(int argc, char** argv)
{
    prepareStandardStreams();   // before anything opens a file or the display connection
    printToolkitMessages();
    const int status = handleCommandLine(argc, argv, stdout, stderr);
    if (status >= 0)   // --help, --version or a mistake
        return status;
    prepareFonts();
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    requireOpenGLVisual(mainWindow.townView->mode());
    window->show(argc, argv);   // applies FLTK's options: -geometry, -iconic, -name, ...
    Fl::run();
    return 1;
}
