// Definitions of the two search-path lists.
#include "resources/SearchPaths.h"

std::vector<const char*> texturePaths;
std::vector<std::string> shaderPaths;
