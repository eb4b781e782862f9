// Fixture for drawing tests of a class with a class-wide shader program: the class draws through the
// fixed pipeline (program 0, marked as tried, so nothing is loaded), where GL feedback reports colours
// and texture coordinates as sent. The class's program and tried flag are put back afterwards.
#pragma once
#include "GlTestContext.h"

template <class Drawn>
class FixedPipelineTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        Drawn::program = 0;
        Drawn::loadTried = true;
    }

private:
    struct Kept {
        unsigned int program = Drawn::program;
        bool loadTried = Drawn::loadTried;
        ~Kept()
        {
            Drawn::program = program;
            Drawn::loadTried = loadTried;
        }
    } kept;   // constructed before SetUp changes them, destroyed after the test
};
