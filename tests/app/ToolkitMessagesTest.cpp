// FLTK's warnings and errors reach standard error as lines, never a message box that would stop the town.
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include "app/FltkCompat.h"

TEST(ToolkitMessages, WarningsAndErrorsArePrintedAsLines)
{
    void (*warning)(const char*, ...) = Fl::warning;
    void (*error)(const char*, ...) = Fl::error;
    printToolkitMessages();
    testing::internal::CaptureStderr();
    Fl::warning("%s: %d", "a warning", 1);
    Fl::error("an error");
    const std::string printed = testing::internal::GetCapturedStderr();
    Fl::warning = warning;
    Fl::error = error;
    EXPECT_EQ(printed, "a warning: 1\nan error\n");
}
