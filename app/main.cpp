// Program entry: search paths, the town, the main window, then the toolkit's event loop.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "resources/SearchPaths.h"
#include "town/TownLayout.h"

int main(int, char**)
{
    texturePaths = {".", "..", "Textures/Textures", "../Textures/Textures"};
    shaderPaths = {".", "..", "Shaders", "../Shaders"};

    KelObject* flyCamera = buildTown();

    MainWindow mainWindow;
    Fl_Double_Window* window = mainWindow.makeWindow();
    mainWindow.townView->defaultCamera = flyCamera;
    window->show();
    Fl::run();
    return 1;
}
