// Definitions of the two search-path lists and their defaults.
#include "resources/SearchPaths.h"

#include <deque>
#include <filesystem>
#include <system_error>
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

std::vector<std::string> dataFoldersNextTo(const std::string& exeDir, const std::string& installed,
                                           const std::string& repository)
{
    std::vector<std::string> folders;
    if (exeDir.empty())
        return folders;
    for (const std::string& candidate : {exeDir + "/../share/quorvex/" + installed, exeDir + "/../" + repository}) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::canonical(candidate, error);
        if (!error && std::filesystem::is_directory(folder, error))
            folders.push_back(folder.string());
    }
    return folders;
}

std::string executableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

void fillSearchPaths(const std::string& exeDir)
{
    // texturePaths holds plain pointers: the texts they point to live here until the process ends.
    static std::deque<std::string> keptTexts;
    texturePaths = defaultTexturePaths;
    for (const std::string& folder : dataFoldersNextTo(exeDir, "Textures", "Textures/Textures"))
        texturePaths.push_back(keptTexts.emplace_back(folder).c_str());
    shaderPaths = defaultShaderPaths;
    for (const std::string& folder : dataFoldersNextTo(exeDir, "Shaders", "Shaders"))
        shaderPaths.push_back(folder);
}
