// Definitions of the two search-path lists and their defaults.
#include "resources/SearchPaths.h"

#include <sys/stat.h>

std::vector<const char*> texturePaths;
std::vector<std::string> shaderPaths;

const std::vector<const char*> defaultTexturePaths = {".", "..", "Textures/Textures", "../Textures/Textures"};
const std::vector<std::string> defaultShaderPaths = {".", "..", "Shaders", "../Shaders"};

bool isDataFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
