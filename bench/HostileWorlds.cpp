// Hostile images. Each world runs in a process of its own, from a copy of the data directory with one
// image replaced, since an image that loaded once stays cached for the run. The parent reads the child's
// frame times from a pipe and stops it at a time limit, so that a world that never draws a frame is
// reported, not waited for.
#include "bench/HostileWorlds.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "bench/CallgrindMarks.h"
#include "bench/Statistics.h"
#include "bench/TownFrames.h"
#include "resources/SearchPaths.h"
#include "town/TownLayout.h"
#include "tools/test/hostile/HostilePictures.h"
#include "world/KelObject.h"

namespace {

struct HostileWorld {
    const char* label;
    const char* file;        // the town's image it replaces; none for the intact town
    std::string bytes;
    bool memoryRun = false;  // the decoder refuses it part-way: kept in place for the memory run
};

const HostileWorld intactTown = {"intact town", nullptr, ""};

std::vector<HostileWorld> hostileWorlds()
{
    return {
        {"RGBA PNG 2048x2048", "brick006.png", flatPng(2048, 2048, 8, 6)},
        {"16-bit PNG 8192x8192, bad Adler-32", "brick006.png", flatPng(8192, 8192, 16, 6, true)},
        {"JPEG 8192x8192 3000 scans, last damaged", "roof1.jpg", manyScanJpeg(8192, 3000, true)},
        {"JPEG 8192x8192 3000 scans, intact", "roof1.jpg", manyScanJpeg(8192, 3000, false)},
        {"PNG 512x8192, 256-byte window", "brick006.png", narrowWindowPng(512, 8192), true},
    };
}

// A scratch data directory: the repository's shaders and images linked, the world's image written in.
std::string dataDirectoryFor(const HostileWorld& world)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/town_bench.XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    const fs::path root = fs::current_path(), directory = pattern;
    fs::create_directories(directory / "Textures/Textures");
    fs::create_directory_symlink(root / "Shaders", directory / "Shaders");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Textures/Textures")) {
        const fs::path target = directory / "Textures/Textures" / entry.path().filename();
        if (world.file && entry.path().filename() == world.file)
            std::ofstream(target, std::ios::binary).write(world.bytes.data(), world.bytes.size());
        else
            fs::create_symlink(entry.path(), target);
    }
    return directory;
}

// Frames drawn by a hostile world before its measured ones, after the first.
const int kUnmeasuredFrames = 2;

struct WorldRun {
    std::vector<double> frameMs, unmeasuredMs;
    double firstFrameMs = -1;           // from start to the first frame finished; -1: none
    std::map<int, long> rssKiB;         // resident memory by seconds since the first frame
    bool finished = false;              // the child measured all it was asked to in time
};

// Reads one report line of the child into run.
void takeReportLine(const std::string& line, WorldRun& run)
{
    char word[16] = "";
    double value = 0;
    long kib = 0;
    int seconds = 0;
    const int fields = sscanf(line.c_str(), "%15s %lf", word, &value);
    if (sscanf(line.c_str(), "rss %d %ld", &seconds, &kib) == 2)
        run.rssKiB[seconds] = kib;
    else if (fields == 2 && strcmp(word, "frame") == 0)
        run.frameMs.push_back(value);
    else if (fields == 2 && strcmp(word, "unmeasured") == 0)
        run.unmeasuredMs.push_back(value);
    else if (line == "done")
        run.finished = true;
}

// Starts this program in `directory` with `arguments`, reads its report lines until it ends or
// `limitSeconds` pass, then stops it.
WorldRun runChild(const std::string& directory, const std::vector<std::string>& arguments, double limitSeconds)
{
    WorldRun run;
    int channel[2];
    if (pipe(channel) != 0)
        return run;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return run;
    self[length] = '\0';
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], 3);   // the report; the program's own lines go to /dev/null
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        close(channel[0]);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv{self};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(channel[1]);
    const auto start = BenchClock::now();
    std::string pending;
    for (;;) {
        const double left = limitSeconds * 1000 - msSince(start);
        if (left <= 0)
            break;
        pollfd p{channel[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;   // the child ended
        pending.append(buffer, n);
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line == "first")
                run.firstFrameMs = msSince(start);
            else
                takeReportLine(line, run);
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(channel[0]);
    return run;
}

// A world's run in its own data directory, which is removed after.
WorldRun runWorldProcess(const HostileWorld& world, int frames, int memorySeconds, double limitSeconds)
{
    const std::string directory = dataDirectoryFor(world);
    WorldRun run = runChild(directory, {"--world", world.label, std::to_string(frames), std::to_string(memorySeconds)},
                            limitSeconds);
    std::filesystem::remove_all(directory);
    return run;
}

// One row of the table: the world's measured frames against the intact town's median.
void printWorldRow(const HostileWorld& world, const WorldRun& run, double limitSeconds, double intactMedian)
{
    printf("  %-42s ", world.label);
    if (world.file)
        printf("(%s, %zu bytes) ", world.file, world.bytes.size());
    if (run.firstFrameMs < 0) {
        printf("no frame in %.0f s\n", limitSeconds);
        return;
    }
    if (run.frameMs.empty()) {
        printf("first frame after %.0f ms", run.firstFrameMs);
        if (!run.unmeasuredMs.empty())
            printf(", then %zu unmeasured of median %.0f ms", run.unmeasuredMs.size(),
                   summarize(run.unmeasuredMs).median);
        printf(", no measured frame within %.0f s\n", limitSeconds);
        return;
    }
    const Summary m = summarize(run.frameMs);
    printf("median %8.3f ms  p90 %8.3f  (%zu frame%s%s)  ratio to intact %.2f\n", m.median, m.p90,
           run.frameMs.size(), run.frameMs.size() == 1 ? "" : "s", run.finished ? "" : ", cut at the time limit",
           intactMedian > 0 ? m.median / intactMedian : 0.0);
}

} // namespace

void measureHostileWorlds(int frames, double limitSeconds, int memorySeconds)
{
    printf("\nhostile pictures: each world in its own process, %d frames after the first and %d unmeasured, at "
           "most %.0f s from start\n", frames, kUnmeasuredFrames, limitSeconds);
    CALLGRIND_STOP_INSTRUMENTATION;   // the images' compression is not a world's cost
    const std::vector<HostileWorld> worlds = hostileWorlds();
    WorldRun intact = runWorldProcess(intactTown, frames, 0, limitSeconds);
    std::vector<WorldRun> runs;
    for (const HostileWorld& world : worlds)
        runs.push_back(runWorldProcess(world, frames, 0, limitSeconds));
    const WorldRun intactAgain = runWorldProcess(intactTown, frames, 0, limitSeconds);

    intact.frameMs.insert(intact.frameMs.end(), intactAgain.frameMs.begin(), intactAgain.frameMs.end());
    intact.unmeasuredMs.clear();
    intact.finished = true;
    const double intactMedian = intact.frameMs.empty() ? 0 : summarize(intact.frameMs).median;
    printWorldRow(intactTown, intact, limitSeconds, intactMedian);
    for (size_t i = 0; i < worlds.size(); ++i)
        printWorldRow(worlds[i], runs[i], limitSeconds, intactMedian);
    printf("  goal: every hostile world at most 1.1 x the intact town (medians)\n");

    if (memorySeconds <= 0)
        return;
    for (const HostileWorld& world : worlds) {
        if (!world.memoryRun)
            continue;
        const WorldRun run = runWorldProcess(world, 0, memorySeconds, memorySeconds + limitSeconds);
        printf("\nresident memory with the %s in place (%zu frames drawn):", world.label, run.frameMs.size());
        const auto at10 = run.rssKiB.find(10), atEnd = run.rssKiB.find(memorySeconds);
        if (at10 == run.rssKiB.end() || atEnd == run.rssKiB.end()) {
            printf(" the run did not reach %d s of frames within %.0f s\n", memorySeconds, memorySeconds + limitSeconds);
        } else {
            printf(" %.1f MiB at 10 s, %.1f MiB at %d s, growth %.1f MiB   goal: at most 2 MiB\n", at10->second / 1024.0,
                   atEnd->second / 1024.0, memorySeconds, (atEnd->second - at10->second) / 1024.0);
        }
    }
}

int runWorld(const std::string& label, int frames, int memorySeconds)
{
    texturePaths = defaultTexturePaths;
    shaderPaths = defaultShaderPaths;
    KelObject* flyCamera = buildTown();
    MainWindow mainWindow;
    TownViewWidget* view = showTown(mainWindow, flyCamera);
    while (lastFrameClock == 0)
        Fl::wait(0);
    dprintf(3, "first\n");
    FrameRunner runner{view, {}};
    if (memorySeconds > 0) {
        const auto start = BenchClock::now();
        bool reported10 = false;
        while (msSince(start) < memorySeconds * 1000.0) {
            if (!reported10 && msSince(start) >= 10000) {
                dprintf(3, "rss 10 %ld\n", statusKiB("VmRSS:"));
                reported10 = true;
            }
            dprintf(3, "frame %.3f\n", runner.frame());
        }
        dprintf(3, "rss %d %ld\n", memorySeconds, statusKiB("VmRSS:"));
    } else {
        for (int i = 0; i < kUnmeasuredFrames; ++i)
            dprintf(3, "unmeasured %.3f\n", runner.frame());
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < frames; ++i)
            dprintf(3, "frame %.3f\n", runner.frame());
        // The label carries its own frame count: bench/callgrind_worlds.sh divides by it. (Named: the
        // request reads the text after a temporary's end of life.)
        const std::string dumpLabel = label + " (" + std::to_string(frames) + " frames)";
        CALLGRIND_DUMP_STATS_AT(dumpLabel.c_str());
    }
    dprintf(3, "done\n");
    mainWindow.window->hide();
    return 0;
}
