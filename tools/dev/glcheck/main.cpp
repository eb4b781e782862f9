// glcheck: builds the town and its main window like the program, then runs a fixed number of frames
// through every camera and control, calling glGetError after each object's draw and drawLate.
// Usage (from the folder holding Textures/Textures and Shaders): glcheck [frames]   (default 1000)
// Exit status 0 when no frame raised an OpenGL error, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <set>
#include <string>
#include <typeinfo>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include "app/FrameState.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "cameras/KeyInput.h"
#include "world/KelObject.h"

// Present in sanitizer builds only.
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace {

int frame = 0;
int errorCount = 0;
std::set<int> heldKeys;   // keys the schedule holds, on top of the real keyboard

bool keyHeld(int key) { return heldKeys.count(key) || toolkitKeyIsDown(key); }

std::string className(const KelObject* o)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : typeid(*o).name();
    std::free(name);
    return result;
}

// Reports every pending error, naming what ran just before the check.
void check(const std::string& what)
{
    for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
        ++errorCount;
        printf("GL error 0x%04x (%s) in frame %d after %s\n", e, gluErrorText(e), frame, what.c_str());
    }
}

// The drawing passes as drawObjects and drawObjectsLate walk them, checked after every object.
void checkedWalk(const std::vector<KelObject*>& list, FrameState& fs, bool late)
{
    glPushMatrix();
    for (KelObject* o : list) {
        if (o == fs.camera)
            continue;
        glPushMatrix();
        glMultMatrixf(o->transform);
        if (late)
            o->drawLate(fs);
        else
            o->draw(fs);
        check(o->name + " (" + className(o) + ") " + (late ? "drawLate" : "draw"));
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!o->children.empty())
            checkedWalk(o->children, fs, late);
        glPopMatrix();
    }
    glPopMatrix();
}

// A synthetic mouse event for the view, as the toolkit would deliver it.
void mouse(TownViewWidget* view, int event, int button, int x, int y)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_keysym = FL_Button + button;
    view->handle(event);
}

// The map camera's line of the "view" list, found by its text ("Map-" and its number), so that objects
// added before it move nothing here; 0 if the list has none.
int mapLine(const Fl_Browser* list)
{
    for (int line = 1; line <= list->size(); ++line)
        if (std::strncmp(list->text(line), "Map-", 4) == 0)
            return line;
    return 0;
}

void setSlider(Fl_Value_Slider* slider, double value)
{
    slider->value(value);
    slider->do_callback();
}

// Sets the controls for this frame: the run is cut into equal phases, each one camera or control.
void exercise(MainWindow& mw, int frames)
{
    static const char* phases[] = {
        "fly camera, defaults", "hours 0 to 24", "FoV 1", "FoV 180", "speed 0", "speed 3",
        "culling off", "textured ground off", "view list: Map, arrows held", "Follow + Map, 'c' held",
        "sights list", "Fly, keys held", "Fly, mouse drags", "night, FoV 90, speed 3, culling on"};
    const int count = sizeof phases / sizeof phases[0];
    const int length = frames / count > 0 ? frames / count : 1;
    const int phase = (frame / length) % count;
    const int step = frame % length;
    TownViewWidget* view = mw.townView;
    if (step == 0) {
        printf("glcheck: frame %d: %s\n", frame, phases[phase]);
        heldKeys.clear();
        mw.timeOfDaySlider->value(9);
        mw.fovSlider->value(45);
        mw.speedupSlider->value(1);
        mw.backfaceCullButton->value(1);
        mw.texturedGroundButton->value(1);
        mw.followButton->value(0);
        mw.viewList->deselect();
        mw.sightsList->deselect();
    }
    switch (phase) {
    case 1: setSlider(mw.timeOfDaySlider, step % 25); break;
    case 2: setSlider(mw.fovSlider, 1); break;
    case 3: setSlider(mw.fovSlider, 180); break;
    case 4: mw.speedupSlider->value(0); break;
    case 5: mw.speedupSlider->value(3); break;
    case 6: mw.backfaceCullButton->value(0); break;
    case 7: mw.texturedGroundButton->value(0); break;
    case 8:
        if (step == 0) {
            mw.viewList->select(mapLine(mw.viewList));
            mw.viewList->do_callback();
        }
        heldKeys = {step % 8 < 4 ? FL_Left : FL_Right, step % 8 < 4 ? FL_Up : FL_Down};
        break;
    case 9:
        if (step == 0) {
            mw.followButton->value(1);
            mw.viewList->select(mapLine(mw.viewList));
            mw.viewList->do_callback();
        }
        heldKeys = {'c'};
        break;
    case 10:
        // The town has no interesting object, so the list is empty; selecting it must do no harm.
        if (mw.sightsList->size() > 0)
            mw.sightsList->select(1);
        mw.sightsList->do_callback();
        break;
    case 11: {
        static const int keys[] = {'w', 's', 'a', 'd', 'e', 'q', ' ', 'x', FL_Left, FL_Right, FL_Up, FL_Down,
                                   FL_KP + '8', FL_KP + '2', FL_KP + '4', FL_KP + '6', FL_KP + '5', FL_KP + '0', 'c'};
        const int n = sizeof keys / sizeof keys[0];
        heldKeys = {keys[step % n], keys[(step / 2) % n]};
        break;
    }
    case 12: {
        const int button = 1 + (step / 6) % 3;   // left, middle, right
        const int x = 380 + (step % 6) * 15, y = 300 - (step % 6) * 7;
        if (step % 6 == 0)
            mouse(view, FL_PUSH, button, x, y);
        else if (step % 6 == 5)
            mouse(view, FL_RELEASE, button, x, y);
        else
            mouse(view, FL_DRAG, button, x, y);
        break;
    }
    case 13:
        mw.timeOfDaySlider->value(22);
        mw.fovSlider->value(90);
        mw.speedupSlider->value(3);
        break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    MainWindow mw;
    Fl_Double_Window* window = openTown(mw);
    TownViewWidget* view = mw.townView;
    if (mapLine(mw.viewList) == 0) {
        printf("glcheck: no map camera in the \"view\" list\n");
        return 1;
    }
    window->show();
    // The harness runs the tick and the frame itself, so that it can check between objects.
    Fl::remove_idle(TownViewWidget::idleTick, view);
    keyIsDown = keyHeld;
    for (int i = 0; i < 20 && !view->shown(); ++i)
        Fl::check();

    for (frame = 0; frame < frames; ++frame) {
        Fl::check();   // real input (e.g. from xdotool) and the controls' own redraws
        view->make_current();
        check("the toolkit's event handling");
        exercise(mw, frames);
        TownViewWidget::idleTick(view);

        view->make_current();
        // The frame's own steps (camera, lights, sky, ground, shader load) with an empty world ...
        std::vector<KelObject*> world;
        world.swap(theWorld);
        view->draw();
        world.swap(theWorld);
        check("the frame set-up (lights, sky, ground, time-shift program)");
        // ... then both passes over the real world, as the frame would run them.
        FrameState fs;
        view->fillFrameState(fs);
        fs.timeShader = timeShiftProgram;
        checkedWalk(theWorld, fs, false);
        checkedWalk(theWorld, fs, true);
        view->swap_buffers();
        check("the buffer swap");
        view->valid(1);
        view->clear_damage();   // this frame is drawn: no second, unchecked redraw
    }
    printf("glcheck: %d frames, %d OpenGL errors\n", frames, errorCount);
    fflush(stdout);
    // Check for leaks now, while theWorld still holds the objects that live until the process ends.
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    return errorCount == 0 ? 0 : 1;
}
