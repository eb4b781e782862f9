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
// layout's exeDir/../share/quorvex/<installed>, then the repository's exeDir/../<repository> for a build
// folder one level below the repository root. None when exeDir is empty.
std::vector<std::string> dataFoldersNextTo(const std::string& exeDir, const std::string& installed,
                                           const std::string& repository);

// The folder of the running executable (through /proc/self/exe), "" when it cannot be told.
std::string executableFolder();

// Fills both lists: the defaults, unchanged and first, then the data folders next to the program in
// exeDir, so that the program finds its data whatever the working directory.
void fillSearchPaths(const std::string& exeDir);

// True when path names a regular file, through any symlinks. The searches treat anything else (a FIFO,
// socket, device, directory, dangling or looping symlink) as missing: opening a FIFO blocks for good.
bool isDataFile(const std::string& path);
