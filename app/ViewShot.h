// Saving the 3-D view as a PNG image (the F12 and Print keys), into the user's Pictures directory.
#pragma once
#include <ctime>
#include <string>

// Where an image taken at `now` goes: directory/quorvex-YYYYMMDD-HHMMSS.png in local time, or, when that
// file exists already, the first free quorvex-YYYYMMDD-HHMMSS-N.png (N from 2).
std::string freeViewShotPath(const std::string& directory, std::time_t now);

// The Pictures directory that the text of a user-dirs.dirs file names in its XDG_PICTURES_DIR line
// (the last one that is in the file's format: "$HOME/..." or an absolute path, in double quotes), with
// $HOME read from `home`. Empty when there is none, or when it is the home directory itself, which is how
// xdg-user-dirs turns a directory off.
std::string picturesDirectoryFromUserDirs(const std::string& text, const std::string& home);

// The directory for saved views: $XDG_PICTURES_DIR when set and not empty; otherwise the Pictures
// directory of $XDG_CONFIG_HOME/user-dirs.dirs ($HOME/.config when that is unset or not absolute);
// otherwise the working directory.
std::string viewShotDirectory();

// Reads the current GL context's back buffer (width x height pixels from the lower left) and writes it
// as an 8-bit RGB PNG into viewShotDirectory(), then prints "view saved to PATH" on standard output;
// on failure prints "Couldn't save the view to PATH: REASON". Call it after a frame, before the swap.
bool saveViewShot(int width, int height);

enum class PngWrite { written, nameTaken, failed };

// Writes RGB pixels (rows bottom row first, as OpenGL reads them) as an 8-bit RGB PNG file at `path`:
// first under a temporary name in the same directory, then renamed to `path` unless a file of that name
// exists (nameTaken: nothing is replaced). Whatever fails, no partial file is left behind; `reason` says
// what failed.
PngWrite writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                     std::string& reason);
