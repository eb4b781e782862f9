// Definitions of the two search-path lists and their defaults.
#include "resources/SearchPaths.h"

#include <deque>
#include <filesystem>
#include <set>
#include <system_error>
#include <sys/stat.h>
#include "world/Platform.h"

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
    for (const std::string& candidate : {installedDataFolder(exeDir) + "/" + installed, exeDir + "/../" + repository}) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::canonical(candidate, error);
        if (!error && std::filesystem::is_directory(folder, error))
            folders.push_back(folder.string());
    }
    return folders;
}

// The build passes both folders to this file alone (CMakeLists.txt).
#ifndef QUORVEX_SOURCE_DIR
#define QUORVEX_SOURCE_DIR ""
#endif
#ifndef QUORVEX_BINARY_DIR
#define QUORVEX_BINARY_DIR ""
#endif
const BuildTree thisBuildTree = {QUORVEX_SOURCE_DIR, QUORVEX_BINARY_DIR};

std::vector<std::string> repositoryFoldersFor(const std::string& exeDir, const BuildTree& tree,
                                              const std::string& repository)
{
    std::vector<std::string> folders;
    std::error_code error;
    if (exeDir.empty() || tree.sourceDir.empty() || tree.binaryDir.empty() ||
        !std::filesystem::equivalent(exeDir, tree.binaryDir, error) || error)
        return folders;
    const std::filesystem::path folder = std::filesystem::canonical(tree.sourceDir + "/" + repository, error);
    if (!error && std::filesystem::is_directory(folder, error))
        folders.push_back(folder.string());
    return folders;
}

namespace {

// The folder a search-path entry names: relative to the working directory, with symlinks, "." and ".."
// resolved as far as it exists; the entry as written when that fails.
std::string folderOf(const std::string& entry)
{
    // Made absolute first: of a path none of which exists, weakly_canonical keeps a relative spelling.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(entry, error);
    if (!error)
        folder = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return entry;
    if (!folder.has_filename())   // "a/b/" names the folder "a/b"
        folder = folder.parent_path();
    return folder.string();
}

// Keeps the first entry of each folder, as it was spelt.
void searchEachFolderOnce(std::vector<std::string>& entries)
{
    std::set<std::string> seen;
    std::vector<std::string> kept;
    for (const std::string& entry : entries)
        if (seen.insert(folderOf(entry)).second)
            kept.push_back(entry);
    entries.swap(kept);
}

// The defaults in entries, then the folders next to the program, then the repository's, each folder once.
std::vector<std::string> searchList(std::vector<std::string> entries, const std::string& exeDir,
                                    const BuildTree& tree, const std::string& installed,
                                    const std::string& repository)
{
    for (const std::string& folder : dataFoldersNextTo(exeDir, installed, repository))
        entries.push_back(folder);
    for (const std::string& folder : repositoryFoldersFor(exeDir, tree, repository))
        entries.push_back(folder);
    searchEachFolderOnce(entries);
    return entries;
}

} // namespace

void fillSearchPaths(const std::string& exeDir, const BuildTree& tree)
{
    // texturePaths holds plain pointers: the texts they point to live here until the process ends.
    static std::deque<std::string> keptTexts;
    const std::vector<std::string> textures = searchList(
        {defaultTexturePaths.begin(), defaultTexturePaths.end()}, exeDir, tree, "Textures", "Textures/Textures");
    texturePaths.clear();
    for (const std::string& folder : textures)
        texturePaths.push_back(keptTexts.emplace_back(folder).c_str());
    shaderPaths = searchList(defaultShaderPaths, exeDir, tree, "Shaders", "Shaders");
}
