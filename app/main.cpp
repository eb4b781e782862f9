// Program entry: the town and its window, then the toolkit's event loop.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/MainWindow.h"

int main(int, char**)
{
    MainWindow mainWindow;
    Fl_Double_Window* window = openTown(mainWindow);
    window->show();
    Fl::run();
    return 1;
}
