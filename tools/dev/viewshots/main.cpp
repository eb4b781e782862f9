// viewshots: renders the town from fixed fly-camera viewpoints at fixed hours with simulated time frozen,
// and writes each view as a binary PPM, so that pictures before and after a change can be compared
// pixel by pixel. The random sequence is seeded and time is advanced by a fixed schedule first, so two
// runs of the same build give the same particles and the same positions.
// Usage (from the folder holding Textures/Textures and Shaders): viewshots <output-prefix>
// Writes <output-prefix><view>_<hour>.ppm for every view and hour.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "world/KelObject.h"

namespace {

struct Viewpoint {
    const char* name;
    float x, y, z, yaw, pitch;   // yaw 0 looks along -z, pi along +z; positive pitch looks down
};

// Each view frames some of the shaded pictures: the bunker's dish, the cars, the store signs,
// the billboards (trees and gorilla) and the particle fountains.
const Viewpoint viewpoints[] = {
    {"bunker", -25, 75, 270, 3.1416f, 0.45f},
    {"cars", 0, 35, -30, 3.1416f, 0.5f},
    {"stores", 60, 19, 42, 3.1416f, 0},
    {"billboards", 0, 12, 8, 0, 0.05f},
};
const int hours[] = {0, 9, 19};

bool writePPM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    // OpenGL's rows run bottom up; the file's run top down.
    for (int row = height - 1; row >= 0; --row)
        fwrite(&rgb[static_cast<size_t>(row) * width * 3], 1, static_cast<size_t>(width) * 3, file);
    return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output-prefix>\n", argv[0]);
        return 2;
    }
    MainWindow mw;
    Fl_Double_Window* window = openTown(mw);
    TownViewWidget* view = mw.townView;
    auto* fly = static_cast<FlyCamera*>(view->defaultCamera);
    Fl::remove_idle(TownViewWidget::idleTick, view);
    window->show();
    for (int i = 0; i < 20 && !view->shown(); ++i)
        Fl::check();

    // A fixed history: 4 simulated seconds in 20 ms steps from a seeded random sequence.
    srand(12);
    for (uint32_t t = 20; t <= 4000; t += 20)
        for (KelObject* o : theWorld)
            o->advanceTo(t);
    mw.speedupSlider->value(0);

    int failures = 0;
    for (const Viewpoint& v : viewpoints) {
        for (int hour : hours) {
            fly->posX = v.x;
            fly->posY = v.y;
            fly->posZ = v.z;
            fly->yaw = v.yaw;
            fly->pitch = v.pitch;
            mw.timeOfDaySlider->value(hour);
            view->make_current();
            // Twice: the first frame of a view also makes the resources, and light 2 lags a frame.
            view->draw();
            view->draw();
            glFinish();
            const int width = view->pixel_w(), height = view->pixel_h();
            std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            const std::string path = std::string(argv[1]) + v.name + "_" + std::to_string(hour) + ".ppm";
            if (!writePPM(path, width, height, rgb)) {
                fprintf(stderr, "viewshots: cannot write %s\n", path.c_str());
                ++failures;
            }
        }
    }
    window->hide();
    return failures == 0 ? 0 : 1;
}
