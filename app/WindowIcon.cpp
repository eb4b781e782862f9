// Decodes the built-in icon PNGs with libpng and hands them to FLTK, which sets them on the window when
// it shows.
#include "app/WindowIcon.h"
#include <memory>
#include <vector>
#include <png.h>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

namespace {

// 8-bit red, green, blue, alpha, top row first; empty when libpng refuses the file, which only a faulty
// build can cause.
std::vector<unsigned char> decodeRgba(const WindowIconPng& icon)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, icon.bytes, icon.length))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (image.width != static_cast<unsigned>(icon.size) || image.height != static_cast<unsigned>(icon.size) ||
        !png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return rgba;
}

}  // namespace

void setWindowIcon(Fl_Window& window)
{
    static std::vector<std::vector<unsigned char>> pixels;   // decoded once, for every window
    static std::vector<int> sizes;
    if (pixels.empty()) {
        for (int i = 0; i < windowIconPngCount; ++i) {
            std::vector<unsigned char> rgba = decodeRgba(windowIconPngs[i]);
            if (rgba.empty())
                continue;   // the window still gets the other sizes; the icon test names the missing one
            pixels.push_back(std::move(rgba));
            sizes.push_back(windowIconPngs[i].size);
        }
    }
    // The window copies the images; these only wrap the decoded pixels for the call.
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    std::vector<const Fl_RGB_Image*> pointers;
    for (size_t i = 0; i < pixels.size(); ++i) {
        images.push_back(std::make_unique<Fl_RGB_Image>(pixels[i].data(), sizes[i], sizes[i], 4));
        pointers.push_back(images.back().get());
    }
    window.icons(pointers.data(), static_cast<int>(pointers.size()));
}
