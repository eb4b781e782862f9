// Tests of the shader loader (search order, reading, comment stripping, failure reports) and of
// the four shipped shader pairs (active uniforms, and what some of them draw).
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "app/TownViewWidget.h"
#include "world/KelObject.h"
#include "resources/SearchPaths.h"
#include "resources/ShaderLoader.h"

namespace {

using Lines = std::vector<std::string>;

// A fresh temporary directory that becomes the working directory; shaderPaths and the old working
// directory are restored afterwards.
class TempWorkDir {
public:
    TempWorkDir()
    {
        path = makeTempFolder("shaderloader");
        char* old = getcwd(nullptr, 0);
        oldDir = old;
        free(old);
        savedPaths = shaderPaths;
        EXPECT_EQ(0, chdir(path.c_str()));
    }
    ~TempWorkDir()
    {
        EXPECT_EQ(0, chdir(oldDir.c_str()));
        shaderPaths = savedPaths;
        std::error_code error;
        std::filesystem::remove_all(path, error);
        EXPECT_FALSE(error) << error.message();
    }
    // Writes text into a file below the temporary directory, making its directory first.
    void write(const std::string& relative, const std::string& text) const
    {
        std::string::size_type slash = relative.rfind('/');
        if (slash != std::string::npos)
            std::filesystem::create_directories(path + "/" + relative.substr(0, slash));
        std::ofstream out(path + "/" + relative, std::ios::binary);
        out << text;
    }
    std::string path;

private:
    std::string oldDir;
    std::vector<std::string> savedPaths;
};

const char* kGoodVertex = "void main()\n{\n    gl_Position = ftransform();\n}\n";
const char* kGoodFragment = "void main()\n{\n    gl_FragColor = vec4(1.0);\n}\n";

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading and comment stripping (no GL needed)

TEST(ShaderLinesTest, StripsFromFirstDoubleSlashAndKeepsEveryLine)
{
    Lines lines = {"float a = 1.0; // the rate", "// only a comment", "", "   ",
                   "vec3 b;", "/* block // inside */ c;", "x /// y // z", "a / b;"};
    stripLineComments(lines);
    Lines expected = {"float a = 1.0; ", "", "", "   ", "vec3 b;", "/* block ", "x ", "a / b;"};
    EXPECT_EQ(expected, lines);
}

TEST(ShaderLinesTest, ReadsLinesWithoutTerminators)
{
    TempWorkDir dir;
    dir.write("unix.txt", "one\ntwo\n\nlast without end");
    dir.write("dos.txt", "one\r\ntwo\r\n\r\n");
    dir.write("mac.txt", "one\rtwo\r\rthree\n\r\nlast\r");
    dir.write("empty.txt", "");

    Lines lines = {"stale"};
    ASSERT_TRUE(readShaderLines("unix.txt", lines));
    EXPECT_EQ(Lines({"one", "two", "", "last without end"}), lines);
    ASSERT_TRUE(readShaderLines("dos.txt", lines));
    EXPECT_EQ(Lines({"one", "two", ""}), lines);
    // A lone CR ends a line too, so no CR is left for the compiler to take as a line break.
    ASSERT_TRUE(readShaderLines("mac.txt", lines));
    EXPECT_EQ(Lines({"one", "two", "", "three", "", "last"}), lines);
    ASSERT_TRUE(readShaderLines("empty.txt", lines));
    EXPECT_TRUE(lines.empty());
    lines = {"stale"};
    EXPECT_FALSE(readShaderLines("missing.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST(ShaderLinesTest, SearchOrderNameThenEachPathFirstOpenWins)
{
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    dir.write("Shaders/only.vert", "from Shaders");
    dir.write("Shaders/both.vert", "from Shaders");
    dir.write("both.vert", "from working dir");
    dir.write("Shaders/shadowed.vert", "good copy");
    dir.write("shadowed.vert", "");
    dir.write("data/Shaders/up.vert", "from ../Shaders");
    dir.write("data/run/placeholder", "");

    Lines lines;
    ASSERT_TRUE(findShaderLines("only.vert", lines));
    EXPECT_EQ(Lines({"from Shaders"}), lines);
    ASSERT_TRUE(findShaderLines("both.vert", lines));
    EXPECT_EQ(Lines({"from working dir"}), lines);
    // An empty file that opens ends the search.
    EXPECT_TRUE(findShaderLines("shadowed.vert", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(findShaderLines("nowhere.vert", lines));

    // "../Shaders" serves a working directory one level below the data.
    ASSERT_EQ(0, chdir("data/run"));
    ASSERT_TRUE(findShaderLines("up.vert", lines));
    EXPECT_EQ(Lines({"from ../Shaders"}), lines);
}

// A file above 16 KB counts as one that does not open, before any of it is read: the search goes on.
TEST(ShaderLinesTest, FilesAboveTheBoundCountAsUnreadable)
{
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    dir.write("Shaders/big.vert", "from Shaders");
    dir.write("big.vert", std::string(16 * 1024 + 1, 'a'));
    dir.write("limit.vert", std::string(16 * 1024 - 1, 'a') + "\n");
    Lines lines = {"stale"};
    EXPECT_FALSE(readShaderLines("big.vert", lines));
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(findShaderLines("big.vert", lines));
    EXPECT_EQ(Lines({"from Shaders"}), lines);
    ASSERT_TRUE(readShaderLines("limit.vert", lines));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(16u * 1024 - 1, lines[0].size());
    // A sparse file reports its whole length and is refused without being read.
    {
        std::ofstream sparse("sparse.vert", std::ios::binary);
        sparse.seekp(8LL << 30);
        sparse << 'x';
    }
    EXPECT_FALSE(readShaderLines("sparse.vert", lines));
}

// Anything but a regular file counts as missing, so the search goes on (a FIFO would block the open for
// good); a symlink to a regular file is read through.
TEST(ShaderLinesTest, OnlyRegularFilesAreRead)
{
    if (onWindows)
        GTEST_SKIP() << "FIFOs, devices and symbolic links as made here are Linux's";
    namespace fs = std::filesystem;
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    for (const char* name : {"fifo.vert", "folder.vert", "dangling.vert", "loop.vert", "device.vert"})
        dir.write(std::string("Shaders/") + name, "from Shaders");
    ASSERT_TRUE(makeFifo("fifo.vert"));
    fs::create_directory("folder.vert");
    fs::create_symlink("nowhere.vert", "dangling.vert");
    fs::create_symlink("loop.vert", "loop.vert");
    fs::create_symlink("/dev/null", "device.vert");
    Lines lines;
    for (const char* name : {"fifo.vert", "folder.vert", "dangling.vert", "loop.vert", "device.vert"}) {
        SCOPED_TRACE(name);
        lines = {"stale"};
        EXPECT_FALSE(readShaderLines(name, lines));
        EXPECT_TRUE(lines.empty());
        ASSERT_TRUE(findShaderLines(name, lines));
        EXPECT_EQ(Lines({"from Shaders"}), lines);
    }

    dir.write("real/target.vert", "through the link");
    fs::create_symlink("real/target.vert", "linked.vert");
    ASSERT_TRUE(findShaderLines("linked.vert", lines));
    EXPECT_EQ(Lines({"through the link"}), lines);
}

// ---------------------------------------------------------------------------------------------
// Building programs

class ShaderLoaderTest : public GlTest {
protected:
    // Loads vertexFile/fragmentFile, capturing what is printed.
    unsigned int load(const char* vertexFile, const char* fragmentFile)
    {
        testing::internal::CaptureStdout();
        unsigned int program = loadShaderProgram(vertexFile, fragmentFile, error);
        output = testing::internal::GetCapturedStdout();
        return program;
    }
    const char* error = "not set";
    std::string output;
};

TEST_F(ShaderLoaderTest, MissingOrEmptyFilesAreReportedWithoutPrinting)
{
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    dir.write("Shaders/good.vert", kGoodVertex);
    dir.write("Shaders/good.frag", kGoodFragment);
    dir.write("Shaders/shadowed.vert", kGoodVertex);
    dir.write("shadowed.vert", "");

    EXPECT_EQ(0u, load("shadowed.vert", "good.frag"));
    EXPECT_STREQ("Couldn't open vertex program file!", error);
    EXPECT_EQ("", output);

    EXPECT_EQ(0u, load("missing.vert", "good.frag"));
    EXPECT_STREQ("Couldn't open vertex program file!", error);

    EXPECT_EQ(0u, load("good.vert", "missing.frag"));
    EXPECT_STREQ("Couldn't open fragment program file!", error);
    EXPECT_EQ("", output);
}

TEST_F(ShaderLoaderTest, SuccessPrintsTheNamesAsPassed)
{
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    dir.write("Shaders/good.vert", kGoodVertex);
    dir.write("Shaders/good.frag", kGoodFragment);

    unsigned int program = load("good.vert", "good.frag");
    EXPECT_NE(0u, program);
    EXPECT_EQ(nullptr, error);
    EXPECT_EQ("good.vert and good.frag loaded and linked successfully.\n", output);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(GL_TRUE, linked);
    glDeleteProgram(program);
}

TEST_F(ShaderLoaderTest, VertexCompileFailurePrintsLogThenNumberedLines)
{
    TempWorkDir dir;
    shaderPaths = defaultShaderPaths;
    dir.write("bad.vert", "void main() // entry\n{\n    gl_Position = undeclaredThing;\n}");
    dir.write("good.frag", kGoodFragment);

    EXPECT_EQ(0u, load("bad.vert", "good.frag"));
    EXPECT_STREQ("Could not compile vertex program", error);
    const std::string listing = "00: void main() \n01: {\n02:     gl_Position = undeclaredThing;\n03: }\n";
    EXPECT_EQ(0u, output.find("Shader Compilation Log:\n")) << output;
    ASSERT_GE(output.size(), listing.size());
    EXPECT_EQ(listing, output.substr(output.size() - listing.size())) << output;
}

TEST_F(ShaderLoaderTest, ThreeLineVertexFailureListsLinesZeroToTwo)
{
    TempWorkDir dir;
    dir.write("three.vert", "void main() {\n    gl_Position = nothing;\n// done\n");
    dir.write("good.frag", kGoodFragment);

    EXPECT_EQ(0u, load("three.vert", "good.frag"));
    EXPECT_STREQ("Could not compile vertex program", error);
    const std::string listing = "\n00: void main() {\n01:     gl_Position = nothing;\n02: \n";
    EXPECT_EQ(0u, output.find("Shader Compilation Log:\n")) << output;
    EXPECT_EQ(output.size() - listing.size(), output.rfind(listing)) << output;
    EXPECT_EQ(std::string::npos, output.find("03:"));
}

TEST_F(ShaderLoaderTest, FragmentCompileFailureListsFragmentLines)
{
    TempWorkDir dir;
    dir.write("good.vert", kGoodVertex);
    dir.write("bad.frag", "void main()\n{\n    gl_FragColor = vec4(1.0) +;\n}\n");

    EXPECT_EQ(0u, load("good.vert", "bad.frag"));
    EXPECT_STREQ("Could not compile fragment program", error);
    EXPECT_EQ(0u, output.find("Shader Compilation Log:\n")) << output;
    EXPECT_NE(std::string::npos, output.find("\n02:     gl_FragColor = vec4(1.0) +;\n03: }\n")) << output;
    EXPECT_EQ(std::string::npos, output.find("gl_Position"));
}

TEST_F(ShaderLoaderTest, LinkFailurePrintsLogUnderCompileHeader)
{
    TempWorkDir dir;
    dir.write("good.vert", kGoodVertex);
    // Reads a varying that the vertex stage never writes.
    dir.write("needs.frag", "varying vec4 missingValue;\nvoid main()\n{\n    gl_FragColor = missingValue;\n}\n");
    dir.write("nomain.vert", "vec4 helper() { return ftransform(); }\n");
    dir.write("nomain.frag", "vec4 colour() { return vec4(1.0); }\n");

    EXPECT_EQ(0u, load("good.vert", "needs.frag"));
    EXPECT_STREQ("Shaders failed to link!", error);
    EXPECT_EQ(0u, output.find("Shader Compilation Log:\n")) << output;
    EXPECT_EQ(std::string::npos, output.find("00:"));

    EXPECT_EQ(0u, load("nomain.vert", "nomain.frag"));
    EXPECT_STREQ("Shaders failed to link!", error);
    EXPECT_EQ(0u, output.find("Shader Compilation Log:\n")) << output;
}

namespace {
int linkCalls = 0;
PFNGLLINKPROGRAMPROC realLinkProgram = nullptr;
void GLAPIENTRY countedLinkProgram(GLuint program)
{
    ++linkCalls;
    realLinkProgram(program);
}
} // namespace

// A file holding the other stage's source fails to compile and is never linked, even after the same
// text has built a program as its own stage (a driver's shader cache may then skip the compile).
TEST_F(ShaderLoaderTest, OtherStageSourceFailsToCompileAndIsNeverLinked)
{
    TempWorkDir dir;
    dir.write("good.vert", kGoodVertex);
    dir.write("good.frag", kGoodFragment);
    dir.write("swapped.vert", kGoodFragment);
    dir.write("swapped.frag", kGoodVertex);
    const unsigned int good = load("good.vert", "good.frag");
    ASSERT_NE(0u, good) << output;
    glDeleteProgram(good);

    realLinkProgram = __glewLinkProgram;
    __glewLinkProgram = countedLinkProgram;
    linkCalls = 0;
    const unsigned int vertexSwapped = load("swapped.vert", "good.frag");
    const std::string vertexOutput = output;
    const char* vertexError = error;
    const unsigned int fragmentSwapped = load("good.vert", "swapped.frag");
    __glewLinkProgram = realLinkProgram;

    EXPECT_EQ(0u, vertexSwapped);
    EXPECT_STREQ("Could not compile vertex program", vertexError);
    EXPECT_EQ(0u, vertexOutput.find("Shader Compilation Log:\n")) << vertexOutput;
    EXPECT_NE(std::string::npos, vertexOutput.find("\n02:     gl_FragColor = vec4(1.0);\n")) << vertexOutput;
    EXPECT_EQ(0u, fragmentSwapped);
    EXPECT_STREQ("Could not compile fragment program", error);
    EXPECT_NE(std::string::npos, output.find("\n02:     gl_Position = ftransform();\n")) << output;
    EXPECT_EQ(0, linkCalls);
}

// Lines reach the compiler joined end to end: a split between name and initialiser is harmless,
// a split between type and name fuses the two words.
TEST_F(ShaderLoaderTest, LinesAreJoinedWithoutBreaks)
{
    struct Case {
        const char* vertex;
        bool compiles;
    };
    const Case cases[] = {
        {"uniform float scale;\nvoid main()\n{\n    float a =\n 2.0;\n    gl_Position = ftransform() * a * scale;\n}\n", true},
        {"uniform float\nscale;\nvoid main()\n{\n    gl_Position = ftransform() * scale;\n}\n", false},
        {"void main()\n{\n    gl_Position = ftransform(); // ends here\n}\n", true},
        {"void main()\r\n{\r\n    gl_Position = ftransform();\r\n}\r\n", true},
        // Carriage returns end lines like line feeds: the directive runs into the code and fails.
        {"#define P ftransform()\rvoid main()\r{\r    gl_Position = P;\r}\r", false},
    };
    TempWorkDir dir;
    dir.write("good.frag", kGoodFragment);
    for (const Case& c : cases) {
        dir.write("case.vert", c.vertex);
        unsigned int program = load("case.vert", "good.frag");
        EXPECT_EQ(c.compiles, program != 0) << c.vertex << output;
        if (!c.compiles) {
            EXPECT_STREQ("Could not compile vertex program", error);
        }
        glDeleteProgram(program);
    }
}

// ---------------------------------------------------------------------------------------------
// The shipped shader pairs

class ShippedShaderTest : public ShaderLoaderTest {
protected:
    void SetUp() override
    {
        ShaderLoaderTest::SetUp();
        shaderPaths = {SOURCE_DIR "/Shaders"};
    }
    // The working directory must not hold copies that would shadow the shipped files.
    TempWorkDir dir;

    // Draws a quad over the whole view with the current program and returns the centre pixel.
    static std::vector<unsigned char> drawQuad(float r, float g, float b, float a, const float* normal = nullptr)
    {
        // Other tests share the context: draw without blending, depth test or culling.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(r, g, b, a);
        if (normal)
            glNormal3fv(normal);
        else
            glNormal3f(0, 0, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex3f(-1, -1, -0.5f);
        glTexCoord2f(1, 0); glVertex3f(1, -1, -0.5f);
        glTexCoord2f(1, 1); glVertex3f(1, 1, -0.5f);
        glTexCoord2f(0, 1); glVertex3f(-1, 1, -0.5f);
        glEnd();
        glPopAttrib();
        glFinish();
        std::vector<unsigned char> pixel(4);
        glReadBuffer(GL_BACK);
        glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
    // A 2x2 texture of one colour on unit 0, sampled without mipmaps.
    static GLuint solidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        GLuint texture = 0;
        unsigned char texels[16];
        for (int i = 0; i < 4; ++i) {
            texels[4 * i] = r;
            texels[4 * i + 1] = g;
            texels[4 * i + 2] = b;
            texels[4 * i + 3] = a;
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return texture;
    }
};

TEST_F(ShippedShaderTest, EachPairLinksWithEveryUniformActive)
{
    struct Pair {
        const char* vertex;
        const char* fragment;
        std::vector<const char*> uniforms;
    };
    const Pair pairs[] = {
        {"TimeShifted.vert", "TimeShifted.frag",
         {"timeOfDay", "LightPosition", "SurfaceColor", "WarmColor", "CoolColor", "DiffuseWarm", "DiffuseCool"}},
        {"ProcBump.vert", "ProcBump.frag",
         {"LightPosition", "SurfaceColor", "BumpDensity", "BumpSize", "TransTex", "SpecularFactor"}},
        {"BillTrans.vert", "BillTrans.frag", {"TransTex"}},
        {"TranspTexture.vert", "TranspTexture.frag", {"ParticleTexture"}},
    };
    for (const Pair& pair : pairs) {
        unsigned int program = load(pair.vertex, pair.fragment);
        ASSERT_NE(0u, program) << pair.vertex << ": " << (error ? error : "") << "\n" << output;
        EXPECT_EQ(std::string(pair.vertex) + " and " + pair.fragment + " loaded and linked successfully.\n", output);
        for (const char* uniform : pair.uniforms)
            EXPECT_NE(-1, glGetUniformLocation(program, uniform)) << pair.vertex << " " << uniform;
        glDeleteProgram(program);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(ShippedShaderTest, TimeShiftedNoonDiffersFromMidnight)
{
    unsigned int program = load("TimeShifted.vert", "TimeShifted.frag");
    ASSERT_NE(0u, program) << output;
    glUseProgram(program);
    // The car body's values.
    glUniform3f(glGetUniformLocation(program, "LightPosition"), 0, 10, 4);
    glUniform3f(glGetUniformLocation(program, "SurfaceColor"), 1, 0.5f, 0);
    glUniform3f(glGetUniformLocation(program, "WarmColor"), 0.6f, 0.6f, 0.6f);
    glUniform3f(glGetUniformLocation(program, "CoolColor"), 0, 0, 0);
    glUniform1f(glGetUniformLocation(program, "DiffuseWarm"), 0.45f);
    glUniform1f(glGetUniformLocation(program, "DiffuseCool"), 0.45f);
    GLint timeOfDay = glGetUniformLocation(program, "timeOfDay");
    glUniform1f(timeOfDay, 12);
    std::vector<unsigned char> noon = drawQuad(1, 1, 1, 1);
    glUniform1f(timeOfDay, 0);
    std::vector<unsigned char> midnight = drawQuad(1, 1, 1, 1);
    glUseProgram(0);
    glDeleteProgram(program);

    EXPECT_GT(noon[0] + noon[1] + noon[2], 150) << "noon is nearly black";
    EXPECT_NE(noon, midnight);
    // Night is darker and relatively bluer.
    EXPECT_LT(midnight[0] + midnight[1] + midnight[2], noon[0] + noon[1] + noon[2]);
    EXPECT_GT(midnight[2] * noon[0], noon[2] * midnight[0]);
}

// With its uniforms never set the pair lights the vertex colour by the sun as the view sets it up. The
// shader reads only the sun's direction and takes the ambient shares from what setupLights leaves, so the
// expected colour is worked out here from the light state itself: a change to the view's lights that the
// shader does not follow fails this test.
TEST_F(ShippedShaderTest, TimeShiftedWithUnsetUniformsLightsTheColourLikeTheViewsSun)
{
    unsigned int program = load("TimeShifted.vert", "TimeShifted.frag");
    ASSERT_NE(0u, program) << output;
    const float colour[] = {0.5f, 0.3f, 0.9f, 1};
    // Some face the sun fully (the light saturates), some only a little, some away from it.
    const float normals[][3] = {{0, 0, 1}, {0.6f, 0.8f, 0}, {-1, 0, 0}, {0.8f, 0, 0.6f}, {0, -1, 0}, {0.2f, 0, 0.98f}, {0, 0.25f, 0.968f}};
    int counter = 0;
    KelObject camera("Camera", &counter);
    FrameState fs;
    fs.camera = &camera;
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    for (int hour : {0, 4, 5, 9, 12, 16, 19, 20, 24}) {
        fs.hour = hour;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        setupLights(fs);
        GLfloat sceneAmbient[4], ambient[4], diffuse[4], sun[4];
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0, GL_POSITION, sun);
        const float sunLength = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
        for (const auto& n : normals) {
            const float facing = sunLength > 0 ? std::max(0.f, (n[0] * sun[0] + n[1] * sun[1] + n[2] * sun[2]) / sunLength) : 0;
            glUseProgram(program);
            std::vector<unsigned char> pixel = drawQuad(colour[0], colour[1], colour[2], colour[3], n);
            glUseProgram(0);
            for (int c = 0; c < 3; ++c) {
                const float light = std::min(1.f, sceneAmbient[c] + ambient[c] + diffuse[c] * facing);
                EXPECT_NEAR(255 * colour[c] * light, pixel[c], 1.5)
                    << "hour " << hour << ", normal (" << n[0] << ", " << n[1] << ", " << n[2] << "), channel " << c;
            }
        }
    }
    glPopAttrib();
    glDeleteProgram(program);
}

TEST_F(ShippedShaderTest, SpriteShadersTintTextureAndKeepAlpha)
{
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* sampler;
    };
    const Case cases[] = {
        {"BillTrans.vert", "BillTrans.frag", "TransTex"},
        {"TranspTexture.vert", "TranspTexture.frag", "ParticleTexture"},
    };
    GLuint texture = solidTexture(255, 255, 255, 255);
    for (const Case& c : cases) {
        unsigned int program = load(c.vertex, c.fragment);
        ASSERT_NE(0u, program) << output;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, c.sampler), 0);
        std::vector<unsigned char> pixel = drawQuad(1, 0.5f, 0.25f, 0.5f);
        glUseProgram(0);
        glDeleteProgram(program);
        EXPECT_NEAR(255, pixel[0], 2) << c.vertex;
        EXPECT_NEAR(128, pixel[1], 2) << c.vertex;
        EXPECT_NEAR(64, pixel[2], 2) << c.vertex;
        EXPECT_NEAR(128, pixel[3], 2) << c.vertex << ": alpha follows the colour's alpha";
    }
    glDeleteTextures(1, &texture);
}

TEST_F(ShippedShaderTest, ProcBumpShowsBumpsOverTheTexture)
{
    unsigned int program = load("ProcBump.vert", "ProcBump.frag");
    ASSERT_NE(0u, program) << output;
    GLuint texture = solidTexture(200, 200, 200, 255);
    glUseProgram(program);
    glUniform3f(glGetUniformLocation(program, "LightPosition"), 0, 1, 1);
    glUniform3f(glGetUniformLocation(program, "SurfaceColor"), 0, 1, 1);
    glUniform1f(glGetUniformLocation(program, "BumpDensity"), 8);
    glUniform1i(glGetUniformLocation(program, "TransTex"), 0);
    glUniform1f(glGetUniformLocation(program, "SpecularFactor"), 0.5f);
    // One row through the middle of a row of bumps (8 per 256 pixels), with bumps and flat.
    GLint bumpSize = glGetUniformLocation(program, "BumpSize");
    std::vector<unsigned char> bumpy(256 * 4), flat(256 * 4);
    glUniform1f(bumpSize, 0.075f);
    drawQuad(1, 1, 1, 1);
    glReadPixels(0, 112, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, bumpy.data());
    glUniform1f(bumpSize, 0);
    drawQuad(1, 1, 1, 1);
    glReadPixels(0, 112, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, flat.data());
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteTextures(1, &texture);

    int largestChange = 0, bumpPixels = 0;
    for (int x = 0; x < 256; ++x) {
        int change = std::abs(int(bumpy[4 * x + 1]) - int(flat[4 * x + 1]));
        largestChange = std::max(largestChange, change);
        bumpPixels += change > 4;
        EXPECT_GT(flat[4 * x + 1], 60) << "the lit texture is nearly black at x " << x;
    }
    EXPECT_GT(largestChange, 30);
    // Bumps cover about half of each cell along this row, not the whole surface.
    EXPECT_GT(bumpPixels, 40);
    EXPECT_LT(bumpPixels, 220);
}
