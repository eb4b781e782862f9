// The keys no camera uses, listed once by the switch in handleDesktopKey, and the window listing all keys.
#include "app/DesktopKeys.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include "app/FltkCompat.h"
#include "app/KeyHelp.h"
#include "app/MainWindow.h"
#include "app/ScreenScale.h"
#include "app/TownViewWidget.h"
#include "app/WindowIcon.h"
#include "cameras/FlyCamera.h"
#include "cameras/KeyInput.h"

namespace {

// The list of keys. The keys handleDesktopKey takes act from here too, so the one that opens the list
// also closes it. Escape closes it, handled here: FLTK 1.3.11's default (Debian 13) does not, 1.3.8's does.
class KeyHelpWindow : public Fl_Double_Window {
public:
    MainWindow& town;
    KeyHelpWindow(MainWindow& town, int w, int h) : Fl_Double_Window(w, h, keyHelpTitle), town(town) {}
    int handle(int event) override
    {
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
            hide();
            return 1;
        }
        if (event == FL_KEYBOARD && handleDesktopKey(town, Fl::event_key()))
            return 1;
        return Fl_Double_Window::handle(event);
    }
};

// The browser that lists the keys, telling the height of all its lines.
class KeyList : public Fl_Browser {
public:
    using Fl_Browser::Fl_Browser;
    int linesHeight() const { return full_height(); }
};

Fl_Window* helpWindow = nullptr;

}  // namespace

Fl_Window* makeKeyHelpWindow(MainWindow& town)
{
    auto* window = new KeyHelpWindow(town, 740, 500);
    window->xclass("quorvex");
    setWindowIcon(*window);
    auto* list = new KeyList(0, 0, window->w(), window->h());
    list->box(FL_DOWN_BOX);   // what the browser draws for its default, FL_NO_BOX, made explicit to measure it
    list->column_char('\t');
    // Without a focus widget of its own, the window itself holds the focus: arrows fly the camera
    // instead of scrolling the list.
    list->clear_visible_focus();
    window->resizable(list);
    window->end();
    // Scaled before the lines are added: the browser takes a line's height as it is added.
    scaleWidgets(*window, town.scale);
    fl_open_display();
    const auto widthIn = [list](Fl_Font font, const std::string& text) {
        fl_font(font, list->textsize());
        return static_cast<int>(std::ceil(fl_width(text.c_str()))) + keyColumnPadding;
    };
    // The key column as wide as its widest key in the list's font, and two spaces before the text.
    int keysW = 0;
    for (int i = 0; i < keyHelpLineCount; ++i)
        if (keyHelpLines[i].what)
            keysW = std::max(keysW, widthIn(list->textfont(), std::string("  ") + keyHelpLines[i].keys + "  "));
    static int columns[] = {0, 0};   // the browser keeps the pointer
    columns[0] = keysW;
    list->column_widths(columns);
    int linesW = 0;
    for (int i = 0; i < keyHelpLineCount; ++i) {
        const KeyHelpLine& line = keyHelpLines[i];
        if (line.what) {
            list->add((std::string("  ") + line.keys + "\t" + line.what).c_str());
            linesW = std::max(linesW, keysW + widthIn(list->textfont(), std::string(line.what) + "  "));
        } else {
            if (i > 0)
                list->add("");
            list->add((std::string("@b") + line.keys).c_str());
            linesW = std::max(linesW, widthIn(list->textfont() | FL_BOLD, line.keys));
        }
    }
    // Every line whole without scrolling, where the screen's work area has room for it. The browser's
    // scrollbars start shown and would leave it too little room to find they are not needed.
    list->scrollbar.clear_visible();
    list->hscrollbar.clear_visible();
    window->size(linesW + Fl::box_dw(list->box()), list->linesHeight() + Fl::box_dh(list->box()));
    fitWorkArea(*window, false, 0, 0);
    // Kept above the town's window by the window manager, as its companion.
    window->set_non_modal();
    return window;
}

Fl_Window* keyHelpWindow()
{
    return helpWindow;
}

void toggleKeyHelp(MainWindow& mainWindow)
{
    if (!helpWindow) {
        helpWindow = makeKeyHelpWindow(mainWindow);
        companionWindow = helpWindow;
    }
    if (helpWindow->shown() && helpWindow->visible()) {
        helpWindow->hide();
        return;
    }
    // To the right of the town's window when there is room on its screen, else over its right side.
    const Fl_Window& town = *mainWindow.window;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, town.x(), town.y());
    int x = town.x() + town.w() + 10;
    if (x + helpWindow->w() > sx + sw)
        x = sx + sw - helpWindow->w();
    helpWindow->position(x < sx ? sx : x, town.y());
    helpWindow->show();
}

void toggleFullScreen(Fl_Window& window)
{
    if (desktopTakesFullScreen()) {   // the window manager does it; FLTK keeps the old size and place
        if (window.fullscreen_active())
            window.fullscreen_off();
        else
            window.fullscreen();
        return;
    }
    // Without a window manager FLTK would make a new window for full screen, and with it a new
    // OpenGL context without the textures and programs the town keeps: cover the screen by resizing.
    static bool covering = false;
    static int before[4];
    if (covering) {
        window.resize(before[0], before[1], before[2], before[3]);
    } else {
        before[0] = window.x(), before[1] = window.y(), before[2] = window.w(), before[3] = window.h();
        int x, y, w, h;
        Fl::screen_xywh(x, y, w, h, window.x(), window.y());
        window.resize(x, y, w, h);
    }
    covering = !covering;
}

bool handleDesktopKey(MainWindow& mainWindow, int key)
{
    TownViewWidget& view = *mainWindow.townView;
    switch (key) {
    case FL_F + 1:
        toggleKeyHelp(mainWindow);
        return true;
    case FL_F + 11:
        toggleFullScreen(*mainWindow.window);
        return true;
    case FL_F + 12:   // desktops such as GNOME, KDE and openbox keep Print for their own screenshots
    case FL_Print:
        view.saveShotAfterFrame = true;   // read from the back buffer once the next frame is drawn
        view.damage(FL_DAMAGE_CHILD);
        return true;
    case FL_Home:
        if (auto* fly = dynamic_cast<FlyCamera*>(view.defaultCamera))
            fly->returnToStart();
        view.damage(FL_DAMAGE_CHILD);
        return true;
    default:
        return false;
    }
}

void closeTown(Fl_Widget* town, void*)
{
    if (helpWindow)
        helpWindow->hide();
    town->hide();
}
