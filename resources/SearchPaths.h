// The directories searched, in order, for texture images and shader files. Filled once at start-up.
#pragma once
#include <string>
#include <vector>

extern std::vector<const char*> texturePaths;
extern std::vector<std::string> shaderPaths;

// What the program runs with: the working directory, its parent and the data folder below each, so the
// data is found from the repository root and from a build folder one level down.
extern const std::vector<const char*> defaultTexturePaths;
extern const std::vector<std::string> defaultShaderPaths;

// The data folders next to the program in exeDir, in search order, those that exist: the installed
// layout's <installedDataFolder(exeDir)>/<installed> (exeDir/../share/quorvex/<installed> on Linux), then
// the repository's exeDir/../<repository> for a build folder one level below the repository root. None
// when exeDir is empty.
std::vector<std::string> dataFoldersNextTo(const std::string& exeDir, const std::string& installed,
                                           const std::string& repository);

// The tree a program was configured from (sourceDir) and built in (binaryDir, where the program lands).
struct BuildTree {
    std::string sourceDir;
    std::string binaryDir;
};
// This program's own, as the build gave them; both "" when it gave none.
extern const BuildTree thisBuildTree;

// The data folders of the repository the program was configured from, sourceDir/<repository>, those that
// exist; only for a program that runs from the folder it was built in (exeDir is the binaryDir): an
// installed or copied program searches no repository.
std::vector<std::string> repositoryFoldersFor(const std::string& exeDir, const BuildTree& tree,
                                              const std::string& repository);

// Fills both lists: the defaults first, then the data folders next to the program in exeDir, then the
// repository's for a program in its build folder, so that the program finds its data whatever the
// working directory and wherever it was built. Entries naming a folder already in the list (resolved
// from the working directory, through symlinks) are left out: each folder is searched once, under its
// first spelling.
void fillSearchPaths(const std::string& exeDir, const BuildTree& tree = thisBuildTree);

// True when path names a regular file, through any symlinks. The searches treat anything else (a FIFO,
// socket, device, directory, dangling or looping symlink) as missing: opening a FIFO blocks for good.
bool isDataFile(const std::string& path);
