/* Frame counter for test scripts, preloaded into the program: counts glXSwapBuffers calls and keeps
   "<frames> <slow frames> <width> <height> <frames at that size>" in the file named by SWAPCOUNT_FILE,
   rewritten after every swap; width and height are those of the frame's OpenGL viewport (the program
   sets it to its view's size every frame), and the last figure counts the frames in a row of that size. A slow frame
   came more than SWAPCOUNT_SLOW_MS (default 66) ms after the previous one. With SWAPCOUNT_MARK set,
   standard output becomes line-buffered and every swap adds "@swap <n> <ms> <gap ms> <width>x<height>"
   to it, so the program's own lines can be placed between frames. With SWAPCOUNT_LEAK_CHECK set, in a LeakSanitizer
   build the leak check runs when exit begins, before static destructors empty the global lists that hold
   the objects meant to live until the end (checked later, those objects would look unreachable); under
   valgrind's memcheck the same moment gets memcheck's full leak check. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
static void memcheckLeakCheck(void) { VALGRIND_DO_LEAK_CHECK; }
#define HAVE_MEMCHECK 1
#endif

typedef void (*SwapFn)(void* display, unsigned long drawable);
typedef void (*GetIntegervFn)(unsigned int name, int* values);
#define VIEWPORT_NAME 0x0BA2 /* GL_VIEWPORT */

static unsigned long swaps, slowSwaps, swapsAtSize;
static int lastWidth = -1, lastHeight = -1;
static int countFd = -1;
static int mark, leakCheck;
static double slowMs = 66, lastSwapMs;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void setUp(void)
{
    const char* path = getenv("SWAPCOUNT_FILE");
    const char* slow = getenv("SWAPCOUNT_SLOW_MS");
    if (path)
        countFd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    /* In a program started with a standard stream closed the file would take that number: moved above
       them, the program finds the stream closed as it was started. */
    if (countFd >= 0 && countFd <= 2) {
        const int moved = fcntl(countFd, F_DUPFD, 3);
        close(countFd);
        countFd = moved;
    }
    if (slow)
        slowMs = atof(slow);
    mark = getenv("SWAPCOUNT_MARK") != NULL;
    leakCheck = getenv("SWAPCOUNT_LEAK_CHECK") != NULL;
    if (mark)
        setvbuf(stdout, NULL, _IOLBF, 0);
}

void glXSwapBuffers(void* display, unsigned long drawable)
{
    static SwapFn realSwap;
    static GetIntegervFn getIntegerv;
    if (!realSwap) {
        realSwap = (SwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
        getIntegerv = (GetIntegervFn)dlsym(RTLD_DEFAULT, "glGetIntegerv");
    }
    int viewport[4] = {0, 0, 0, 0};
    if (getIntegerv)
        getIntegerv(VIEWPORT_NAME, viewport);
    realSwap(display, drawable);
    if (viewport[2] == lastWidth && viewport[3] == lastHeight) {
        ++swapsAtSize;
    } else {
        swapsAtSize = 1;
        lastWidth = viewport[2];
        lastHeight = viewport[3];
    }

    if (leakCheck && swaps == 0) {
        /* Registered after every static constructor has run, so it runs before any static destructor. */
        void (*check)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "__lsan_do_leak_check");
        if (check)
            atexit(check);
#ifdef HAVE_MEMCHECK
        if (RUNNING_ON_VALGRIND)
            atexit(memcheckLeakCheck);
#endif
    }
    const double now = nowMs();
    const double gap = swaps > 0 ? now - lastSwapMs : 0;
    if (gap > slowMs)
        ++slowSwaps;
    lastSwapMs = now;
    ++swaps;
    if (mark)
        printf("@swap %lu %.0f %.0f %dx%d\n", swaps, now, gap, lastWidth, lastHeight);
    if (countFd >= 0) {
        char text[96];
        /* Fixed width, so rewriting from offset 0 never leaves stale digits. */
        int n = snprintf(text, sizeof text, "%12lu %12lu %6d %6d %12lu\n", swaps, slowSwaps, lastWidth, lastHeight,
                         swapsAtSize);
        if (pwrite(countFd, text, (size_t)n, 0) != n)
            countFd = -1;
    }
}
