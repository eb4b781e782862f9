// Command-line handling: our two options, then the toolkit's standard ones through Fl::args.
#include "app/CommandLine.h"
#include <cstring>
#include <FL/Fl.H>
#include "app/KeyHelp.h"

namespace {

enum class Request { Run, Help, Version };
Request request = Request::Run;

// Offered each argument before the toolkit; Fl::args has no user data, hence the file-wide request.
int ourOption(int, char** argv, int& i)
{
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
        request = Request::Help;
    else if (!std::strcmp(argv[i], "--version"))
        request = Request::Version;
    else
        return 0;
    ++i;
    return 1;
}

}  // namespace

void printUsage(std::FILE* out)
{
    std::fprintf(out,
        "Usage: quorvex [OPTION]...\n"
        "An animated 3-D town to fly through, in a window beside a column of controls.\n"
        "\n"
        "  -h, --help           print this help and exit\n"
        "  --version            print the version and exit\n"
        "Toolkit options (each may be shortened, as -g for -geometry):\n"
        "  -geometry WxH+X+Y    size and place of the window\n"
        "  -display HOST:N.N    the X display to use\n"
        "  -iconic              start minimized\n"
        "  -name CLASS          window class (default quorvex)\n"
        "  -title TITLE         window title\n"
        "  -scheme NAME         widget look: none, plastic, gtk+ or gleam\n"
        "  -bg, -bg2, -fg COLOR background, text background and text colours\n"
        "  -nokbd, -notooltips  no keyboard navigation of the controls, no tooltips\n"
        "\n"
        "Keys are read while the town's window (or its list of keys) has the keyboard focus.\n");
    printKeyHelp(out);
    std::fprintf(out, "\nClosing the window ends the program with exit status 1.\n");
}

int handleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    request = Request::Run;
    int next = 1;
    // 0: an unknown option or one without its value; a stray argument stops the toolkit short of argc.
    if (Fl::args(argc, argv, next, ourOption) == 0 || next < argc) {
        std::fprintf(err, "quorvex: unknown option or argument '%s'\n", next < argc ? argv[next] : "");
        printUsage(err);
        return 2;
    }
    if (request == Request::Help) {
        printUsage(out);
        return 0;
    }
    if (request == Request::Version) {
        std::fprintf(out, "quorvex %s\n", QUORVEX_VERSION);
        return 0;
    }
    return -1;
}
