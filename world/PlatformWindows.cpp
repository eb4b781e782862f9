// The platform interface on Windows. The only file that includes windows.h: its macros (near, far,
// LoadImage, min, max) would take names the rest of the program uses. Windows is asked in UTF-16 and
// answers are handed on as UTF-8.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include "world/Platform.h"

namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(length > 0 ? length : 0, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::string utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

bool hasHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void prepareStandardStreams()
{
    // A GUI-subsystem program has no standard handles unless redirected; started from a console, it
    // prints into that one. Started from the Start menu there is none, and no window is opened.
    if ((!hasHandle(STD_OUTPUT_HANDLE) || !hasHandle(STD_ERROR_HANDLE)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!hasHandle(STD_OUTPUT_HANDLE) || _fileno(stdout) < 0)
            std::freopen("CONOUT$", "w", stdout);
        if (!hasHandle(STD_ERROR_HANDLE) || _fileno(stderr) < 0)
            std::freopen("CONOUT$", "w", stderr);
    }
    // The Microsoft C runtime has no line buffering (_IOLBF buffers fully, and a size of 0 is an invalid
    // parameter): unbuffered, every line is out as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void prepareFonts() {}

std::string programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768)   // the longest path Windows has
            return "";
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return "";
    return utf8(path.data(), static_cast<int>(slash));
}

std::string installedDataFolder(const std::string& programFolder)
{
    return programFolder;
}

std::string knownPicturesFolder()
{
    PWSTR folder = nullptr;
    std::string result;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK && folder)
        result = utf8(folder, static_cast<int>(wcslen(folder)));
    CoTaskMemFree(folder);
    return result;
}

std::tm localTime(std::time_t time)
{
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

long processId()
{
    return static_cast<long>(GetCurrentProcessId());
}

bool processRunning(long id)
{
    if (id <= 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;   // it runs, under another user
    DWORD status = 0;
    const bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::FILE* createNewFile(const std::string& path, std::error_code& error)
{
    const int descriptor = _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                  _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        error.assign(errno, std::generic_category());
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (!file) {
        error.assign(errno, std::generic_category());
        _close(descriptor);
        _wunlink(wide(path).c_str());
        return nullptr;
    }
    error.clear();
    return file;
}

std::error_code syncToDisk(std::FILE* file)
{
    if (_commit(_fileno(file)) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code renameNoReplace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    return {static_cast<int>(error), std::system_category()};
}

bool fileIdentityOf(std::FILE* file, FileIdentity& identity)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
        return false;
    identity.volume = information.dwVolumeSerialNumber;
    identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    identity.size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    identity.modified = static_cast<int64_t>((static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                                             information.ftLastWriteTime.dwLowDateTime);
    return true;
}
