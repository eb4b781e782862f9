// Hands the icon images to FLTK, which sets them on the window when it shows.
#include "app/WindowIcon.h"
#include <memory>
#include <vector>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

void setWindowIcon(Fl_Window& window)
{
    // The window copies the images; these only wrap the built-in pixels for the call.
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    std::vector<const Fl_RGB_Image*> pointers;
    for (int i = 0; i < windowIconPictureCount; ++i) {
        const WindowIconPicture& picture = windowIconPictures[i];
        images.push_back(std::make_unique<Fl_RGB_Image>(picture.rgba, picture.size, picture.size, 4));
        pointers.push_back(images.back().get());
    }
    window.icons(pointers.data(), windowIconPictureCount);
}
