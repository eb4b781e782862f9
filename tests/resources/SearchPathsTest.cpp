// The search paths: the defaults first and unchanged, then the data folders next to the program, for
// an installed tree and for a build folder inside the repository.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "resources/SearchPaths.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A temporary folder tree; the given folders and empty files are made below it.
struct TempTree {
    std::string root;
    TempTree(const Texts& folders, const Texts& files)
    {
        char pattern[] = "/tmp/searchpaths-XXXXXX";
        root = fs::canonical(mkdtemp(pattern)).string();
        for (const std::string& folder : folders)
            fs::create_directories(root + "/" + folder);
        for (const std::string& file : files)
            std::fclose(std::fopen((root + "/" + file).c_str(), "w"));
    }
    ~TempTree() { fs::remove_all(root); }
};

Texts texturePathTexts()
{
    return Texts(texturePaths.begin(), texturePaths.end());
}

// Restores both lists after each test: other tests rely on what they held.
class SearchPathsTest : public ::testing::Test {
protected:
    std::vector<const char*> savedTextures = texturePaths;
    std::vector<std::string> savedShaders = shaderPaths;
    void TearDown() override
    {
        texturePaths = savedTextures;
        shaderPaths = savedShaders;
    }
};

}  // namespace

TEST_F(SearchPathsTest, DefaultsFirstThenTheFoldersNextToTheProgram)
{
    const Texts defaultTextures = {".", "..", "Textures/Textures", "../Textures/Textures"};
    const Texts defaultShaders = {".", "..", "Shaders", "../Shaders"};

    struct Case {
        const char* layout;
        Texts folders, files;   // made in the tree
        std::string exeDir;     // below the tree; "" stands for an unknown executable folder
        Texts textureTail, shaderTail;
    };
    const Case cases[] = {
        {"installed", {"bin", "share/quorvex/Textures", "share/quorvex/Shaders"}, {}, "bin",
         {"share/quorvex/Textures"}, {"share/quorvex/Shaders"}},
        {"build folder in the repository", {"build", "Textures/Textures", "Shaders"}, {}, "build",
         {"Textures/Textures"}, {"Shaders"}},
        // Both layouts present: the installed one is searched first.
        {"both", {"bin", "share/quorvex/Textures", "share/quorvex/Shaders", "Textures/Textures", "Shaders"}, {},
         "bin", {"share/quorvex/Textures", "Textures/Textures"}, {"share/quorvex/Shaders", "Shaders"}},
        {"no data next to the program", {"bin"}, {}, "bin", {}, {}},
        {"files where the folders belong", {"bin", "share/quorvex"}, {"share/quorvex/Textures", "Shaders"}, "bin",
         {}, {}},
        {"executable folder unknown", {"Textures/Textures", "Shaders"}, {}, "", {}, {}},
    };
    for (const Case& c : cases) {
        TempTree tree(c.folders, c.files);
        fillSearchPaths(c.exeDir.empty() ? "" : tree.root + "/" + c.exeDir);

        Texts textures = defaultTextures, shaders = defaultShaders;
        for (const std::string& folder : c.textureTail)
            textures.push_back(tree.root + "/" + folder);
        for (const std::string& folder : c.shaderTail)
            shaders.push_back(tree.root + "/" + folder);
        EXPECT_EQ(texturePathTexts(), textures) << c.layout;
        EXPECT_EQ(shaderPaths, shaders) << c.layout;
    }
}

TEST_F(SearchPathsTest, FolderOfTheRunningTestProgram)
{
    // The tests run from the build folder, where the test program lies.
    EXPECT_TRUE(fs::exists(executableFolder() + "/unit_tests"));
}
