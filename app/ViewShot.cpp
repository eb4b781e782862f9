// The F12 and Print keys' image: the back buffer read after a frame, written as a PNG with libpng into
// the user's Pictures directory.
#include "app/ViewShot.h"
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <png.h>
#include "world/GL.h"
#include "world/Platform.h"

namespace {

namespace fs = std::filesystem;

// More pictures than anyone takes within one second: the free-name search ends there.
constexpr int kMostNamesTried = 1000;

// A temporary file that no running save is writing any more: one of a process that has gone, or, for a
// process id the system has given out again since, one this old. A save takes well under a second.
constexpr auto kTemporaryLife = std::chrono::minutes(10);

// The entries of the Pictures directory looked at for such files at one save, at most.
constexpr int kMostEntriesLookedAt = 10000;

}  // namespace

bool isDirectoryName(const std::string& value)
{
    if (value.empty())
        return false;
    for (const unsigned char c : value)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::string freeViewShotPath(const std::string& directory, std::time_t now, std::error_code& error)
{
    const std::tm local = localTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "quorvex-%Y%m%d-%H%M%S", &local);
    const std::string base = directory + "/" + stamp;
    std::string path = base + ".png";
    for (int n = 2; n <= kMostNamesTried; ++n) {   // two screenshots within one second
        const bool taken = fs::exists(fs::u8path(path), error);
        if (error)
            return "";
        if (!taken)
            return path;
        path = base + "-" + std::to_string(n) + ".png";
    }
    error = std::make_error_code(std::errc::file_exists);
    return "";
}

bool isTemporaryName(const std::string& name, long& processId)
{
    static const std::string prefix = ".quorvex-", suffix = ".part";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1)))
        return false;
    processId = std::stol(middle.substr(0, dash));
    return true;
}

void removeStaleTemporaries(const std::string& directory)
{
    std::error_code error;
    fs::directory_iterator entry(fs::u8path(directory), error);
    const auto now = fs::file_time_type::clock::now();
    for (int seen = 0; !error && entry != fs::directory_iterator() && seen < kMostEntriesLookedAt;
         entry.increment(error), ++seen) {
        long owner = 0;
        if (!isTemporaryName(entry->path().filename().u8string(), owner))
            continue;
        std::error_code ignored;
        const fs::file_time_type modified = fs::last_write_time(entry->path(), ignored);
        if (!processRunning(owner) || (!ignored && now - modified > kTemporaryLife))
            fs::remove(entry->path(), ignored);
    }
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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "";   // a NUL byte or another control character: damaged, not a name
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
    const std::string known = knownPicturesFolder();
    if (isDirectoryName(known))
        return known;
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && isDirectoryName(pictures))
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
            if (isDirectoryName(directory))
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

void removeFile(const std::string& path)
{
    std::error_code ignored;
    fs::remove(fs::u8path(path), ignored);
}

}  // namespace

PngWrite writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                     std::string& reason)
{
    // The temporary file lies beside the final one, so that the rename stays within one file system.
    const fs::path parent = fs::u8path(path).parent_path();
    const std::string directory = parent.empty() ? "." : parent.u8string();
    std::string temporary;
    std::FILE* file = nullptr;
    std::error_code error;
    for (int n = 0; n < 100 && !file; ++n) {
        temporary = directory + "/.quorvex-" + std::to_string(processId()) + "-" + std::to_string(n) + ".part";
        file = createNewFile(temporary, error);
        if (!file && error != std::errc::file_exists)
            break;
    }
    if (!file) {
        reason = error.message();
        return PngWrite::failed;
    }
    errno = 0;
    bool written = writePngTo(file, width, height, bottomUpRgb);
    error.assign(written ? 0 : errno, std::generic_category());
    // On disk before it gets its name: a crash then leaves at most a temporary file, never a cut image.
    if (written && (error = syncToDisk(file)))
        written = false;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error.assign(errno, std::generic_category());
    }
    if (!written) {
        removeFile(temporary);
        reason = error ? error.message() : "the PNG writer failed";
        return PngWrite::failed;
    }
    error = renameNoReplace(temporary, path);
    if (error) {
        removeFile(temporary);
        reason = error.message();
        return error == std::errc::file_exists ? PngWrite::nameTaken : PngWrite::failed;
    }
    return PngWrite::written;
}

bool saveViewPicture(int width, int height, const unsigned char* bottomUpRgb)
{
    std::string directory = ".", path, reason;
    PngWrite result = PngWrite::failed;
    // Whatever the file system does, the key press ends in one line and the town goes on.
    try {
        directory = viewShotDirectory();
        std::error_code error;
        fs::create_directories(fs::u8path(directory), error);   // what fails here, the write says
        removeStaleTemporaries(directory);
        const std::time_t now = std::time(nullptr);
        result = PngWrite::nameTaken;
        // Another program may take the free name between the look and the rename: then the next one.
        for (int attempt = 0; attempt < 10 && result == PngWrite::nameTaken; ++attempt) {
            path = freeViewShotPath(directory, now, error);
            if (error) {
                reason = error.message();
                result = PngWrite::failed;
                break;
            }
            result = writeRgbPng(path, width, height, bottomUpRgb, reason);
        }
    } catch (const std::exception& exception) {
        result = PngWrite::failed;
        reason = exception.what();
    }
    if (result == PngWrite::written)
        std::printf("view saved to %s\n", path.c_str());
    else
        std::printf("Couldn't save the view to %s: %s\n", (path.empty() ? directory : path).c_str(), reason.c_str());
    std::fflush(stdout);   // an answer to a key press: shown now, whatever the buffering
    return result == PngWrite::written;
}

bool saveViewShot(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows packed with no gap
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    return saveViewPicture(width, height, pixels.data());
}
