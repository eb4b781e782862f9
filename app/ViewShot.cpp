// The F12 and Print keys' screenshot: the back buffer read after a frame, written as a PNG with libpng.
#include "app/ViewShot.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <png.h>
#include "world/GL.h"

std::string freeViewShotPath(const std::string& folder, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "quorvex-%Y%m%d-%H%M%S", &local);
    const std::string base = folder + "/" + stamp;
    std::string path = base + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n)   // two screenshots within one second
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

std::string viewShotFolder()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && *pictures)
        return pictures;
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    return error ? "." : working.string();
}

bool writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                 std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        reason = "the PNG writer failed";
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
    if (std::fclose(file) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool saveViewShot(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows packed with no gap
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();

    const std::string folder = viewShotFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = freeViewShotPath(folder, std::time(nullptr));
    std::string reason;
    if (!writeRgbPng(path, width, height, pixels.data(), reason)) {
        std::printf("Couldn't save the view to %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    std::printf("view saved to %s\n", path.c_str());
    std::fflush(stdout);   // an answer to a key press: shown now, whatever the buffering
    return true;
}
