// Frame-time benchmark: the complete town against an empty world (sky and ground only) and against a floor
// (the town with every shader pair replaced by a pass-through pair) in one process, each top-level object's
// share of the town frame, time to the first frame with its split, and peak resident memory. Then the town
// with a hostile image in place of one of its own, each in a process of its own, against the intact town.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "bench/CallgrindMarks.h"
#include "bench/FloorPrograms.h"
#include "bench/HostileWorlds.h"
#include "bench/ObjectProbe.h"
#include "bench/StartupSplit.h"
#include "bench/Statistics.h"
#include "bench/TownFrames.h"
#include "resources/SearchPaths.h"
#include "town/TownLayout.h"
#include "town/Trees.h"
#include "world/Clock.h"
#include "world/GL.h"
#include "world/KelObject.h"

namespace {

struct World {
    const char* label;
    std::vector<KelObject*> list;
    ProgramSet programs;
    std::vector<double> frameMs, tickMs;
};

// Alternates blocks of frames between the worlds so that a change in the machine's load hits all alike.
// Under callgrind every block's counts are dumped under its world's label (bench/callgrind_worlds.sh).
__attribute__((noinline)) void measureWorlds(FrameRunner& runner, std::vector<World>& worlds, int frames)
{
    const int block = std::min(50, frames);
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("before measuring");
    while (static_cast<int>(worlds[0].frameMs.size()) < frames) {
        for (World& world : worlds) {
            theWorld = world.list;
            installPrograms(world.programs);
            runner.tickMs.clear();
            for (int i = 0; i < block; ++i)
                world.frameMs.push_back(runner.frame());
            world.tickMs.insert(world.tickMs.end(), runner.tickMs.begin(), runner.tickMs.end());
            CALLGRIND_DUMP_STATS_AT(world.label);
        }
    }
}

struct Options {
    int frames = 500, worldFrames = 60, memorySeconds = 60;
    double limitSeconds = 30;
    bool hostile = true;
};

// False on an argument it does not know.
bool readOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--world-frames" && i + 1 < argc)
            options.worldFrames = std::max(1, atoi(argv[++i]));
        else if (a == "--limit" && i + 1 < argc)
            options.limitSeconds = std::max(1.0, atof(argv[++i]));
        else if (a == "--no-memory")
            options.memorySeconds = 0;
        else if (a == "--no-hostile")
            options.hostile = false;
        else if (isdigit(static_cast<unsigned char>(a[0])))
            options.frames = std::max(10, atoi(a.c_str()));
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--world") == 0)
        return runWorld(argv[2], atoi(argv[3]), atoi(argv[4]));
    Options options;
    if (!readOptions(argc, argv, options)) {
        fprintf(stderr, "usage: town_bench [frames] [--world-frames N] [--limit SECONDS] [--no-memory] [--no-hostile]\n");
        return 2;
    }
    const int frames = options.frames;
    // The start-up of openTown, step by step, so that building the town is timed on its own.
    texturePaths = defaultTexturePaths;
    shaderPaths = defaultShaderPaths;
    // A missing shader would open a modal alert and stall the run: refuse to start instead.
    if (access("Shaders/TimeShifted.vert", R_OK) != 0 || access("Textures/Textures/ground.png", R_OK) != 0) {
        fprintf(stderr, "town_bench: run from the repository root (Shaders/ and Textures/Textures/ not found)\n");
        return 2;
    }

    startTimingStartup();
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
    stopTimingStartup();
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

    FrameRunner runner{view, {}};
    std::vector<KelObject*> town = theWorld;
    std::vector<KelObject*> empty = {flyCamera};

    // Warm-up: every object's resources are made on its first draw; let caches and the renderer settle.
    // (Fewer frames shorten the warm-up and the measuring pass too, for runs under a profiler.)
    for (int i = 0; i < std::min(100, frames / 5); ++i)
        runner.frame();
    theWorld = empty;
    for (int i = 0; i < std::min(50, frames / 10); ++i)
        runner.frame();
    // The floor's programs get the same warm-up, since the driver makes its shader code at first use.
    const ProgramSet realPrograms = currentPrograms();
    const ProgramSet floorPrograms = loadFloorPrograms();
    installPrograms(floorPrograms);
    theWorld = town;
    for (int i = 0; i < std::min(50, frames / 10); ++i)
        runner.frame();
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
    measureWorlds(runner, worlds, frames);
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

    const ObjectShares shares = measureObjectShares(runner, town, std::min(200, frames * 2 / 5));
    printObjectShares(shares, town, flyCamera, t.median, e.median);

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
    if (options.hostile)
        measureHostileWorlds(options.worldFrames, options.limitSeconds, options.memorySeconds);
    return 0;
}
