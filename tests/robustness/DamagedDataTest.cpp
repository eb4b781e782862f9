// Damaged data files, one at a time, through the texture cache and the shader loader in the GL test
// context: each gives its texture, or its failure lines and nothing bound, or its loader error, without
// an OpenGL error; a hostile file costs at most 50 MB while it is refused, as often as the town asks for
// it. What the town does with a failure (draws on, shows the alerts) is DamagedTownTest's.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "DamagedFiles.h"
#include "GlTestContext.h"
#include "TestPlatform.h"
#include "resources/SearchPaths.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"

namespace fs = std::filesystem;

namespace {

// The town asks for a texture at every frame, and a failed one is looked for again each time: as many
// fetches as the whole-town runs draw frames.
const int kFetches = 200;
const long kHostileBudgetKb = 50 * 1024;

// A blocked open (a FIFO read as a file) or a decoder that never returns ends the test process.
class HangGuard {
public:
    HangGuard() { endAfter(120); }
    ~HangGuard() { endAfter(0); }
};

std::string skipReason(const DamageCase& c)
{
    if (onWindows && (c.damage == Damage::Fifo || c.damage == Damage::LoopingSymlink))
        return "FIFOs and symlinks are POSIX files";
    return "";
}

// Runs each case in a fresh folder holding the copy of the damaged file (for a shader, of its pair),
// which becomes the working directory and the only search path; restores both afterwards.
class DamagedFileTest : public GlTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    fs::path folder, savedDirectory;
    std::vector<const char*> savedTexturePaths;
    std::vector<std::string> savedShaderPaths;
    std::string out, err;

    void SetUp() override
    {
        if (const std::string reason = skipReason(GetParam()); !reason.empty())
            GTEST_SKIP() << reason;
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        const DamageCase& c = GetParam();
        folder = fs::temp_directory_path() / ("damaged-" + caseName(c) + "-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
        const fs::path textures = fs::path(SOURCE_DIR) / "Textures/Textures", shaders = fs::path(SOURCE_DIR) / "Shaders";
        if (c.shader()) {
            fs::copy_file(shaders / (c.pair() + ".vert"), folder / (c.pair() + ".vert"));
            fs::copy_file(shaders / (c.pair() + ".frag"), folder / (c.pair() + ".frag"));
        } else {
            fs::copy_file(textures / c.file, folder / c.file);
        }
        damageFile(c, folder / c.file, textures, shaders);
        savedDirectory = fs::current_path();
        savedTexturePaths = texturePaths;
        savedShaderPaths = shaderPaths;
        fs::current_path(folder);
        texturePaths = {"."};
        shaderPaths = {"."};
    }

    void TearDown() override
    {
        if (folder.empty())
            return;
        texturePaths = savedTexturePaths;
        shaderPaths = savedShaderPaths;
        fs::current_path(savedDirectory);
        fs::remove_all(folder);
    }

    // Runs action with both streams captured into out and err.
    template <typename Action>
    void capture(Action action)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        action();
        std::fflush(stdout);
        std::fflush(stderr);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }

    // A hostile file is refused from its header: no decoder allocates for it, and none fails on it (and
    // leaks what it had) either.
    void expectRefusedCheaply(const PeakMemory& peak)
    {
        if (peak.measured) {
            printf("peak resident memory grew by %ld kB\n", peak.growthKb());
            EXPECT_LE(peak.growthKb(), kHostileBudgetKb);
        } else {
            printf("peak resident memory not measured here: %s\n", PeakMemory::unmeasured);
        }
        EXPECT_EQ(err.find("contains errors"), std::string::npos) << err;
        EXPECT_EQ(err.find("libpng error"), std::string::npos) << err;
    }
};

class DamagedTexture : public DamagedFileTest {
protected:
    // The cache is process-wide: each case asks for its name afresh, whatever an earlier test fetched.
    void forgetTexture()
    {
        for (auto record = textureCache.begin(); record != textureCache.end();)
            record = (*record)->name == GetParam().file ? textureCache.erase(record) : record + 1;
    }
    void SetUp() override
    {
        DamagedFileTest::SetUp();
        forgetTexture();
    }
    void TearDown() override
    {
        forgetTexture();
        DamagedFileTest::TearDown();
    }
};

GLint boundTexture()
{
    GLint id = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
}

TEST_P(DamagedTexture, GivesItsTextureOrItsFailureLine)
{
    const DamageCase& c = GetParam();
    const bool wrap = c.file != "Particle.bmp";   // the sprite clamps, like the particle system's
    GLuint before = 0;
    glGenTextures(1, &before);
    glBindTexture(GL_TEXTURE_2D, before);
    const size_t cached = textureCache.size();
    const bool loads = textureStillLoads(c);

    TextureRecord* record = nullptr;
    PeakMemory peak;
    {
        HangGuard guard;
        capture([&] {
            for (int i = 0; i < (loads ? 1 : kFetches); ++i)
                record = fetchTexture(c.file.c_str(), wrap, wrap);
        });
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<std::string> outLines = lines(out);
    const std::string failed = "!! Couldn't load texture `" + c.file + "'~";
    if (loads) {
        ASSERT_NE(record, nullptr) << out;
        EXPECT_FALSE(hasLine(outLines, failed)) << out;
        EXPECT_TRUE(createdTexture(outLines, c.file)) << out;
        EXPECT_EQ(boundTexture(), static_cast<GLint>(record->textureId));
        if (c.damage == Damage::OtherSize) {
            EXPECT_NE(out.find("for " + c.file + "\nBuild MipMap(3 5) returns 0 = no error (0)\n"), std::string::npos)
                << out;
        }
    } else {
        // What the town sees of it is what it sees of a missing file: no record, the binding left alone,
        // the line at every frame.
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(textureCache.size(), cached);
        EXPECT_EQ(boundTexture(), static_cast<GLint>(before));
        EXPECT_EQ(std::count(outLines.begin(), outLines.end(), failed), kFetches) << out.substr(0, 2000);
        EXPECT_FALSE(createdTexture(outLines, c.file)) << "the damaged file made a texture\n" << out.substr(0, 2000);
    }
    if (c.damage == Damage::PngRgba4096) {
        EXPECT_TRUE(hasLine(outLines, "The image is not in RGB")) << out.substr(0, 2000);
    }
    if (hostile(c.damage))
        expectRefusedCheaply(peak);
    glDeleteTextures(1, &before);
}

class DamagedShader : public DamagedFileTest {};

TEST_P(DamagedShader, GivesItsLoaderError)
{
    const DamageCase& c = GetParam();
    const std::string vertex = c.pair() + ".vert", fragment = c.pair() + ".frag";
    unsigned int program = 1;
    const char* error = nullptr;
    PeakMemory peak;
    {
        HangGuard guard;
        capture([&] { program = loadShaderProgram(vertex.c_str(), fragment.c_str(), error); });
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(program, 0u);
    ASSERT_NE(error, nullptr) << out;
    EXPECT_EQ(std::string(error), loaderError(c)) << out.substr(0, 6000);
    const std::vector<std::string> outLines = lines(out);
    EXPECT_EQ(hasLine(outLines, "Shader Compilation Log:"), compileFails(c)) << out.substr(0, 6000);
    EXPECT_EQ(hasLinePrefix(outLines, "00: "), compileFails(c)) << out.substr(0, 6000);
    EXPECT_FALSE(hasLine(outLines, vertex + " and " + fragment + " loaded and linked successfully.")) << out;
    if (hostile(c.damage))
        expectRefusedCheaply(peak);
}

std::string testName(const ::testing::TestParamInfo<DamageCase>& info) { return caseName(info.param); }

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedTexture, ::testing::ValuesIn(textureCases()), testName);
INSTANTIATE_TEST_SUITE_P(EachFile, DamagedShader, ::testing::ValuesIn(shaderCases()), testName);

}  // namespace
