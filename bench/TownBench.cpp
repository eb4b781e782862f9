// Frame-time benchmark: the complete town against an empty world (sky and ground only) and against a floor
// (the town with every shader pair replaced by a pass-through pair) in one process, each top-level object's
// share of the town frame, time to the first frame with its split, and peak resident memory. Then the town
// with a hostile picture in place of one of its own, each in a process of its own, against the intact town.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(label)
#endif
#include "app/FrameState.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "resources/ShaderLoader.h"
#include "resources/SearchPaths.h"
#include "town/Buildings.h"
#include "town/ClownCar.h"
#include "town/HeightMapTest.h"
#include "town/Houses.h"
#include "town/MrGorilla.h"
#include "town/ParticleSystem.h"
#include "town/TownLayout.h"
#include "town/Trees.h"
#include "tools/test/hostile/HostilePictures.h"
#include "world/Clock.h"
#include "world/GL.h"
#include "world/KelObject.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double msSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

struct Summary {
    double median, p10, p90, min, max, mean;
};

Summary summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)]; };
    double sum = 0;
    for (double x : v)
        sum += x;
    return {at(0.5), at(0.1), at(0.9), v.front(), v.back(), sum / v.size()};
}

void printSummary(const char* label, const std::vector<double>& samples)
{
    const Summary s = summarize(samples);
    printf("%-26s median %7.3f ms  p10 %7.3f  p90 %7.3f  min %7.3f  max %7.3f  mean %7.3f  (%zu frames)\n", label,
           s.median, s.p10, s.p90, s.min, s.max, s.mean, samples.size());
}

// The C++ name behind a mangled symbol; the symbol itself when it does not demangle.
std::string demangled(const char* symbol)
{
    int status = 0;
    char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : symbol;
    free(text);
    return result;
}

std::string className(const KelObject* o) { return demangled(typeid(*o).name()); }

// Milliseconds from the kernel's record of this process's start (10 ms ticks) to now; -1 if unreadable.
double msSinceKernelStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Field 22 (starttime) counts from field 3, the first after the command name in parentheses.
    const char* p = text.c_str() + close + 2;
    unsigned long long startTicks = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22)
            startTicks = strtoull(p, nullptr, 10);
        p = strchr(p, ' ');
        if (!p)
            return -1;
        ++p;
    }
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double startMs = 1000.0 * startTicks / sysconf(_SC_CLK_TCK);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, strlen(key), key) == 0)
            return atol(line.c_str() + strlen(key) + 1);
    return -1;
}

// Stands alone in the world during the measuring pass and walks the real list the way the two drawing
// passes do (same matrices, same order, texture unbound after each object), timing each top-level object.
class ProbeObject : public KelObject {
public:
    const std::vector<KelObject*>* town = nullptr;
    std::vector<double> drawMs, lateMs;
    int frames = 0;

    explicit ProbeObject(int* counter) : KelObject("probe", counter) {}

    void draw(FrameState& fs) override { measure<&KelObject::draw, drawObjects>(fs, drawMs); }
    void drawLate(FrameState& fs) override
    {
        measure<&KelObject::drawLate, drawObjectsLate>(fs, lateMs);
        ++frames;
    }

private:
    template <void (KelObject::*Pass)(FrameState&), void (*Children)(const std::vector<KelObject*>&, FrameState&)>
    void measure(FrameState& fs, std::vector<double>& totals)
    {
        totals.resize(town->size(), 0.0);
        for (size_t i = 0; i < town->size(); ++i) {
            KelObject* o = (*town)[i];
            if (o == fs.camera)
                continue;
            glFinish();
            const auto start = BenchClock::now();
            glPushMatrix();
                glMultMatrixf(o->transform);
                (o->*Pass)(fs);
                glBindTexture(GL_TEXTURE_2D, 0);
                if (!o->children.empty())
                    Children(o->children, fs);
            glPopMatrix();
            glFinish();
            totals[i] += msSince(start);
        }
    }
};

struct Bench {
    TownViewWidget* view;
    std::vector<double> tickMs;

    // One frame as the program makes it: idle tick, then the toolkit's redraw (draw and buffer swap), finished.
    double frame()
    {
        const auto start = BenchClock::now();
        TownViewWidget::idleTick(view);
        tickMs.push_back(msSince(start));
        Fl::flush();
        view->make_current();
        glFinish();
        return msSince(start);
    }
};

// Every program handle of the town, with the pair each one is built from.
struct ProgramHandle {
    unsigned int* handle;
    const char* pair;
};
const ProgramHandle programHandles[] = {
    {&timeShiftProgram, "TimeShifted"}, {&Bunker::program, "TimeShifted"},  {&ClownCar::program, "TimeShifted"},
    {&Store::program, "ProcBump"},      {&HeightMapTest::bumpProgram, "ProcBump"},
    {&BillTree::program, "BillTrans"},  {&MrGorilla::program, "BillTrans"}, {&ParticleSystem::program, "TranspTexture"},
};

// The programs a world draws with, one per entry of programHandles.
using ProgramSet = std::vector<unsigned int>;

ProgramSet currentPrograms()
{
    ProgramSet set;
    for (const ProgramHandle& p : programHandles)
        set.push_back(*p.handle);
    return set;
}

void installPrograms(const ProgramSet& set)
{
    for (size_t i = 0; i < set.size(); ++i)
        *programHandles[i].handle = set[i];
}

// The floor: for each user its own instance of the pass-through pair in bench/floor, which declares the
// same uniforms as the real pair and samples unit 0 once per fragment.
ProgramSet loadFloorPrograms()
{
    ProgramSet set;
    for (const ProgramHandle& p : programHandles) {
        const std::string vertex = std::string("bench/floor/") + p.pair + ".vert";
        const std::string fragment = std::string("bench/floor/") + p.pair + ".frag";
        const char* error = nullptr;
        set.push_back(loadShaderProgram(vertex.c_str(), fragment.c_str(), error));
        if (set.back() == 0)
            fprintf(stderr, "town_bench: floor pair %s failed: %s\n", p.pair, error ? error : "");
    }
    return set;
}

struct World {
    const char* label;
    std::vector<KelObject*> list;
    ProgramSet programs;
    std::vector<double> frameMs, tickMs;
};

// Alternates blocks of frames between the worlds so that a change in the machine's load hits all alike.
// Under callgrind every block's counts are dumped under its world's label (bench/callgrind_worlds.sh).
__attribute__((noinline)) void measureWorlds(Bench& bench, std::vector<World>& worlds, int frames)
{
    const int block = std::min(50, frames);
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("before measuring");
    while (static_cast<int>(worlds[0].frameMs.size()) < frames) {
        for (World& world : worlds) {
            theWorld = world.list;
            installPrograms(world.programs);
            bench.tickMs.clear();
            for (int i = 0; i < block; ++i)
                world.frameMs.push_back(bench.frame());
            world.tickMs.insert(world.tickMs.end(), bench.tickMs.begin(), bench.tickMs.end());
            CALLGRIND_DUMP_STATS_AT(world.label);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// First-frame split. The benchmark is linked with --wrap for the loading steps (bench/CMakeLists.txt),
// so every texture read, mipmap build, program build and display-list compile passes through here
// and is timed where it happens, without any change to the program's own code.

namespace {

enum class StepKind { TextureRead, Mipmaps, Program, DisplayList };
struct StartupStep {
    StepKind kind;
    std::string what;
    uint32_t at;   // msClock() when the step began
    double ms;
};
std::vector<StartupStep> startupSteps;
bool timingStartup = true;

// The demangled function that called the wrapped one, e.g. "PrettyTrees::draw(FrameState&)".
std::string callerName(void* address)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_sname)
        return "?";
    return demangled(info.dli_sname);
}

template <typename Step>
auto timed(StepKind kind, std::string what, Step step)
{
    const uint32_t at = msClock();
    const auto start = BenchClock::now();
    auto result = step();
    if (timingStartup)
        startupSteps.push_back({kind, std::move(what), at, msSince(start)});
    return result;
}

std::string lastImageRead;   // the mipmaps that follow a read are built from its pixels
BenchClock::time_point listStart;
uint32_t listStartedAt = 0;
std::string listOwner;

} // namespace

extern "C" {
unsigned char* __real__Z9loadImagePKciRiS1_(const char* path, int type, int& width, int& height);
void __real__Z15loadProgramOnceRjRbPKcS2_S2_b(unsigned int& program, bool& loadTried, const char* vertexFile,
                                              const char* fragmentFile, const char* alertPrefix, bool appendError);
GLint __real_gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format,
                               GLenum type, const void* data);
void __real_glNewList(GLuint list, GLenum mode);
void __real_glEndList();

// loadImage(path, type, width, height): a failed attempt in an earlier search directory counts too.
unsigned char* __wrap__Z9loadImagePKciRiS1_(const char* path, int type, int& width, int& height)
{
    unsigned char* pixels = timed(StepKind::TextureRead, std::string("read ") + path,
                                  [&] { return __real__Z9loadImagePKciRiS1_(path, type, width, height); });
    if (pixels)
        lastImageRead = path;
    return pixels;
}

// loadProgramOnce: only the call that builds the program is recorded.
void __wrap__Z15loadProgramOnceRjRbPKcS2_S2_b(unsigned int& program, bool& loadTried, const char* vertexFile,
                                              const char* fragmentFile, const char* alertPrefix, bool appendError)
{
    if (program != 0 || loadTried) {
        __real__Z15loadProgramOnceRjRbPKcS2_S2_b(program, loadTried, vertexFile, fragmentFile, alertPrefix,
                                                 appendError);
        return;
    }
    const std::string what = std::string("compile+link ") + vertexFile + " + " + fragmentFile + " for " +
                             callerName(__builtin_return_address(0));
    timed(StepKind::Program, what, [&] {
        __real__Z15loadProgramOnceRjRbPKcS2_S2_b(program, loadTried, vertexFile, fragmentFile, alertPrefix,
                                                 appendError);
        return 0;
    });
}

GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format,
                               GLenum type, const void* data)
{
    return timed(StepKind::Mipmaps, "mipmaps " + std::to_string(width) + "x" + std::to_string(height) + " of " + lastImageRead, [&] {
        return __real_gluBuild2DMipmaps(target, components, width, height, format, type, data);
    });
}

void __wrap_glNewList(GLuint list, GLenum mode)
{
    listOwner = callerName(__builtin_return_address(0));
    listStartedAt = msClock();
    listStart = BenchClock::now();
    __real_glNewList(list, mode);
}

void __wrap_glEndList()
{
    __real_glEndList();
    if (timingStartup)
        startupSteps.push_back({StepKind::DisplayList, "display list of " + listOwner, listStartedAt, msSince(listStart)});
}
}

// ---------------------------------------------------------------------------------------------
// The software renderer (llvmpipe) makes machine code with LLVM for every shader and state it meets
// for the first time. The benchmark's symbols are exported, so defining two of LLVM's own entry points
// here puts the benchmark in front of them: it counts the code modules by the kind the driver names
// them after, and times the step that turns a module into machine code (or loads that code from the
// driver's disk cache). Building each module before that step is not included. Other drivers never
// call these, and the counts stay at zero.

namespace {

struct DriverCode {
    std::map<std::string, int> modules;   // by kind
    double codeMs = 0;
} driverCode;

// "fs158_variant0" -> "fragment", "setup_variant_3" -> "triangle set-up", "draw_llvm_vs_variant1" -> "vertex".
std::string moduleKind(const char* name)
{
    const std::string text = name ? name : "";
    if (text.rfind("fs", 0) == 0)
        return "fragment";
    if (text.rfind("setup", 0) == 0)
        return "triangle set-up";
    if (text.rfind("draw_llvm_vs", 0) == 0)
        return "vertex";
    return text.substr(0, text.find_first_of("0123456789"));
}

template <typename Function>
Function nextDefinition(const char* name)
{
    auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (!function) {
        fprintf(stderr, "town_bench: %s is called but not found after the benchmark\n", name);
        abort();
    }
    return function;
}

} // namespace

extern "C" {
void* LLVMModuleCreateWithNameInContext(const char* name, void* context)
{
    static auto real = nextDefinition<void* (*)(const char*, void*)>("LLVMModuleCreateWithNameInContext");
    if (timingStartup)
        ++driverCode.modules[moduleKind(name)];
    return real(name, context);
}

void* LLVMGetPointerToGlobal(void* engine, void* global)
{
    static auto real = nextDefinition<void* (*)(void*, void*)>("LLVMGetPointerToGlobal");
    if (!timingStartup)
        return real(engine, global);
    const auto start = BenchClock::now();
    void* result = real(engine, global);
    driverCode.codeMs += msSince(start);
    return result;
}
}

namespace {

// Prints the first frame's steps in order, then their sums by kind and what the rest of the frame took.
void printStartupSplit(uint32_t builtAt, uint32_t shownAt, uint32_t firstFrameAt)
{
    printf("\nfirst frame split (ms since process start when the step began, and its duration):\n");
    printf("  %6u  town built (objects only, no OpenGL)\n", builtAt);
    printf("  %6u  window shown: %u ms after the town was built\n", shownAt, shownAt - builtAt);
    double reading = 0, mipmaps = 0, programs = 0, lists = 0;
    for (const StartupStep& step : startupSteps) {
        printf("  %6u  %8.1f  %s\n", step.at, step.ms, step.what.c_str());
        switch (step.kind) {
        case StepKind::TextureRead: reading += step.ms; break;
        case StepKind::Mipmaps: mipmaps += step.ms; break;
        case StepKind::Program: programs += step.ms; break;
        case StepKind::DisplayList: lists += step.ms; break;
        }
    }
    const double frame = firstFrameAt - shownAt;
    printf("  %6u  first frame finished\n", firstFrameAt);
    printf("  from window shown to first frame finished %.0f ms: texture reads %.1f, mipmaps %.1f, programs %.1f, "
           "display lists %.1f, the rest (drawing, the driver's shader code made at first use, swap) %.1f\n",
           frame, reading, mipmaps, programs, lists, frame - reading - mipmaps - programs - lists);
    int modules = 0;
    std::string kinds;
    for (const auto& [kind, count] : driverCode.modules) {
        modules += count;
        kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    printf("  the driver's code modules made for the first frame: %d (%s); turning them into machine code (or "
           "loading it from the driver's cache) took %.1f ms of the above\n",
           modules, kinds.empty() ? "none: not an LLVM driver" : kinds.c_str(), driverCode.codeMs);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hostile pictures. Each world runs in a process of its own (this program started again with --world),
// from a copy of the data folder with one picture replaced, since a picture that loaded once stays
// cached for the run. The parent reads the child's frame times from a pipe and stops it at a time limit,
// so that a world that never draws a frame is reported, not waited for.

namespace {

struct HostileWorld {
    const char* label;
    const char* file;        // the town's picture it replaces; none for the intact town
    std::string bytes;
};

std::vector<HostileWorld> hostileWorlds()
{
    return {
        {"intact town", nullptr, ""},
        {"RGBA PNG 2048x2048", "brick006.png", flatPng(2048, 2048, 8, 6)},
        {"16-bit PNG 8192x8192, bad Adler-32", "brick006.png", flatPng(8192, 8192, 16, 6, true)},
        {"JPEG 8192x8192 3000 scans, last damaged", "roof1.jpg", manyScanJpeg(8192, 3000, true)},
        {"JPEG 8192x8192 3000 scans, intact", "roof1.jpg", manyScanJpeg(8192, 3000, false)},
        {"PNG 512x8192, 256-byte window", "brick006.png", narrowWindowPng(512, 8192)},
    };
}

// A scratch data folder: the repository's shaders and pictures linked, the world's picture written in.
std::string dataFolderFor(const HostileWorld& world)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/town_bench.XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    const fs::path root = fs::current_path(), folder = pattern;
    fs::create_directories(folder / "Textures/Textures");
    fs::create_directory_symlink(root / "Shaders", folder / "Shaders");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Textures/Textures")) {
        const fs::path target = folder / "Textures/Textures" / entry.path().filename();
        if (world.file && entry.path().filename() == world.file)
            std::ofstream(target, std::ios::binary).write(world.bytes.data(), world.bytes.size());
        else
            fs::create_symlink(entry.path(), target);
    }
    return folder;
}

// Frames drawn by a hostile world before its measured ones, after the first.
const int kUnmeasuredFrames = 2;

struct WorldRun {
    std::vector<double> frameMs, unmeasuredMs;
    double firstFrameMs = -1;           // from start to the first frame finished; -1: none
    std::map<int, long> rssKiB;         // resident memory by seconds since the first frame
    bool finished = false;              // the child measured all it was asked to in time
};

// Starts this program in `folder` with `arguments`, reads its report lines until it ends or
// `limitSeconds` pass, then stops it.
WorldRun runChild(const std::string& folder, const std::vector<std::string>& arguments, double limitSeconds)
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
        if (chdir(folder.c_str()) != 0)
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
            else if (strcmp(word, "first") == 0)
                run.firstFrameMs = msSince(start);
            else if (line == "done")
                run.finished = true;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(channel[0]);
    return run;
}

// Makes the window around the built town, looking through flyCamera, and shows it. Ticks are driven
// by the benchmark, one per frame: the toolkit must not run extra ones.
TownViewWidget* showTown(MainWindow& mainWindow, KelObject* flyCamera)
{
    mainWindow.makeWindow();
    TownViewWidget* view = mainWindow.townView;
    view->defaultCamera = flyCamera;
    Fl::remove_idle(TownViewWidget::idleTick, view);
    mainWindow.window->show();
    return view;
}

// The child's side (--world): the town from the working folder, `frames` frames after a few unmeasured
// ones, each reported on descriptor 3; with memorySeconds, frames on and on, resident memory at 10 s
// and at memorySeconds after the first frame.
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
    timingStartup = false;
    Bench bench{view, {}};
    if (memorySeconds > 0) {
        const auto start = BenchClock::now();
        bool reported10 = false;
        while (msSince(start) < memorySeconds * 1000.0) {
            if (!reported10 && msSince(start) >= 10000) {
                dprintf(3, "rss 10 %ld\n", statusKiB("VmRSS:"));
                reported10 = true;
            }
            dprintf(3, "frame %.3f\n", bench.frame());
        }
        dprintf(3, "rss %d %ld\n", memorySeconds, statusKiB("VmRSS:"));
    } else {
        for (int i = 0; i < kUnmeasuredFrames; ++i)
            dprintf(3, "unmeasured %.3f\n", bench.frame());
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < frames; ++i)
            dprintf(3, "frame %.3f\n", bench.frame());
        // The label carries its own frame count: bench/callgrind_worlds.sh divides by it. (Named: the
        // request reads the text after a temporary's end of life.)
        const std::string dumpLabel = label + " (" + std::to_string(frames) + " frames)";
        CALLGRIND_DUMP_STATS_AT(dumpLabel.c_str());
    }
    dprintf(3, "done\n");
    mainWindow.window->hide();
    return 0;
}

// The parent's side: every hostile world between two runs of the intact town, then the memory run.
void measureHostileWorlds(int frames, double limitSeconds, int memorySeconds)
{
    printf("\nhostile pictures: each world in its own process, %d frames after the first and %d unmeasured, at "
           "most %.0f s from start\n", frames, kUnmeasuredFrames, limitSeconds);
    CALLGRIND_STOP_INSTRUMENTATION;   // the pictures' compression is not a world's cost
    std::vector<HostileWorld> worlds = hostileWorlds();
    worlds.push_back(worlds.front());   // the intact town again at the end, for a change in load
    std::vector<std::string> folders;
    std::vector<WorldRun> runs;
    for (const HostileWorld& world : worlds) {
        folders.push_back(dataFolderFor(world));
        runs.push_back(runChild(folders.back(), {"--world", world.label, std::to_string(frames), "0"},
                                limitSeconds));
    }
    std::vector<double> intact = runs.front().frameMs;
    intact.insert(intact.end(), runs.back().frameMs.begin(), runs.back().frameMs.end());
    const double intactMedian = intact.empty() ? 0 : summarize(intact).median;
    for (size_t i = 0; i + 1 < worlds.size(); ++i) {
        const WorldRun& run = i == 0 ? WorldRun{intact, {}, runs[0].firstFrameMs, {}, true} : runs[i];
        printf("  %-42s ", worlds[i].label);
        if (worlds[i].file)
            printf("(%s, %zu bytes) ", worlds[i].file, worlds[i].bytes.size());
        if (run.firstFrameMs < 0) {
            printf("no frame in %.0f s\n", limitSeconds);
            continue;
        }
        if (run.frameMs.empty()) {
            printf("first frame after %.0f ms", run.firstFrameMs);
            if (!run.unmeasuredMs.empty())
                printf(", then %zu unmeasured of median %.0f ms", run.unmeasuredMs.size(),
                       summarize(run.unmeasuredMs).median);
            printf(", no measured frame within %.0f s\n", limitSeconds);
            continue;
        }
        const Summary m = summarize(run.frameMs);
        printf("median %8.3f ms  p90 %8.3f  (%zu frame%s%s)  ratio to intact %.2f\n", m.median, m.p90,
               run.frameMs.size(), run.frameMs.size() == 1 ? "" : "s", run.finished ? "" : ", cut at the time limit",
               intactMedian > 0 ? m.median / intactMedian : 0.0);
    }
    printf("  goal: every hostile world at most 1.1 x the intact town (medians)\n");

    if (memorySeconds > 0) {
        // The picture the decoder refuses part-way, in place for the whole run.
        const size_t leaking = worlds.size() - 2;
        const WorldRun run = runChild(folders[leaking], {"--world", worlds[leaking].label, "0",
                                                         std::to_string(memorySeconds)}, memorySeconds + limitSeconds);
        printf("\nresident memory with the %s in place (%zu frames drawn):", worlds[leaking].label, run.frameMs.size());
        const auto at10 = run.rssKiB.find(10), atEnd = run.rssKiB.find(memorySeconds);
        if (at10 == run.rssKiB.end() || atEnd == run.rssKiB.end()) {
            printf(" the run did not reach %d s of frames within %.0f s\n", memorySeconds, memorySeconds + limitSeconds);
        } else {
            printf(" %.1f MiB at 10 s, %.1f MiB at %d s, growth %.1f MiB   goal: at most 2 MiB\n", at10->second / 1024.0,
                   atEnd->second / 1024.0, memorySeconds, (atEnd->second - at10->second) / 1024.0);
        }
    }
    for (const std::string& folder : folders)
        std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--world") == 0)
        return runWorld(argv[2], atoi(argv[3]), atoi(argv[4]));
    int frames = 500, worldFrames = 60, memorySeconds = 60;
    double limitSeconds = 30;
    bool hostile = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--world-frames" && i + 1 < argc)
            worldFrames = std::max(1, atoi(argv[++i]));
        else if (a == "--limit" && i + 1 < argc)
            limitSeconds = std::max(1.0, atof(argv[++i]));
        else if (a == "--no-memory")
            memorySeconds = 0;
        else if (a == "--no-hostile")
            hostile = false;
        else if (isdigit(static_cast<unsigned char>(a[0])))
            frames = std::max(10, atoi(a.c_str()));
        else {
            fprintf(stderr, "usage: town_bench [frames] [--world-frames N] [--limit SECONDS] [--no-memory] [--no-hostile]\n");
            return 2;
        }
    }
    // The start-up of openTown, step by step, so that building the town is timed on its own.
    texturePaths = defaultTexturePaths;
    shaderPaths = defaultShaderPaths;
    // A missing shader would open a modal alert and stall the run: refuse to start instead.
    if (access("Shaders/TimeShifted.vert", R_OK) != 0 || access("Textures/Textures/ground.png", R_OK) != 0) {
        fprintf(stderr, "town_bench: run from the repository root (Shaders/ and Textures/Textures/ not found)\n");
        return 2;
    }

    KelObject* flyCamera = buildTown();
    const uint32_t builtAt = msClock();

    MainWindow mainWindow;
    TownViewWidget* view = showTown(mainWindow, flyCamera);
    Fl_Double_Window* window = mainWindow.window;
    const uint32_t shownAt = msClock();
    while (lastFrameClock == 0)
        Fl::wait(0);
    view->make_current();
    glFinish();
    const uint32_t firstFrameAt = msClock();
    timingStartup = false;
    const double kernelFirstFrame = msSinceKernelStart();
    const long rssAfterFirst = statusKiB("VmHWM:");

    printf("window %dx%d, view %dx%d, renderer: %s\n", window->w(), window->h(), view->w(), view->h(),
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (timeShiftProgram == 0)
        printf("WARNING: the time-shift program did not load\n");
    printf("start-up: town built at %u ms, window shown at %u ms, first frame finished at %u ms after process "
           "start (%.0f ms by the kernel's start time, 10 ms ticks)\n",
           builtAt, shownAt, firstFrameAt, kernelFirstFrame);
    printStartupSplit(builtAt, shownAt, firstFrameAt);

    Bench bench{view, {}};
    std::vector<KelObject*> town = theWorld;
    std::vector<KelObject*> empty = {flyCamera};

    // Warm-up: every object's resources are made on its first draw; let caches and the renderer settle.
    // (Fewer frames shorten the warm-up and the measuring pass too, for runs under a profiler.)
    for (int i = 0; i < std::min(100, frames / 5); ++i)
        bench.frame();
    theWorld = empty;
    for (int i = 0; i < std::min(50, frames / 10); ++i)
        bench.frame();
    // The floor's programs get the same warm-up, since the driver makes its shader code at first use.
    const ProgramSet realPrograms = currentPrograms();
    const ProgramSet floorPrograms = loadFloorPrograms();
    installPrograms(floorPrograms);
    theWorld = town;
    for (int i = 0; i < std::min(50, frames / 10); ++i)
        bench.frame();
    installPrograms(realPrograms);

    // The town without its four L-system trees (1440 prisms a frame, in two batches per list call) shows
    // how much of the frame they take.
    std::vector<KelObject*> withoutTrees;
    for (KelObject* o : town)
        if (!dynamic_cast<PrettyTrees*>(o))
            withoutTrees.push_back(o);
    std::vector<World> worlds = {{"complete town", town, realPrograms, {}, {}},
                                 {"empty world", empty, realPrograms, {}, {}},
                                 {"floor (pass-through pairs)", town, floorPrograms, {}, {}},
                                 {"town without PrettyTrees", withoutTrees, realPrograms, {}, {}}};
    measureWorlds(bench, worlds, frames);
    theWorld = town;
    installPrograms(realPrograms);

    printf("\nframe = idle tick + redraw (draw, buffer swap) + glFinish\n");
    for (const World& world : worlds)
        printSummary(world.label, world.frameMs);
    printSummary("idle tick alone, town", worlds[0].tickMs);
    printSummary("idle tick alone, empty", worlds[1].tickMs);
    const Summary t = summarize(worlds[0].frameMs), e = summarize(worlds[1].frameMs);
    const Summary f = summarize(worlds[2].frameMs), n = summarize(worlds[3].frameMs);
    printf("ratio town / empty: %.2f (medians), %.2f (minima)   goal: at most 2\n", t.median / e.median,
           t.min / e.min);
    // The floor is the town drawn the same way with the cheapest pairs that keep the shader interfaces:
    // this ratio is what our shader code costs over what the drawing itself forces.
    printf("ratio town / floor: %.3f (medians), %.3f (minima)   goal: at most 1.15 by medians\n",
           t.median / f.median, t.min / f.min);
    printf("ratio town without PrettyTrees / empty: %.2f (medians), %.2f (minima)\n", n.median / e.median,
           n.min / e.min);

    // Measuring pass: the probe alone in the world walks the town with glFinish around each object.
    int probeCounter = 0;
    ProbeObject probe(&probeCounter);
    probe.town = &town;
    theWorld = {&probe, flyCamera};
    const int measured = std::min(200, frames * 2 / 5);
    for (int i = 0; i < measured; ++i)
        bench.frame();
    theWorld = town;

    printf("\nper-object share (mean ms per frame over %d frames, glFinish around each; %% of the town's "
           "median frame %.3f ms)\n", probe.frames, t.median);
    printf("  %-3s %-16s %-16s %9s %9s %7s\n", "#", "name", "class", "draw", "drawLate", "share");
    double sum = 0;
    for (size_t i = 0; i < town.size(); ++i) {
        if (town[i] == flyCamera)
            continue;
        const double d = probe.drawMs[i] / probe.frames, l = probe.lateMs[i] / probe.frames;
        sum += d + l;
        printf("  %-3zu %-16s %-16s %9.3f %9.3f %6.1f%%\n", i, town[i]->name.c_str(), className(town[i]).c_str(),
               d, l, 100 * (d + l) / t.median);
    }
    printf("  sum of objects %.3f ms; the empty frame (sky, ground, swap) %.3f ms\n", sum, e.median);

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("\npeak resident memory: %.1f MiB (VmHWM %.1f MiB; %.1f MiB at the first frame)\n",
           usage.ru_maxrss / 1024.0, statusKiB("VmHWM:") / 1024.0, rssAfterFirst / 1024.0);
    printf("goals: ratio town / empty %.2f (<= 2: %s); ratio town / floor %.3f (<= 1.15: %s); first frame %u ms "
           "(<= 300: %s)\n",
           t.median / e.median, t.median <= 2 * e.median ? "met" : "NOT met", t.median / f.median,
           t.median <= 1.15 * f.median ? "met" : "NOT met", firstFrameAt, firstFrameAt <= 300 ? "met" : "NOT met");
    window->hide();
    Fl::check();
    if (hostile)
        measureHostileWorlds(worldFrames, limitSeconds, memorySeconds);
    return 0;
}
