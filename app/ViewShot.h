// Saving the 3-D view as a PNG image (the F12 and Print keys), into the user's Pictures directory.
#pragma once
#include <ctime>
#include <string>
#include <system_error>

// Where an image taken at `now` goes: directory/quorvex-YYYYMMDD-HHMMSS.png in local time, or, when that
// file exists already, the first free quorvex-YYYYMMDD-HHMMSS-N.png (N from 2 to 1000). "" with `error`
// set when the directory cannot be examined, or errc::file_exists when every one of those names is taken.
std::string freeViewShotPath(const std::string& directory, std::time_t now, std::error_code& error);

// False for text that cannot be a directory name the user chose: empty, or holding a control character
// (a NUL byte, a newline), which a damaged setting leaves.
bool isDirectoryName(const std::string& value);

// The Pictures directory that the text of a user-dirs.dirs file names in its XDG_PICTURES_DIR line
// (the last one that is in the file's format: "$HOME/..." or an absolute path, in double quotes), with
// $HOME read from `home`. Empty when there is none, or when it is the home directory itself, which is how
// xdg-user-dirs turns a directory off.
std::string picturesDirectoryFromUserDirs(const std::string& text, const std::string& home);

// The directory for saved views: the system's own Pictures folder where it keeps one (Windows);
// otherwise $XDG_PICTURES_DIR when set to a directory name; otherwise the Pictures directory of
// $XDG_CONFIG_HOME/user-dirs.dirs ($HOME/.config when that is unset or not absolute); otherwise the
// working directory.
std::string viewShotDirectory();

// Writes RGB pixels (bottom row first) as an 8-bit RGB PNG into viewShotDirectory() under a free name,
// then prints "view saved to PATH" on standard output; on any failure prints one line, "Couldn't save the
// view to PATH: REASON" (the directory when no free name could be found), and returns false. Nothing is
// thrown. Temporary files that earlier runs left there (see isTemporaryName) are removed first.
bool saveViewPicture(int width, int height, const unsigned char* bottomUpRgb);

// Reads the current GL context's back buffer (width x height pixels from the lower left) and saves it
// with saveViewPicture. Call it after a frame, before the swap.
bool saveViewShot(int width, int height);

// True for the name writeRgbPng gives its temporary files, .quorvex-PID-N.part, with the PID it holds.
bool isTemporaryName(const std::string& name, long& processId);

// Removes from `directory` the temporary files of saves that can no longer finish: those whose process
// is not running, or that are over ten minutes old (a process id given out again). Others stay.
void removeStaleTemporaries(const std::string& directory);

enum class PngWrite { written, nameTaken, failed };

// Writes RGB pixels (rows bottom row first, as OpenGL reads them) as an 8-bit RGB PNG file at `path`:
// first under a temporary name in the same directory, then renamed to `path` unless a file of that name
// exists (nameTaken: nothing is replaced). Whatever fails, no partial file is left behind; `reason` says
// what failed.
PngWrite writeRgbPng(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                     std::string& reason);
