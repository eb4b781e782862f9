// What differs between Linux and Windows, behind one small interface: the build compiles either
// world/PlatformPosix.cpp or world/PlatformWindows.cpp. Every path is UTF-8 text on both.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

// Makes the standard streams safe to print to; call it first, before anything opens a file or a
// connection. Linux: a closed descriptor 0, 1 or 2 is opened on /dev/null, so that no later file or
// socket (the X connection) takes its number and receives what the program prints. Windows: a program
// started from a console prints into it. Standard output is then line-buffered where the C library can
// do it, and unbuffered under Microsoft's C runtime, whose _IOLBF buffers fully.
void prepareStandardStreams();

// Prepares the fonts the toolkit draws with (Linux: fontconfig, which FLTK's Xft fonts use without
// initialising it); nothing to do on Windows.
void prepareFonts();

// The folder holding the running program, "" when it cannot be told.
std::string programFolder();

// The folder an installed program's data folders (Shaders, Textures) lie in: <programFolder>/../share/quorvex
// on Linux, the program's own folder on Windows (the zip and the installer put them beside the exe).
std::string installedDataFolder(const std::string& programFolder);

// The Pictures folder the system keeps for the user: Windows' known folder. "" where the system keeps
// none of its own (Linux, whose desktops name it in the XDG user directories).
std::string knownPicturesFolder();

// Local time of a calendar time.
std::tm localTime(std::time_t time);

// This process's id, and whether a process of that id is running now.
long processId();
bool processRunning(long id);

// Creates a file that does not exist yet, opened for binary writing and not inherited by child
// processes; nullptr and `error` set when it exists (errc::file_exists) or cannot be created.
std::FILE* createNewFile(const std::string& path, std::error_code& error);

// Writes a file's data through to the disk; the error when that fails.
std::error_code syncToDisk(std::FILE* file);

// Gives file `from` the name `to` unless a file of that name exists (then errc::file_exists and nothing
// changes); the check and the rename are one step where the file system allows it.
std::error_code renameNoReplace(const std::string& from, const std::string& to);

// What the system tells of an open file: while all of it stays the same, the file is taken to hold
// what it held. Linux: device, inode, size, modification time in nanoseconds; Windows: volume serial,
// file index, size, last-write time in 100 ns units (as fine as the file system keeps it).
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    int64_t modified = 0;

    bool operator==(const FileIdentity& other) const
    {
        return volume == other.volume && index == other.index && size == other.size && modified == other.modified;
    }
};

// The identity of an open file; false when the system cannot tell it.
bool fileIdentityOf(std::FILE* file, FileIdentity& identity);
