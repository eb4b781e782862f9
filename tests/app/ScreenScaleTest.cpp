// The desktop's scale as FLTK 1.4 takes it, and a window's layout multiplied by it.
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include "app/ScreenScale.h"

// Each row as FLTK 1.4.4 scaled a window under Xvfb, with the Xft.dpi resource and FLTK_SCALING_FACTOR
// set so (null: not set), but for the rows marked ours, where 1.4 fails or makes windows X cannot hold.
TEST(DesktopScale, FollowsTheResourceAndTheVariableAsFltk14Does)
{
    struct Case { const char* dpi; const char* factor; float scale; };
    const Case cases[] = {
        {nullptr, nullptr, 1}, {"96", nullptr, 1}, {"120", nullptr, 1.25f}, {"144", nullptr, 1.5f},
        {"192", nullptr, 2}, {"288", nullptr, 3}, {"110", nullptr, 110 / 96.0f},
        // Near 1 and 2 the resource's factor is taken as whole; below 1 as 1.
        {"105", nullptr, 1}, {"106", nullptr, 106 / 96.0f}, {"48", nullptr, 1}, {"-192", nullptr, 1},
        {"172", nullptr, 172 / 96.0f}, {"175", nullptr, 2}, {"210", nullptr, 2}, {"213", nullptr, 213 / 96.0f},
        {"297", nullptr, 297 / 96.0f}, {"2000", nullptr, 10},
        {"abc", nullptr, 1}, {" 150", nullptr, 1.5625f}, {"150x", nullptr, 1.5625f},
        {nullptr, "2", 2}, {nullptr, "1.5", 1.5f}, {nullptr, "0.95", 0.95f}, {nullptr, " 2", 2}, {nullptr, "2x", 2},
        {nullptr, "abc", 1}, {nullptr, "", 1}, {nullptr, "1,5", 1},
        // The variable multiplies the resource's factor, which is not made whole again.
        {"144", "2", 3}, {"192", "1.5", 3}, {"192", "0.9", 1.8f}, {"120", "1.5", 1.875f}, {"192", "0.5", 1},
        {"120", "0.5", 0.625f},
        // Ours: a factor of 0 or below is left out, and the product kept between 0.1 and 10.
        {nullptr, "0", 1}, {nullptr, "-1", 1}, {"192", "-2", 2}, {nullptr, "11", 10}, {nullptr, "0.05", 0.1f},
        {"2000", "2", 10},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(desktopScale(c.dpi, c.factor), c.scale)
            << "Xft.dpi " << (c.dpi ? c.dpi : "unset") << ", FLTK_SCALING_FACTOR " << (c.factor ? c.factor : "unset");
}

// The scale is lowered only as far as the least size needs to fit the work area, and not below 1.
TEST(FittingScale, LowersTheScaleUntilTheLeastSizeFits)
{
    struct Case { float scale; int workW, workH; float fitted; };
    const Case cases[] = {
        {2, 1920, 1200, 2},       // 822 x 1046 fits
        {3, 1920, 1200, 1200.0f / 523}, {3, 900, 1200, 900.0f / 411},
        {2, 1366, 768, 768.0f / 523}, {1.5f, 1366, 768, 768.0f / 523}, {1.25f, 1366, 768, 1.25f},
        {2, 800, 480, 1}, {0.8f, 800, 400, 0.8f}, {1, 300, 300, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(fittingScale(c.scale, 411, 523, c.workW, c.workH), c.fitted)
            << "scale " << c.scale << " on " << c.workW << "x" << c.workH;
}

// A window's layout at scale 1.5: every edge, label and text size multiplied, boxes that met still
// meeting, and a later resize shared out from the scaled layout. At scale 1 nothing changes.
TEST(ScaleWidgets, MultipliesTheLayoutAndItsFonts)
{
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Fl_Window window(15, 25, 200, 100);
        Fl_Box view(5, 5, 125, 90);
        Fl_Group column(135, 5, 61, 90);
        Fl_Browser list(135, 5, 61, 41, "list");
        Fl_Value_Slider slider(135, 47, 61, 20);
        Fl_Button button(135, 68, 61, 27, "button");
        column.resizable(list);
        column.end();
        window.resizable(view);
        window.end();
        button.labelsize(11);
        scaleWidgets(window, scale);

        EXPECT_EQ(window.x(), 15);
        EXPECT_EQ(window.y(), 25);
        EXPECT_EQ(window.w(), scaled(200, scale));
        EXPECT_EQ(window.h(), scaled(100, scale));
        struct Row { Fl_Widget* widget; int x, y, w, h; };
        const Row rows[] = {{&view, 5, 5, 125, 90}, {&column, 135, 5, 61, 90}, {&list, 135, 5, 61, 41},
                            {&slider, 135, 47, 61, 20}, {&button, 135, 68, 61, 27}};
        for (const Row& row : rows) {
            EXPECT_EQ(row.widget->x(), scaled(row.x, scale));
            EXPECT_EQ(row.widget->y(), scaled(row.y, scale));
            EXPECT_EQ(row.widget->x() + row.widget->w(), scaled(row.x + row.w, scale));
            EXPECT_EQ(row.widget->y() + row.widget->h(), scaled(row.y + row.h, scale));
        }
        EXPECT_EQ(list.labelsize(), scaled(FL_NORMAL_SIZE, scale));
        EXPECT_EQ(list.textsize(), scaled(FL_NORMAL_SIZE, scale));
        EXPECT_EQ(button.labelsize(), scaled(11, scale));
        EXPECT_EQ(slider.textsize(), scaled(10, scale));   // Fl_Value_Slider's own text size
        if (scale == 1)
            EXPECT_EQ(list.scrollbar_size(), 0);   // FLTK's global size, as without scaling
        else
            EXPECT_EQ(list.scrollbar_size(), scaled(Fl::scrollbar_size(), scale));

        // 40 pixels wider and taller: the view takes them, the column keeps its scaled width at the right
        // edge and its list takes the height.
        const int columnW = column.w(), sliderH = slider.h();
        window.size(window.w() + 40, window.h() + 40);
        EXPECT_EQ(view.w(), scaled(130, scale) - scaled(5, scale) + 40);
        EXPECT_EQ(column.w(), columnW);
        EXPECT_EQ(column.x() + column.w(), window.w() - (scaled(200, scale) - scaled(196, scale)));
        EXPECT_EQ(slider.h(), sliderH);
        EXPECT_EQ(list.y() + list.h(), scaled(46, scale) + 40);
    }
}
