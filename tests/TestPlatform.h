// What the tests do differently on Linux and on Windows, in one place: temporary folders and files,
// environment variables, FIFOs, a limit on file size, child runs of the test program, an alarm and peak
// memory. A test that cannot apply on one of them asks here and skips with its reason.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>   // FLTK's headers bring it into the tests on Windows anyway
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#else
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// True in the Windows build (run under Wine here).
#ifdef _WIN32
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

// A new empty folder in the system's temporary folder, named <prefix>-<number>, with '/' between the
// parts of its path on both systems; "" when none could be made.
inline std::string makeTempFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return "";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder = base / (prefix + "-" + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(folder, error))
            return std::filesystem::canonical(folder, error).generic_string();
    }
    return "";
}

// A new temporary file open for reading and writing in binary, removed when it is closed; nullptr when
// none could be made. On Windows a unique name opened exclusively: under Wine, test processes run at
// once were seen reading each other's std::tmpfile bytes.
inline std::FILE* temporaryFile()
{
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::random_device seed;
    for (int attempt = 0; !error && attempt < 100; ++attempt) {
        const std::wstring name = (base / ("test-" + std::to_string(seed()) + ".tmp")).wstring();
        const int fd = _wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0)
            return _fdopen(fd, "w+b");
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}

// Sets an environment variable; nullptr unsets it.
inline void setVariable(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : "");   // "" removes it
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// Makes a FIFO at path; false where the system has none (Windows).
inline bool makeFifo(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return false;
#else
    return mkfifo(path.c_str(), 0644) == 0;
#endif
}

// While it lives, a write that makes a file of this process larger than `bytes` fails (EFBIG) instead of
// raising SIGXFSZ. `applied` is false where the system sets no such limit (Windows).
struct FileSizeLimit {
    bool applied = false;
#ifdef _WIN32
    explicit FileSizeLimit(long) {}
#else
    rlimit kept{};
    void (*keptHandler)(int) = SIG_DFL;
    explicit FileSizeLimit(long bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &kept) != 0)
            return;
        rlimit small = kept;
        small.rlim_cur = bytes;
        keptHandler = std::signal(SIGXFSZ, SIG_IGN);
        applied = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, keptHandler);
    }
#endif
};

// The library's own definition of a function that the test program defines too, to stand in for it:
// the next one after the program's (Linux), or the one `windowsLibrary` exports (Windows).
inline void* libraryDefinitionOf(const char* name, const char* windowsLibrary)
{
#ifdef _WIN32
    const HMODULE library = LoadLibraryA(windowsLibrary);
    return library ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
#else
    (void)windowsLibrary;
    return dlsym(RTLD_NEXT, name);
#endif
}

// Runs this test program once more in a child process with only the tests `filter` names and the
// environment variable `name` set to `value`, and waits for it: true when it ran and exited with 0,
// `status` the wait status. Where the test program cannot start itself so (Windows), `ran` is false.
constexpr bool canRunTestsInAChild = !onWindows;
struct ChildRun {
    bool ran = false;
    bool succeeded = false;
    int status = 0;
};
inline ChildRun runTestsInAChild(const std::string& filter, const char* name, const std::string& value)
{
    ChildRun run;
#ifndef _WIN32
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        setenv(name, value.c_str(), 1);
        execl("/proc/self/exe", "unit_tests", filter.c_str(), static_cast<char*>(nullptr));
        std::_Exit(4);
    }
    run.ran = waitpid(pid, &run.status, 0) == pid;
    run.succeeded = run.ran && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
#else
    (void)filter, (void)name, (void)value;
#endif
    return run;
}

// Ends the process after `seconds` (SIGALRM), so that a test that hangs cannot hold up the test run; 0
// cancels it. Nothing where there is no such alarm (Windows).
inline void endAfter(unsigned seconds)
{
#ifdef _WIN32
    (void)seconds;
#else
    alarm(seconds);
#endif
}

// Peak resident memory from its construction on (Linux: the kernel's high-water mark, reset to the
// current size). `measured` is false where the system gives no resettable peak (Windows).
class PeakMemory {
public:
#ifdef _WIN32
    static constexpr const char* unmeasured = "the system resets no peak of resident memory";
    bool measured = false;
    long growthKb() const { return 0; }
#else
    static constexpr const char* unmeasured = "no /proc/self/clear_refs";
    PeakMemory()
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.close();
        measured = reset.good() && field("VmHWM:") > 0;
        startKb = field("VmRSS:");
    }
    bool measured = false;
    long growthKb() const { return field("VmHWM:") - startKb; }

private:
    long startKb = 0;
    static long field(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.compare(0, name.size(), name) == 0)
                return std::atol(line.c_str() + name.size());
        return 0;
    }
#endif
};

// A file's modification time in nanoseconds since 1970, as finely as the file system keeps it, and setting it:
// std::filesystem keeps whole seconds only under mingw-w64. False when the system refuses.
inline bool modificationTime(const std::string& path, long long& nanoseconds)
{
#ifdef _WIN32
    const std::wstring wide = std::filesystem::u8path(path).wstring();
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILETIME written;
    const bool read = file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, nullptr, &written);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // 100 ns steps since 1601; 11644473600 s later comes 1970, where the nanoseconds count from.
    const long long ticks = static_cast<long long>((static_cast<unsigned long long>(written.dwHighDateTime) << 32) |
                                                   written.dwLowDateTime);
    nanoseconds = (ticks - 116444736000000000LL) * 100;
    return read;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    nanoseconds = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
#endif
}

inline bool setModificationTime(const std::string& path, long long nanoseconds)
{
#ifdef _WIN32
    const std::wstring wide = std::filesystem::u8path(path).wstring();
    const HANDLE file = CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const unsigned long long ticks = static_cast<unsigned long long>(nanoseconds / 100 + 116444736000000000LL);
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(ticks);
    written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    const bool set = SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return set;
#else
    const timespec times[2] = {{nanoseconds / 1000000000, nanoseconds % 1000000000},
                               {nanoseconds / 1000000000, nanoseconds % 1000000000}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
}
