// Writers for the four texture file formats: PNG and JPEG through libpng and libjpeg, TGA and BMP
// by hand. Each returns false (after a message on standard error) when the file cannot be written.
#pragma once

#include "Canvas.h"

#include <string>

// 8-bit RGB, no alpha channel (the program's PNG reader refuses alpha).
bool writePNG(const std::string& path, const Canvas& image);
// 3-component baseline JPEG at the given quality (0..100).
bool writeJPEG(const std::string& path, const Canvas& image, int quality);
// 24-bit uncompressed Windows bitmap.
bool writeBMP(const std::string& path, const Canvas& image);
// 32-bit true colour with 8 alpha bits, bottom-left origin; type 10 (run-length) or type 2 (raw).
bool writeTGA(const std::string& path, const Canvas& image, bool runLength);
