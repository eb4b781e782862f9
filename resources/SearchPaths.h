// The directories searched, in order, for texture images and shader files. Filled once by main.
#pragma once
#include <string>
#include <vector>

extern std::vector<const char*> texturePaths;
extern std::vector<std::string> shaderPaths;
