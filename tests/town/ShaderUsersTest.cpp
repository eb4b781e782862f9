// The shader-using town objects: one program per class, loaded at the first draw of any instance, and
// the uniform values in force when each class draws with it.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include "GlTestContext.h"
#include "town/WindowFeedback.h"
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

// ---------------------------------------------------------------------------------------------
// Uniform values, read back from the program the class loaded while it draws with it

namespace {

struct Uniform {
    const char* name;
    int components;     // 1 or 3 floats; 0 for an integer (a sampler's texture unit)
    float value[3];
};
using UniformTable = std::vector<Uniform>;
using UniformValues = std::vector<float>;    // the table's components, in table order

// Put into every uniform before the draw under test: one still holding it was never set (GL silently
// ignores a misspelt name), and a value of 0 cannot pass by being the program's initial value.
const float unsetValue = -7;

UniformValues readUniforms(unsigned int program, const UniformTable& table)
{
    UniformValues values;
    for (const Uniform& u : table) {
        const GLint at = glGetUniformLocation(program, u.name);
        if (u.components == 0) {
            GLint unit = -1;
            glGetUniformiv(program, at, &unit);
            values.push_back(static_cast<float>(unit));
        } else {
            GLfloat v[3] = {0, 0, 0};
            glGetUniformfv(program, at, v);
            values.insert(values.end(), v, v + u.components);
        }
    }
    return values;
}

UniformValues tableValues(const UniformTable& table)
{
    UniformValues values;
    for (const Uniform& u : table)
        values.insert(values.end(), u.value, u.value + std::max(u.components, 1));
    return values;
}

void presetUniforms(unsigned int program, const UniformTable& table)
{
    glUseProgram(program);
    for (const Uniform& u : table) {
        const GLint at = glGetUniformLocation(program, u.name);
        EXPECT_NE(at, -1) << u.name << " is not an active uniform of the program";
        if (u.components == 0)
            glUniform1i(at, 3);
        else if (u.components == 1)
            glUniform1f(at, unsetValue);
        else
            glUniform3f(at, unsetValue, unsetValue, unsetValue);
    }
    glUseProgram(0);
}

// While installed, every program change and uniform setting is followed by a reading of the current
// program and the watched program's uniforms, and starts a new count of the primitives drawn, so that
// what is drawn can be matched with the values in force while it was drawn. The drawing runs as
// usual, into the window: a query counts the primitives (feedback mode with a program current
// crashes some drivers).
namespace watch {
unsigned int program;
const UniformTable* table;
struct State { GLint current; UniformValues values; GLuint query; };
std::vector<State> states;
PFNGLUSEPROGRAMPROC useProgram;
PFNGLUNIFORM1FPROC uniform1f;
PFNGLUNIFORM3FPROC uniform3f;
PFNGLUNIFORM1IPROC uniform1i;

void mark()
{
    if (!states.empty())
        glEndQuery(GL_PRIMITIVES_GENERATED);
    State state;
    glGetIntegerv(GL_CURRENT_PROGRAM, &state.current);
    state.values = readUniforms(program, *table);
    glGenQueries(1, &state.query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, state.query);
    states.push_back(state);
}

// Ends the last count; hands back the primitives drawn after each mark, in order, and frees the queries.
std::vector<GLuint> primitivesPerState()
{
    std::vector<GLuint> counts;
    if (states.empty())
        return counts;
    glEndQuery(GL_PRIMITIVES_GENERATED);
    for (State& state : states) {
        GLuint count = 0;
        glGetQueryObjectuiv(state.query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &state.query);
        counts.push_back(count);
    }
    return counts;
}
void GLAPIENTRY markedUseProgram(GLuint p) { useProgram(p); mark(); }
void GLAPIENTRY markedUniform1f(GLint at, GLfloat v) { uniform1f(at, v); mark(); }
void GLAPIENTRY markedUniform3f(GLint at, GLfloat a, GLfloat b, GLfloat c) { uniform3f(at, a, b, c); mark(); }
void GLAPIENTRY markedUniform1i(GLint at, GLint v) { uniform1i(at, v); mark(); }

struct Installed {
    Installed(unsigned int watched, const UniformTable& watchedTable)
    {
        program = watched;
        table = &watchedTable;
        states.clear();
        useProgram = __glewUseProgram;
        uniform1f = __glewUniform1f;
        uniform3f = __glewUniform3f;
        uniform1i = __glewUniform1i;
        __glewUseProgram = markedUseProgram;
        __glewUniform1f = markedUniform1f;
        __glewUniform3f = markedUniform3f;
        __glewUniform1i = markedUniform1i;
    }
    ~Installed()
    {
        __glewUseProgram = useProgram;
        __glewUniform1f = uniform1f;
        __glewUniform3f = uniform3f;
        __glewUniform1i = uniform1i;
    }
};
} // namespace watch

} // namespace

// Each case gives the class a program of its own from the shipped shaders and puts its own back after.
class ShaderUniformsTest : public GlTest {
protected:
    std::vector<std::string> savedPaths;
    void SetUp() override
    {
        GlTest::SetUp();
        savedPaths = shaderPaths;
        shaderPaths = {SOURCE_DIR "/Shaders"};
        orthoForFeedback(64);
        glRotatef(20, 1, 0, 0);
        glRotatef(30, 0, 1, 0);
    }
    void TearDown() override { shaderPaths = savedPaths; }

    // The distinct uniform values, in drawing order, that the primitives drawn with Drawn's program were
    // drawn with; the program is loaded by a first draw and its uniforms preset to unsetValue.
    template <class Drawn>
    std::vector<UniformValues> uniformsWhileDrawing(const UniformTable& table, const std::function<void()>& draw)
    {
        const unsigned int savedProgram = Drawn::program;
        const bool savedTried = Drawn::loadTried;
        Drawn::program = 0;
        Drawn::loadTried = false;
        testing::internal::CaptureStdout();   // load messages and missing textures
        draw();
        testing::internal::GetCapturedStdout();
        const unsigned int program = Drawn::program;
        std::vector<UniformValues> drawnWith;
        std::vector<GLuint> primitives;
        if (program != 0) {
            presetUniforms(program, table);
            const watch::Installed installed(program, table);
            testing::internal::CaptureStdout();
            draw();
            primitives = watch::primitivesPerState();
            testing::internal::GetCapturedStdout();
        }
        EXPECT_NE(program, 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (size_t i = 0; i < primitives.size(); ++i) {
            const watch::State& state = watch::states[i];
            if (primitives[i] > 0 && static_cast<unsigned int>(state.current) == program &&
                (drawnWith.empty() || drawnWith.back() != state.values))
                drawnWith.push_back(state.values);
        }
        // After the draw the last values set stay in the program.
        if (!drawnWith.empty()) {
            EXPECT_EQ(readUniforms(program, table), drawnWith.back());
        }
        glDeleteProgram(program);
        Drawn::program = savedProgram;
        Drawn::loadTried = savedTried;
        return drawnWith;
    }
};

TEST_F(ShaderUniformsTest, StoreSignIsDrawnWithItsBumpValues)
{
    const UniformTable sign = {{"LightPosition", 3, {0, 1, 1}}, {"SurfaceColor", 3, {0, 1, 1}},
                               {"BumpDensity", 1, {8}},         {"BumpSize", 1, {0.075f}},
                               {"TransTex", 0, {0}},            {"SpecularFactor", 1, {0.5f}}};
    FrameState fs;
    Store store(true);
    EXPECT_EQ(uniformsWhileDrawing<Store>(sign, [&] { store.draw(fs); }), std::vector<UniformValues>{tableValues(sign)});
}

// The time-shift program's seven uniforms as the bunker and the cars set them; they differ in the hour,
// the surface colour and the cool colour only.
static UniformTable timeShiftTable(int hour, const std::array<float, 3>& surface, const std::array<float, 3>& cool)
{
    return {{"timeOfDay", 1, {static_cast<float>(hour)}},
            {"LightPosition", 3, {0, 10, 4}},
            {"SurfaceColor", 3, {surface[0], surface[1], surface[2]}},
            {"WarmColor", 3, {0.6f, 0.6f, 0.6f}},
            {"CoolColor", 3, {cool[0], cool[1], cool[2]}},
            {"DiffuseWarm", 1, {0.45f}},
            {"DiffuseCool", 1, {0.45f}}};
}

TEST_F(ShaderUniformsTest, BunkerDishIsDrawnWithTheHourAndItsColours)
{
    const int hour = 15;
    const UniformTable dish = timeShiftTable(hour, {0.75f, 0.25f, 0.25f}, {0, 0, 0.6f});
    FrameState fs;
    fs.hour = hour;
    Bunker bunker;
    EXPECT_EQ(uniformsWhileDrawing<Bunker>(dish, [&] { bunker.draw(fs); }),
              std::vector<UniformValues>{tableValues(dish)});
}

TEST_F(ShaderUniformsTest, CarBodyThenCabinEachWithItsOwnColour)
{
    const int hour = 9;
    const UniformTable body = timeShiftTable(hour, {1, 0.5f, 0}, {0, 0, 0});
    const UniformTable cabin = timeShiftTable(hour, {0.5f, 1, 1}, {0, 0, 0});
    FrameState fs;
    fs.hour = hour;
    ClownCar car;
    EXPECT_EQ(uniformsWhileDrawing<ClownCar>(body, [&] { car.draw(fs); }),
              (std::vector<UniformValues>{tableValues(body), tableValues(cabin)}));
}
