// The shader-using town objects: one program per class, loaded at the first draw of any instance.
#include <functional>
#include <string>
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "resources/SearchPaths.h"
#include "resources/ShaderLoader.h"
#include "town/Buildings.h"
#include "town/ClownCar.h"
#include "town/HeightMapTest.h"
#include "town/Houses.h"
#include "town/MrGorilla.h"
#include "town/ParticleSystem.h"
#include "town/Trees.h"

namespace {
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}

class ShaderUsersTest : public GlTest {};

TEST_F(ShaderUsersTest, EachClassLoadsItsOwnProgramOnceForAllInstances)
{
    const std::vector<std::string> savedPaths = shaderPaths;
    shaderPaths = {SOURCE_DIR "/Shaders"};
    // Check each pair builds first, so that a broken shader fails here instead of raising an alert.
    for (const char* name : {"TranspTexture", "BillTrans", "ProcBump", "TimeShifted"}) {
        const char* error = "";
        const unsigned int probe =
            loadShaderProgram((std::string(name) + ".vert").c_str(), (std::string(name) + ".frag").c_str(), error);
        ASSERT_NE(probe, 0u) << name << ": " << error;
        glDeleteProgram(probe);
    }
    const float colours[3] = {1, 1, 1};
    ParticleSystem fountainA(colours, 0, 0, 0, 0, 1, 0, 2), fountainB(colours, 0, 0, 0, 0, 1, 0, 2);
    BillTree treeA(0, 0, 0, 5, 10), treeB(1, 0, 0, 5, 10);
    MrGorilla gorillaA(0, 0, 0, 50, 100), gorillaB(0, 0, 1, 50, 100);
    HeightMapTest terrainA, terrainB;
    Store storeA(true), storeB(false);
    Bunker bunkerA, bunkerB;
    ClownCar carA, carB;
    struct User {
        const char* pair;
        unsigned int& program;
        bool& loadTried;
        std::function<void(FrameState&)> drawA, drawB;
    };
    User users[] = {
        {"TranspTexture.vert and TranspTexture.frag", ParticleSystem::program, ParticleSystem::loadTried,
         [&](FrameState& fs) { fountainA.drawLate(fs); }, [&](FrameState& fs) { fountainB.drawLate(fs); }},
        {"BillTrans.vert and BillTrans.frag", BillTree::program, BillTree::loadTried,
         [&](FrameState& fs) { treeA.drawLate(fs); }, [&](FrameState& fs) { treeB.drawLate(fs); }},
        {"BillTrans.vert and BillTrans.frag", MrGorilla::program, MrGorilla::loadTried,
         [&](FrameState& fs) { gorillaA.drawLate(fs); }, [&](FrameState& fs) { gorillaB.drawLate(fs); }},
        {"ProcBump.vert and ProcBump.frag", HeightMapTest::bumpProgram, HeightMapTest::loadTried,
         [&](FrameState& fs) { terrainA.draw(fs); }, [&](FrameState& fs) { terrainB.draw(fs); }},
        {"ProcBump.vert and ProcBump.frag", Store::program, Store::loadTried,
         [&](FrameState& fs) { storeA.draw(fs); }, [&](FrameState& fs) { storeB.draw(fs); }},
        {"TimeShifted.vert and TimeShifted.frag", Bunker::program, Bunker::loadTried,
         [&](FrameState& fs) { bunkerA.draw(fs); }, [&](FrameState& fs) { bunkerB.draw(fs); }},
        {"TimeShifted.vert and TimeShifted.frag", ClownCar::program, ClownCar::loadTried,
         [&](FrameState& fs) { carA.draw(fs); }, [&](FrameState& fs) { carB.draw(fs); }},
    };
    std::vector<unsigned int> programs;
    FrameState fs;
    glTranslatef(0, 0, -20);
    for (User& user : users) {
        const unsigned int savedProgram = user.program;
        const bool savedTried = user.loadTried;
        user.program = 0;
        user.loadTried = false;
        testing::internal::CaptureStdout();
        user.drawA(fs);
        const unsigned int program = user.program;
        user.drawB(fs);
        user.drawA(fs);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(occurrences(out, std::string(user.pair) + " loaded and linked successfully.\n"), 1) << out;
        EXPECT_NE(program, 0u) << user.pair;
        EXPECT_EQ(user.program, program) << user.pair;
        EXPECT_TRUE(user.loadTried);
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0) << user.pair << ": no program is left current";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << user.pair;
        programs.push_back(program);
        user.program = savedProgram;
        user.loadTried = savedTried;
    }
    // The tree and the gorilla load the same pair, each into its own program object.
    EXPECT_NE(programs[1], programs[2]);
    shaderPaths = savedPaths;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
