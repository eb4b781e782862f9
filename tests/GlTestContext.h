// One small real OpenGL window, opened once and shared by every GL test (needs DISPLAY, e.g. Xvfb).
#pragma once
#include <cstdlib>
#include <gtest/gtest.h>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include "DisplayConnection.h"

class TestGlWindow : public Fl_Gl_Window {
public:
    TestGlWindow() : Fl_Gl_Window(0, 0, 256, 256, "tests") { mode(FL_RGB | FL_DOUBLE | FL_ALPHA | FL_DEPTH); }
    void draw() override {}
};

// Makes the shared test context current, creating it on first use. False if no display is available.
inline bool makeTestGlContextCurrent()
{
    static TestGlWindow* window = nullptr;
    if (!window) {
        if (!openDisplayPatiently())
            return false;
        window = new TestGlWindow();
        window->show();
        for (int i = 0; i < 10; ++i)
            Fl::check();
        window->make_current();
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return false;
    }
    window->make_current();
    return true;
}

// Fixture for tests that need a current GL context; resets the matrices, the program and the texture on
// unit 0, and clears the buffers.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeTestGlContextCurrent()) << "GL tests need a display: run them under xvfb-run";
        glViewport(0, 0, 256, 256);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // No program or texture left by an earlier test: a shader that samples unit 0 reads the default one.
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        while (glGetError() != GL_NO_ERROR) {}
    }
};
