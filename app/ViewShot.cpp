// The F12 and Print keys' image: the back buffer read after a frame, written as a PNG with libpng into
// the user's Pictures directory.
#include "app/ViewShot.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include "world/GL.h"

std::string freeViewShotPath(const std::string& directory, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "quorvex-%Y%m%d-%H%M%S", &local);
    const std::string base = directory + "/" + stamp;
    std::string path = base + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n)   // two screenshots within one second
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

// ---------------------------------------------------------------------------------------------
// The Pictures directory

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path of one XDG_PICTURES_DIR="..." line, or "" when the line is another one or not in the format
// xdg-user-dirs-update writes: only $HOME at the start is expanded, and \" \\ \$ \` are its escapes.
std::string picturesLineValue(const std::string& line, const std::string& home)
{
    static const std::string key = "XDG_PICTURES_DIR";
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0)
        return "";
    at = line.find_first_not_of(" \t", at + key.size());
    if (at == std::string::npos || line[at] != '=')
        return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"')
        return "";
    ++at;
    std::string value;
    bool closed = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            closed = true;
            break;
        }
        if (c == '\\' && at + 1 < line.size() && std::strchr("\"\\$`", line[at + 1])) {
            value += line[++at];
            continue;
        }
        if (c == '$' || c == '`') {   // the shell would expand it: only a leading $HOME is ours to read
            if (!value.empty() || line.compare(at, 5, "$HOME") != 0 || home.empty())
                return "";
            value += home;
            at += 4;
            if (at + 1 < line.size() && line[at + 1] != '/' && line[at + 1] != '"')
                return "";   // $HOMEX is another variable
            continue;
        }
        value += c;
    }
    const size_t rest = closed ? line.find_first_not_of(" \t", at + 1) : 0;
    if (!closed || (rest != std::string::npos && (line[rest] != '#' || rest == at + 1)))
        return "";   // after the value only blanks, and a comment after a blank as in the shell
    if (value.empty() || value[0] != '/')
        return "";
    return withoutTrailingSlashes(value);
}

}  // namespace

std::string picturesDirectoryFromUserDirs(const std::string& text, const std::string& home)
{
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        const std::string value = picturesLineValue(line, home);
        if (!value.empty())
            found = value;   // the shell that sources the file keeps the last assignment
    }
    if (!found.empty() && !home.empty() && found == withoutTrailingSlashes(home))
        return "";
    return found;
}

std::string viewShotDirectory()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && *pictures)
        return pictures;
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable ? homeVariable : "";
    const char* configVariable = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (configVariable && configVariable[0] == '/')   // a relative value is to be ignored
        config = configVariable;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        const std::string userDirs = config + "/user-dirs.dirs";
        std::error_code error;
        // A regular file of a sane size: a FIFO under that name must not stop the key press.
        if (std::filesystem::is_regular_file(userDirs, error) && std::filesystem::file_size(userDirs, error) < 65536) {
            std::ifstream file(userDirs);
            std::stringstream text;
            text << file.rdbuf();
            const std::string directory = picturesDirectoryFromUserDirs(text.str(), home);
            if (!directory.empty())
                return directory;
        }
    }
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    return error ? "." : working.string();
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// libpng's own handler prints its message on standard error; the caller's one line says it instead.
void quietPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Writes the PNG into an open file; false when libpng or the C library reports an error.
bool writePngTo(std::FILE* file, int width, int height, const unsigned char* bottomUpRgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = height - 1; row >= 0; --row)   // PNG rows go top first
        png_write_row(png, bottomUpRgb + static_cast<size_t>(row) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0 && !std::ferror(file);
}

// Gives the finished temporary file its name unless that name is taken. RENAME_NOREPLACE makes the
// check and the rename one step; a file system without it gets a hard link, which fails the same way.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

}  // namespace

PngWrite writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                     std::string& reason)
{
    // The temporary file lies beside the final one, so that the rename stays within one file system.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string directory = parent.empty() ? "." : parent.string();
    std::string temporary;
    int descriptor = -1;
    for (int n = 0; n < 100 && descriptor < 0; ++n) {
        temporary = directory + "/.quorvex-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".part";
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return PngWrite::failed;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        reason = std::strerror(errno);
        close(descriptor);
        unlink(temporary.c_str());
        return PngWrite::failed;
    }
    errno = 0;
    bool written = writePngTo(file, width, height, bottomUpRgb);
    int error = errno;
    // On disk before it gets its name: a crash then leaves at most a temporary file, never a cut image.
    if (written && fsync(fileno(file)) != 0) {
        written = false;
        error = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        reason = error ? std::strerror(error) : "the PNG writer failed";
        return PngWrite::failed;
    }
    error = renameNoReplace(temporary, path);
    if (error != 0) {
        unlink(temporary.c_str());
        reason = std::strerror(error);
        return error == EEXIST ? PngWrite::nameTaken : PngWrite::failed;
    }
    return PngWrite::written;
}

bool saveViewShot(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows packed with no gap
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();

    const std::string directory = viewShotDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::time_t now = std::time(nullptr);
    std::string path, reason;
    PngWrite result = PngWrite::nameTaken;
    // Another program may take the free name between the look and the rename: then the next one.
    for (int attempt = 0; attempt < 10 && result == PngWrite::nameTaken; ++attempt) {
        path = freeViewShotPath(directory, now);
        result = writeRgbPng(path, width, height, pixels.data(), reason);
    }
    if (result != PngWrite::written) {
        std::printf("Couldn't save the view to %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    std::printf("view saved to %s\n", path.c_str());
    std::fflush(stdout);   // an answer to a key press: shown now, whatever the buffering
    return true;
}
