// The platform interface on Linux (and other POSIX systems with /proc and renameat2).
#include "world/Platform.h"
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

void prepareStandardStreams()
{
    // open takes the lowest free number, which is the closed one: the lower ones are open by then.
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    // Line by line, so that a run ended by SIGTERM or SIGINT has written everything it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

void prepareFonts()
{
    // Initialised here first, fontconfig 2.17 and later stay quiet instead of warning at every start.
    // A failure costs nothing: fontconfig then initialises itself on first use.
    FcInit();
}

std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string installedDataFolder(const std::string& programFolder)
{
    return programFolder + "/../share/quorvex";
}

std::string knownPicturesFolder()
{
    return "";
}

std::tm localTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

long processId()
{
    return getpid();
}

bool processRunning(long id)
{
    // EPERM: it runs, under another user.
    return id > 0 && id <= INT32_MAX && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

std::FILE* createNewFile(const std::string& path, std::error_code& error)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error.assign(errno, std::generic_category());
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        error.assign(errno, std::generic_category());
        close(descriptor);
        unlink(path.c_str());
        return nullptr;
    }
    error.clear();
    return file;
}

std::error_code syncToDisk(std::FILE* file)
{
    if (fsync(fileno(file)) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code renameNoReplace(const std::string& from, const std::string& to)
{
    // RENAME_NOREPLACE makes the check and the rename one step; a file system without it gets a hard
    // link, which fails the same way.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return {errno, std::generic_category()};
    if (link(from.c_str(), to.c_str()) != 0)
        return {errno, std::generic_category()};
    unlink(from.c_str());
    return {};
}

bool fileIdentityOf(std::FILE* file, FileIdentity& identity)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return false;
    identity.volume = status.st_dev;
    identity.index = status.st_ino;
    identity.size = static_cast<uint64_t>(status.st_size);
    identity.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}
