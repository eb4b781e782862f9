// Program entry: the command line, the town and its window, then the toolkit's event loop.
#include <cstdio>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/CommandLine.h"
#include "app/MainWindow.h"

int main(int argc, char** argv)
{
    const int status = handleCommandLine(argc, argv, stdout, stderr);
    if (status >= 0)   // --help, --version or a mistake
        return status;
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    window->show(argc, argv);   // applies the toolkit's options: -geometry, -iconic, -name, ...
    Fl::run();
    return 1;
}
