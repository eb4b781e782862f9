// The shipped textures and shader programs read from a data folder whose path is about 1,000
// characters long, as a deep home or build folder gives: no path is cut on the way.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "TestPlatform.h"
#include "resources/ImageReaders.h"
#include "resources/SearchPaths.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"

namespace {

namespace fs = std::filesystem;

// Names of the files in folder whose names end in suffix, sorted.
std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix = "")
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of nested 200-character names in the temporary folder holding copies of the shipped Textures
// and Shaders folders (copies, so that removing the tree can never reach the originals), searched alone; the working directory is the top of the tree, with no data of its own. The
// cache is emptied for the test, so names other tests loaded are read again here.
class LongDataPathTest : public GlTest {
protected:
    std::string root;
    std::string data;
    std::string savedDirectory;
    std::vector<const char*> savedTexturePaths;
    std::vector<std::string> savedShaderPaths;
    std::vector<TextureRecord*> savedCache;

    void SetUp() override
    {
        if (onWindows)
            GTEST_SKIP() << "Windows' narrow file functions take paths of at most 260 characters (MAX_PATH)";
        GlTest::SetUp();
        root = makeTempFolder("longdata");
        ASSERT_FALSE(root.empty());
        data = root;
        while (data.size() < 1000)
            data += "/" + std::string(200, 'd');
        fs::create_directories(data);
        fs::copy(SOURCE_DIR "/Textures", data + "/Textures", fs::copy_options::recursive);
        fs::copy(SOURCE_DIR "/Shaders", data + "/Shaders");
        savedDirectory = fs::current_path().string();
        fs::current_path(root);
        savedTexturePaths = texturePaths;
        savedShaderPaths = shaderPaths;
        savedCache.swap(textureCache);
    }

    void TearDown() override
    {
        if (root.empty())
            return;
        textureCache.swap(savedCache);
        texturePaths = savedTexturePaths;
        shaderPaths = savedShaderPaths;
        fs::current_path(savedDirectory);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TEST_F(LongDataPathTest, EveryTextureAndProgramLoads)
{
    const std::string textures = data + "/Textures/Textures";
    const std::string shaders = data + "/Shaders";
    texturePaths = {textures.c_str()};
    shaderPaths = {shaders};

    const std::vector<std::string> images = filesIn(SOURCE_DIR "/Textures/Textures");
    ASSERT_FALSE(images.empty());
    for (const std::string& name : images) {
        SCOPED_TRACE(name);
        ASSERT_GE(imageTypeOf(name.c_str()), 0);
        testing::internal::CaptureStdout();
        const TextureRecord* record = fetchTexture(name.c_str(), true, true);
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_NE(record, nullptr) << output;
        EXPECT_EQ(record->path, textures + "/" + name);
        EXPECT_GT(record->path.size(), 1000u);
    }

    const std::vector<std::string> vertexFiles = filesIn(SOURCE_DIR "/Shaders", ".vert");
    ASSERT_FALSE(vertexFiles.empty());
    for (const std::string& vertex : vertexFiles) {
        const std::string fragment = vertex.substr(0, vertex.size() - 5) + ".frag";
        SCOPED_TRACE(vertex);
        const char* error = "not set";
        testing::internal::CaptureStdout();
        const unsigned int program = loadShaderProgram(vertex.c_str(), fragment.c_str(), error);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(program, 0u) << (error ? error : "") << "\n" << output;
        EXPECT_EQ(error, nullptr);
        glDeleteProgram(program);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
