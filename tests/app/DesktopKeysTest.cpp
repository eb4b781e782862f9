// The window listing the keys, laid out at the town's scale.
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include "app/DesktopKeys.h"
#include "app/KeyHelp.h"
#include "app/MainWindow.h"
#include "app/ScreenScale.h"

// At each scale every key name, as the list's font at that scale measures it, fits its column whole
// with the room the browser leaves around a column's text, and the window shows every line whole without
// scrollbars, unless the screen's work area is too small for it (the test screen at scale 2 and 3).
TEST(KeyHelpWindow, ShowsEveryKeyNameWholeAtEveryScale)
{
    fl_open_display();
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        MainWindow town;
        town.scale = scale;
        std::unique_ptr<Fl_Window> window(makeKeyHelpWindow(town));
        auto* list = dynamic_cast<Fl_Browser*>(window->child(0));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->textsize(), scaled(FL_NORMAL_SIZE, scale));
        const int keyColumn = list->column_widths()[0];
        fl_font(list->textfont(), list->textsize());
        for (int i = 0; i < keyHelpLineCount; ++i) {
            if (!keyHelpLines[i].what)
                continue;   // a heading, which spans the columns
            EXPECT_LE(fl_width((std::string("  ") + keyHelpLines[i].keys).c_str()) + keyColumnPadding, keyColumn)
                << keyHelpLines[i].keys;
        }

        window->show();
        for (int i = 0; i < 5; ++i)
            Fl::check();
        int x, y, workW, workH;
        Fl::screen_work_area(x, y, workW, workH, window->x(), window->y());
        // With its frame: Windows keeps a window and its frame within the screen, smaller than asked.
        if (window->decorated_w() < workW && window->decorated_h() < workH) {
            EXPECT_FALSE(list->scrollbar.visible());
            EXPECT_FALSE(list->hscrollbar.visible());
        } else {
            EXPECT_LE(window->w(), workW);
            EXPECT_LE(window->h(), workH);
            EXPECT_GE(scale, 2) << "the list of keys should fit the test screen";
        }
        window->hide();
        Fl::check();
    }
}
