// The desktop's scale of the screen, and the layouts multiplied by it under FLTK 1.3.
#include "app/ScreenScale.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <FL/Fl.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include "app/FltkCompat.h"

float desktopScale(const char* xftDpi, const char* scalingFactor)
{
    // FLTK 1.4.4's rule, as it behaves: the resource's dots per inch over 96, taken as 1 below 1.1 and as
    // 2 between 1.8 and 2.2, at most 10; then multiplied by the variable's factor.
    float factor = 1, dpi = 0;
    if (xftDpi && std::sscanf(xftDpi, "%f", &dpi) == 1) {
        factor = dpi / 96;
        if (factor < 1.1f)
            factor = 1;
        else if (factor > 1.8f && factor < 2.2f)
            factor = 2;
        else if (factor > 10)
            factor = 10;
    }
    // FLTK 1.4 fails on a factor of 0 or below (X refuses the window) and takes any other; we leave out
    // such a factor and keep the product between 0.1 and 10, where a window still shows and stays within
    // X's 32767 pixels.
    float asked = 0;
    if (scalingFactor && std::sscanf(scalingFactor, "%f", &asked) == 1 && asked > 0)
        factor *= asked;
    return std::min(std::max(factor, 0.1f), 10.0f);
}

float layoutScale()
{
    if (fltkScalesWindows())
        return 1;
    return desktopScale(xftDpiResource(), std::getenv("FLTK_SCALING_FACTOR"));
}

int scaled(int length, float scale)
{
    return static_cast<int>(length * scale);   // FLTK 1.4 drops the fraction too
}

void scaleWidgets(Fl_Window& window, float scale)
{
    if (scale == 1)
        return;
    // Every widget's box at scale 1, parents before their children: resizing a group moves its
    // children, which are then given their own scaled boxes.
    struct Placed {
        Fl_Widget* widget;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    std::vector<Fl_Group*> groups{&window};
    for (size_t g = 0; g < groups.size(); ++g)
        for (int i = 0; i < groups[g]->children(); ++i) {
            Fl_Widget* child = groups[g]->child(i);
            placed.push_back({child, child->x(), child->y(), child->w(), child->h()});
            if (Fl_Group* group = child->as_group())
                groups.push_back(group);
        }
    window.size(scaled(window.w(), scale), scaled(window.h(), scale));
    window.labelsize(scaled(window.labelsize(), scale));
    for (const Placed& p : placed) {
        // Edges are scaled, not lengths, so that boxes that meet at scale 1 still meet.
        const int x = scaled(p.x, scale), y = scaled(p.y, scale);
        p.widget->resize(x, y, scaled(p.x + p.w, scale) - x, scaled(p.y + p.h, scale) - y);
        p.widget->labelsize(scaled(p.widget->labelsize(), scale));
        if (auto* browser = dynamic_cast<Fl_Browser_*>(p.widget)) {
            browser->textsize(scaled(browser->textsize(), scale));
            browser->scrollbar_size(scaled(browser->scrollbar_size() ? browser->scrollbar_size() : Fl::scrollbar_size(), scale));
        } else if (auto* slider = dynamic_cast<Fl_Value_Slider*>(p.widget)) {
            slider->textsize(scaled(slider->textsize(), scale));
        } else if (auto* output = dynamic_cast<Fl_Value_Output*>(p.widget)) {
            output->textsize(scaled(output->textsize(), scale));
        } else if (auto* input = dynamic_cast<Fl_Input_*>(p.widget)) {
            input->textsize(scaled(input->textsize(), scale));
        }
    }
    // Later resizes share out the change of size from the scaled layout.
    for (Fl_Group* group : groups)
        group->init_sizes();
}
