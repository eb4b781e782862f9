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

// True when path names a regular file, through any symlinks. The searches treat anything else (a FIFO,
// socket, device, directory, dangling or looping symlink) as missing: opening a FIFO blocks for good.
bool isDataFile(const std::string& path);
