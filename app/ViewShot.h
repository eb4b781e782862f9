// Saving the 3-D view as a PNG image (the F12 and Print keys).
#pragma once
#include <ctime>
#include <string>

// Where a screenshot taken at `now` goes: folder/quorvex-YYYYMMDD-HHMMSS.png in local time, or, when that
// file exists already, the first free quorvex-YYYYMMDD-HHMMSS-N.png (N from 2).
std::string freeViewShotPath(const std::string& folder, std::time_t now);

// The folder for pictures: $XDG_PICTURES_DIR when set and not empty, otherwise the working folder.
std::string viewShotFolder();

// Reads the current GL context's back buffer (width x height pixels from the lower left) and writes it
// as an 8-bit RGB PNG into viewShotFolder(), then prints "view saved to PATH" on standard output;
// on failure prints "Couldn't save the view to PATH: REASON". Call it after a frame, before the swap.
bool saveViewShot(int width, int height);

// Writes RGB pixels (rows bottom row first, as OpenGL reads them) as an 8-bit RGB PNG file.
// Returns false and sets reason when the file cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                 std::string& reason);
