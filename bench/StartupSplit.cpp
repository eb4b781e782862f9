// Timing of the first frame's loading steps. Texture reads and program builds are caught through the
// pointers the program loads them by; mipmap builds and display lists are GL and GLU calls caught at
// link time; the software renderer's code generation is caught by putting LLVM entry points in front.
#include "bench/StartupSplit.h"
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "bench/Statistics.h"
#include "resources/ImageReaders.h"
#include "resources/ShaderLoader.h"
#include "world/Clock.h"
#include "world/GL.h"

namespace {

enum class StepKind { TextureRead, Mipmaps, Program, DisplayList };
struct StartupStep {
    StepKind kind;
    std::string what;
    uint32_t at;   // msClock() when the step began
    double ms;
};
std::vector<StartupStep> startupSteps;
bool timingStartup = false;

// The demangled function holding a code address, e.g. "PrettyTrees::draw(FrameState&)"; needs the
// benchmark's symbols exported (bench/CMakeLists.txt).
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

// A failed attempt in an earlier search directory counts too.
unsigned char* timedImageRead(const char* path, int type, int& width, int& height)
{
    unsigned char* pixels = timed(StepKind::TextureRead, std::string("read ") + path,
                                  [&] { return readImageFile(path, type, width, height); });
    if (pixels)
        lastImageRead = path;
    return pixels;
}

// Only the call that builds the program is recorded. The return address lies in the program's user,
// which calls through the pointer (loadProgramOnce is inline).
void timedProgramLoad(unsigned int& program, bool& loadTried, const char* vertexFile, const char* fragmentFile,
                      const char* alertPrefix, bool appendError)
{
    if (program != 0 || loadTried) {
        loadProgramOnFirstDraw(program, loadTried, vertexFile, fragmentFile, alertPrefix, appendError);
        return;
    }
    const std::string what = std::string("compile+link ") + vertexFile + " + " + fragmentFile + " for " +
                             callerName(__builtin_return_address(0));
    timed(StepKind::Program, what, [&] {
        loadProgramOnFirstDraw(program, loadTried, vertexFile, fragmentFile, alertPrefix, appendError);
        return 0;
    });
}

BenchClock::time_point listStart;
uint32_t listStartedAt = 0;
std::string listOwner;

} // namespace

void startTimingStartup()
{
    loadImage = timedImageRead;
    programLoader = timedProgramLoad;
    timingStartup = true;
}

void stopTimingStartup()
{
    timingStartup = false;
    loadImage = readImageFile;
    programLoader = loadProgramOnFirstDraw;
}

// ---------------------------------------------------------------------------------------------
// gluBuild2DMipmaps, glNewList and glEndList are library functions that the town calls in several
// places; rather than route those calls through pointers of our own for the benchmark's sake, the
// benchmark is linked with --wrap for these C names (bench/CMakeLists.txt), which sends the town's
// calls here and gives the library's own as __real_.

extern "C" {
GLint __real_gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format,
                               GLenum type, const void* data);
void __real_glNewList(GLuint list, GLenum mode);
void __real_glEndList();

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
// for the first time, deep inside the driver, where no pointer of ours reaches. The benchmark's symbols
// are exported, so defining two of LLVM's own entry points here puts the benchmark in front of them: it
// counts the code modules by the kind the driver names them after, and times the step that turns a
// module into machine code (or loads that code from the driver's disk cache). Building each module
// before that step is not included. Other drivers never call these, and the counts stay at zero.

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

// The definition in a loaded library other than the benchmark. RTLD_NEXT sees only the global scope;
// where the driver was opened with RTLD_LOCAL, LLVM (one of its dependencies) is in the driver's scope
// alone, as with Mesa 26.1 under libglvnd. So each loaded library is asked in turn.
void* definitionInLibraries(const char* name)
{
    struct Search {
        const char* name;
        void* found;
    } search{name, nullptr};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name)   // the benchmark itself
                return 0;
            if (void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD)) {
                search->found = dlsym(library, search->name);
                dlclose(library);
            }
            return search->found ? 1 : 0;
        },
        &search);
    return search.found;
}

template <typename Function>
Function nextDefinition(const char* name)
{
    void* definition = dlsym(RTLD_NEXT, name);
    if (!definition)
        definition = definitionInLibraries(name);
    auto function = reinterpret_cast<Function>(definition);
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

// ---------------------------------------------------------------------------------------------
// The report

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
