// The search paths: the defaults first, then the data folders next to the program, for an installed
// tree and for a build folder inside the repository, then the repository a build folder was configured
// from; each folder once.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <stdlib.h>
#include <unistd.h>

#include "resources/SearchPaths.h"
#include "world/Platform.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A temporary folder tree; the given folders and empty files are made below it.
struct TempTree {
    std::string root;
    TempTree(const Texts& folders, const Texts& files,
             const std::vector<std::pair<std::string, std::string>>& links = {})
    {
        root = makeTempFolder("searchpaths");
        for (const std::string& folder : folders)
            fs::create_directories(root + "/" + folder);
        for (const std::string& file : files)
            std::fclose(std::fopen((root + "/" + file).c_str(), "w"));
        for (const auto& [link, target] : links)
            fs::create_directory_symlink(root + "/" + target, root + "/" + link);
    }
    ~TempTree() { fs::remove_all(root); }
};

Texts texturePathTexts()
{
    return Texts(texturePaths.begin(), texturePaths.end());
}

// Restores both lists and the working directory after each test: other tests rely on them.
class SearchPathsTest : public ::testing::Test {
protected:
    std::vector<const char*> savedTextures = texturePaths;
    std::vector<std::string> savedShaders = shaderPaths;
    std::string savedDirectory = fs::current_path().string();
    void TearDown() override
    {
        texturePaths = savedTextures;
        shaderPaths = savedShaders;
        EXPECT_EQ(chdir(savedDirectory.c_str()), 0);
    }
};

}  // namespace

TEST_F(SearchPathsTest, DefaultsFirstThenTheFoldersNextToTheProgramThenTheRepository)
{
    if (onWindows)
        GTEST_SKIP() << "the layouts here are Linux's (share/quorvex, symbolic links); on Windows the data lies beside the exe";
    const Texts defaultTextures = {".", "..", "Textures/Textures", "../Textures/Textures"};
    const Texts defaultShaders = {".", "..", "Shaders", "../Shaders"};
    const Texts repository = {"repo/Textures/Textures", "repo/Shaders"};

    struct Case {
        const char* layout;
        Texts folders, files;   // made in the tree
        std::string exeDir;     // below the tree; "" stands for an unknown executable folder
        Texts textureTail, shaderTail;
        std::string sourceDir = "", binaryDir = "";   // the build tree, below the tree; "" for none
        std::vector<std::pair<std::string, std::string>> links = {};   // symlink, folder it names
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
        // Built outside the repository: the repository it was configured from comes last.
        {"build folder elsewhere", {"elsewhere/build", repository[0], repository[1]}, {}, "elsewhere/build",
         {repository[0]}, {repository[1]}, "repo", "elsewhere/build"},
        {"build folder reached through a symlink", {"elsewhere/build", repository[0], repository[1]}, {}, "link",
         {repository[0]}, {repository[1]}, "repo", "elsewhere/build", {{"link", "elsewhere/build"}}},
        {"installed from a build elsewhere",
         {"bin", "share/quorvex/Textures", "share/quorvex/Shaders", "elsewhere/build", repository[0],
          repository[1]},
         {}, "bin", {"share/quorvex/Textures"}, {"share/quorvex/Shaders"}, "repo", "elsewhere/build"},
        {"copied out of its build folder", {"elsewhere/build", "copy", repository[0], repository[1]}, {}, "copy",
         {}, {}, "repo", "elsewhere/build"},
        {"repository without its data", {"elsewhere/build", "repo"}, {}, "elsewhere/build", {}, {}, "repo",
         "elsewhere/build"},
        // One level below the repository, its folders are found next to the program already: once each.
        {"build folder in the repository, configured from it", {"build", "Textures/Textures", "Shaders"}, {},
         "build", {"Textures/Textures"}, {"Shaders"}, "", "build"},
    };
    for (const Case& c : cases) {
        TempTree tree(c.folders, c.files, c.links);
        // A case with a binary folder has its source folder: the tree's root when none is named.
        const BuildTree built = c.binaryDir.empty()
                                    ? BuildTree{}
                                    : BuildTree{tree.root + "/" + c.sourceDir, tree.root + "/" + c.binaryDir};
        fillSearchPaths(c.exeDir.empty() ? "" : tree.root + "/" + c.exeDir, built);

        Texts textures = defaultTextures, shaders = defaultShaders;
        for (const std::string& folder : c.textureTail)
            textures.push_back(tree.root + "/" + folder);
        for (const std::string& folder : c.shaderTail)
            shaders.push_back(tree.root + "/" + folder);
        EXPECT_EQ(texturePathTexts(), textures) << c.layout;
        EXPECT_EQ(shaderPaths, shaders) << c.layout;
    }
}

// A folder that entered the list twice, under two spellings, is kept once, under the first: from the
// repository root its Textures/Textures is also the folder next to a program in build/; from a folder
// whose Shaders is a symlink to the repository's, "../Shaders" is that folder again; from /, "." and
// ".." are one folder.
TEST_F(SearchPathsTest, EachFolderOnceUnderItsFirstSpelling)
{
    if (onWindows)
        GTEST_SKIP() << "it needs a symbolic link to a folder, which Wine does not make";
    TempTree tree({"build", "Textures/Textures", "Shaders", "home"}, {}, {{"home/Shaders", "Shaders"}});
    const BuildTree built = {tree.root, tree.root + "/build"};
    struct Case {
        std::string workingDirectory;
        Texts textures, shaders;
    };
    const Case cases[] = {
        {tree.root, {".", "..", "Textures/Textures", "../Textures/Textures"},
         {".", "..", "Shaders", "../Shaders"}},
        {tree.root + "/build", {".", "..", "Textures/Textures", "../Textures/Textures"},
         {".", "..", "Shaders", "../Shaders"}},
        {tree.root + "/home", {".", "..", "Textures/Textures", "../Textures/Textures"}, {".", "..", "Shaders"}},
        {"/", {".", "Textures/Textures", tree.root + "/Textures/Textures"},
         {".", "Shaders", tree.root + "/Shaders"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(c.workingDirectory.c_str()), 0);
        fillSearchPaths(tree.root + "/build", built);
        EXPECT_EQ(texturePathTexts(), c.textures) << c.workingDirectory;
        EXPECT_EQ(shaderPaths, c.shaders) << c.workingDirectory;
    }
}

TEST_F(SearchPathsTest, FolderOfTheRunningTestProgram)
{
    // The tests run from the build folder, where the test program lies.
    EXPECT_TRUE(fs::exists(programFolder() + "/unit_tests") || fs::exists(programFolder() + "/unit_tests.exe"));
}
