// Definitions of the two search-path lists and their defaults.
#include "resources/SearchPaths.h"

std::vector<const char*> texturePaths;
std::vector<std::string> shaderPaths;

const std::vector<const char*> defaultTexturePaths = {".", "..", "Textures/Textures", "../Textures/Textures"};
const std::vector<std::string> defaultShaderPaths = {".", "..", "Shaders", "../Shaders"};
