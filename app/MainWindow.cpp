// Builds the main window's widgets and keeps the two lists and the "Follow" button consistent.
#include "app/MainWindow.h"
#include <algorithm>
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include "app/DesktopKeys.h"
#include "app/FltkCompat.h"
#include "app/ScreenScale.h"
#include "app/TownViewWidget.h"
#include "app/WindowIcon.h"
#include "cameras/KeyInput.h"
#include "resources/SearchPaths.h"
#include "town/TownLayout.h"
#include "world/KelObject.h"

namespace {

// The town's window. When it first shows, after -geometry has sized and placed it in the layout's units,
// it takes the screen's scale, shrinks to the screen's work area if it is larger and grows to its least
// size if it is smaller; after that it is laid out at the size X gives it, since a window manager may
// ignore the least size it is told. Its button labels are fitted to the font in use each time it shows.
class TownWindow : public Fl_Double_Window {
public:
    float scale = 1;
    using Fl_Double_Window::Fl_Double_Window;
    void show() override
    {
        if (!shown()) {
            if (force_position())
                position(scaled(x(), scale), scaled(y(), scale));
            scaleWidgets(*this, scale);
            const int leastW = scaled(mainLayout::minimumW, scale), leastH = scaled(mainLayout::minimumH, scale);
            size_range(leastW, leastH);
            fitWorkArea(*this, force_position(), leastW, leastH);
        }
        fl_open_display();   // the font in use is known once the display is open
        fitButtonLabels(*this);
        Fl_Double_Window::show();
    }
};

}  // namespace

void fitButtonLabels(Fl_Group& group)
{
    for (int i = 0; i < group.children(); ++i) {
        Fl_Widget* child = group.child(i);
        if (Fl_Group* inner = child->as_group()) {
            if (!child->as_window())   // the town view is a window of its own, with no buttons
                fitButtonLabels(*inner);
            continue;
        }
        auto* button = dynamic_cast<Fl_Button*>(child);
        if (!button || !button->label())
            continue;
        // The label is drawn inside the box's frame; two more pixels each side keep it off the bevel.
        const int roomW = button->w() - Fl::box_dw(button->box()) - 4;
        const int roomH = button->h() - Fl::box_dh(button->box());
        for (int size = button->labelsize(); size > 1; --size) {
            button->labelsize(size);
            int w = 0, h = 0;
            button->measure_label(w, h);
            if (w <= roomW && h <= roomH)
                break;
        }
    }
}

// Widget -> control group -> window, whose user data is the MainWindow.
static MainWindow* ownerOf(Fl_Widget* widget)
{
    return static_cast<MainWindow*>(widget->parent()->parent()->user_data());
}

void viewListChanged(Fl_Widget* widget, void*)
{
    ownerOf(widget)->sightsList->deselect(0);
}

void sliderChanged(Fl_Widget* widget, void*)
{
    ownerOf(widget)->townView->damage(FL_DAMAGE_CHILD);
}

void sightsListChanged(Fl_Widget* widget, void*)
{
    MainWindow* mw = ownerOf(widget);
    mw->viewList->deselect(0);
    mw->followButton->value(0);
}

void flyPressed(Fl_Widget* widget, void*)
{
    MainWindow* mw = ownerOf(widget);
    mw->followButton->value(0);
    mw->viewList->deselect(0);
    mw->sightsList->deselect(0);
    mw->townView->damage(FL_DAMAGE_CHILD);
}

Fl_Double_Window* MainWindow::makeWindow()
{
    return makeWindow(layoutScale());
}

Fl_Double_Window* MainWindow::makeWindow(float scale)
{
    using namespace mainLayout;
    auto* town = new TownWindow(windowW, windowH, "Quorvex Zembrock!");
    town->scale = scale;
    this->scale = scale;
    window = town;
    window->labelsize(12);
    window->user_data(this);
    window->xclass("quorvex");    // how window managers and task bars tell the program apart
    window->callback(closeTown);  // closes the list of keys too, so that the event loop ends
    setWindowIcon(*window);

    townView = new TownViewWidget(margin, margin, viewW, viewH);
    townView->box(FL_NO_BOX);
    townView->color(FL_BACKGROUND_COLOR);
    townView->selection_color(FL_BACKGROUND_COLOR);
    townView->labeltype(FL_NORMAL_LABEL);
    townView->labelfont(0);
    townView->labelsize(14);
    townView->labelcolor(FL_FOREGROUND_COLOR);
    townView->align(Fl_Align(FL_ALIGN_BOTTOM));
    townView->when(FL_WHEN_RELEASE);
    window->resizable(townView);
    townView->mainWindow = this;

    Fl_Group* controls = new Fl_Group(columnX, margin, columnW, columnH);

    viewList = new Fl_Browser(columnX, margin, columnW, viewListH, "view");
    viewList->type(FL_HOLD_BROWSER);
    viewList->callback(viewListChanged);
    controls->resizable(viewList);
    for (KelObject* o : theWorld)
        if (o->ridable)
            viewList->add(o->name.c_str(), o);

    backfaceCullButton = new Fl_Button(770, 580, 75, 25, "Backface Cull");
    backfaceCullButton->type(FL_TOGGLE_BUTTON);
    backfaceCullButton->value(1);
    backfaceCullButton->selection_color(11);
    backfaceCullButton->labelsize(12);

    timeOfDaySlider = new Fl_Value_Slider(780, 470, 115, 20, "Time of Day (24hr)");
    timeOfDaySlider->type(FL_HOR_NICE_SLIDER);
    timeOfDaySlider->range(0, 24);
    timeOfDaySlider->step(1);
    timeOfDaySlider->value(9);
    timeOfDaySlider->callback(sliderChanged);

    // Right of the "Time of Day (24hr)" label, which ends at x 904 in DejaVu Sans (1809 at scale 2), and up to the column's
    // edge; its value box shows "180" whole at 8 points, where FLTK would take 10.
    fovSlider = new Fl_Value_Slider(905, 430, 20, 75, "FoV");
    fovSlider->textsize(8);
    fovSlider->range(1, 180);
    fovSlider->step(1);
    fovSlider->value(45);
    fovSlider->callback(sliderChanged);

    texturedGroundButton = new Fl_Button(850, 580, 75, 25, "textured ground");
    texturedGroundButton->type(FL_TOGGLE_BUTTON);
    texturedGroundButton->value(1);
    texturedGroundButton->selection_color(11);
    texturedGroundButton->labelsize(10);

    followButton = new Fl_Button(770, 190, 70, 25, "Follow");
    followButton->type(FL_TOGGLE_BUTTON);
    followButton->value(0);
    followButton->color(FL_DARK1);
    followButton->selection_color(11);

    frameRateOutput = new Fl_Value_Output(875, 520, 50, 25, "frame rate");
    frameRateOutput->maximum(100);
    frameRateOutput->step(0.1);

    speedupSlider = new Fl_Value_Slider(840, 550, 85, 25, "speedup");
    speedupSlider->type(FL_HOR_SLIDER);
    speedupSlider->range(0, 3);
    speedupSlider->step(0.2);
    speedupSlider->value(1);
    speedupSlider->align(Fl_Align(FL_ALIGN_LEFT));

    sightsList = new Fl_Browser(770, 225, 155, 165, "sights");
    sightsList->type(FL_HOLD_BROWSER);
    sightsList->callback(sightsListChanged);
    for (KelObject* o : theWorld)
        if (o->interesting)
            sightsList->add(o->name.c_str(), o);

    Fl_Button* fly = new Fl_Button(850, 190, 70, 25, "Fly");
    fly->callback(flyPressed);

    // The controls work with the mouse only: holding the keyboard focus, they would take the camera's
    // arrow keys and space too. The view keeps the focus, and the camera keys need it.
    for (int i = 0; i < controls->children(); ++i)
        controls->child(i)->clear_visible_focus();
    giveOwnSurface(*frameRateOutput);   // redrawn every frame
    keyboardWindow = window;

    controls->end();
    window->end();
    return window;
}

Fl_Double_Window* openTown(MainWindow& mainWindow, const std::string& exeDir)
{
    fillSearchPaths(exeDir);
    KelObject* flyCamera = buildTown();
    const float scale = layoutScaleToFit(mainLayout::minimumW, mainLayout::minimumH);
    Fl_Double_Window* window = mainWindow.makeWindow(scale);
    if (scale != 1)   // the alerts' text too (their buttons keep FLTK's size)
        fl_message_font(fl_message_font_, scaled(FL_NORMAL_SIZE, scale));
    mainWindow.townView->defaultCamera = flyCamera;
    return window;
}
