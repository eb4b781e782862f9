// The texture cache: one OpenGL texture per file name, read through texturePaths on first use.
#include "resources/TextureCache.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <sys/stat.h>

#include "resources/ImageReaders.h"
#include "resources/PrintedOutput.h"
#include "resources/SearchPaths.h"
#include "world/GL.h"

std::vector<TextureRecord*> textureCache;

// ---------------------------------------------------------------------------------------------
// Files that failed to read

namespace {

// What stat tells of a file: while all of it stays the same, the file is taken to hold what it held.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A file that gave no image: which file it was, read as which type, and what reading it printed.
struct FailedRead {
    FileIdentity identity;
    int type;
    PrintedOutput printed;
};

// By the path tried. A name that fails is asked for at every frame; a failed file is decoded again
// only once it changes, and its retry prints what the read printed.
std::map<std::string, FailedRead> failedReads;

// Reads the image at path (a regular file with that identity), or gives what it gave last time, messages
// included, when that same unchanged file failed before.
unsigned char* readUnlessFailedBefore(const std::string& path, const FileIdentity& identity, int type,
                                      int& width, int& height)
{
    auto known = failedReads.find(path);
    if (known != failedReads.end() && known->second.identity == identity && known->second.type == type) {
        printAgain(known->second.printed);
        return nullptr;
    }
    PrintedOutput printed;
    unsigned char* pixels;
    {
        OutputRecorder recorder(printed);
        pixels = loadImage(path.c_str(), type, width, height);
    }
    if (pixels)
        failedReads.erase(path);
    else
        failedReads[path] = FailedRead{identity, type, std::move(printed)};
    return pixels;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Look-up and creation

TextureRecord* fetchTexture(const char* name, bool wrapS, bool wrapT)
{
    if (!name)
        return nullptr;
    // A linear scan by exact name: the town has fewer than twenty textures.
    for (TextureRecord* record : textureCache) {
        if (record->name == name) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            return record;
        }
    }

    const int type = imageTypeOf(name);
    if (type < 0 || type > 6) {
        printf("!! Unrecognized type of image `%s'~\n", name);
        return nullptr;
    }

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    char path[200];
    for (const char* directory : texturePaths) {
        // NOTE: longer paths are cut to 199 characters, as the fixed buffer always did.
        std::snprintf(path, sizeof path, "%s/%s", directory, name);
        // The identity is taken before the file is read, so a file changed while it is read is read
        // again at the next try.
        struct stat status;
        if (!isDataFile(path, status))
            continue;
        const FileIdentity identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
        pixels = readUnlessFailedBefore(path, identity, type, width, height);
        if (pixels)
            break;
    }
    if (!pixels) {
        printf("!! Couldn't load texture `%s'~\n", name);
        return nullptr;
    }

    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0};
    textureCache.push_back(record);

    glGenTextures(1, &record->textureId);
    printf("Created texture %u for %s\n", record->textureId, record->name.c_str());
    glBindTexture(GL_TEXTURE_2D, record->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT ? GL_REPEAT : GL_CLAMP);
    // Rows are tightly packed; the alignment stays 1 for every later upload too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    printf("Build MipMap(%d %d) returns %d = %s (%d)\n", width, height, result, gluErrorText(result), result);
    return record;
}
