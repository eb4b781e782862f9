// Command-line handling: our two options, then FLTK's standard ones through Fl::args.
#include "app/CommandLine.h"
#include <cstring>
#include <FL/Fl.H>
#include "app/KeyHelp.h"

namespace {

// Turns argv into a go-ahead of -1 or an exit status. handleCommandLine lets Fl::args offer each
// argument to ourOption, which only records the request; printing waits until the whole line has
// parsed, so a stray argument after --help still gives status 2. The option table feeds
// printUsage, which serves both the help and the error path.
enum class Request { Run, Help, Version };
Request request = Request::Run;

// Offered each argument before FLTK; Fl::args has no user data, hence the file-wide request.
int ourOption(int, char** argv, int& i)
{
    // A later option overwrites an earlier one: "--help --version" prints the version.
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
        request = Request::Help;
    else if (!std::strcmp(argv[i], "--version"))
        request = Request::Version;
    else
        return 0;
    // Fl::args relies on the handler to step past what it consumed; without this it would offer
    // the same argument again forever.
    ++i;
    return 1;
}

}  // namespace

const OptionHelpLine optionHelpLines[] = {
    {"-h, --help", "print this help and exit"},
    {"--version", "print the version and exit"},
    {"Toolkit options (each may be shortened, as -g for -geometry)", nullptr},
    {"-geometry WxH+X+Y", "size and place of the window"},
    {"-display HOST:N.N", "the X display to use"},
    {"-iconic", "start minimized"},
    {"-name CLASS", "window class (default quorvex)"},
    {"-title TITLE", "window title"},
    {"-scheme NAME", "widget look: none, plastic, gtk+ or gleam"},
    {"-bg, -bg2, -fg COLOR", "background, text background and text colours"},
    {"-nokbd, -notooltips", "no keyboard navigation of the controls, no tooltips"},
};
// Counted here because the header declares the array without its size.
const int optionHelpLineCount = sizeof optionHelpLines / sizeof optionHelpLines[0];

const char* const programSummary = "An animated 3-D town to fly through, in a window beside a column of controls.";
const char* const keyFocusNote = "Keys are read while the town's window (or its list of keys) has the keyboard focus.";
const char* const closingNote = "Closing the window ends the program with exit status 1.";

void printUsage(std::FILE* out)
{
    std::fprintf(out, "Usage: quorvex [OPTION]...\n%s\n\n", programSummary);
    for (const OptionHelpLine& line : optionHelpLines) {
        // The padding of 20 equals the longest entry, "-bg, -bg2, -fg COLOR"; a longer one would
        // push its description out of line.
        if (line.what)
            std::fprintf(out, "  %-20s %s\n", line.option, line.what);
        else
            std::fprintf(out, "%s:\n", line.option);
    }
    std::fprintf(out, "\n%s\n", keyFocusNote);
    printKeyHelp(out);
    std::fprintf(out, "\n%s\n", closingNote);
}

int handleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    // Static state outlives a call, so an earlier request must be cleared.
    request = Request::Run;
    int next = 1;
    // 0: an unknown option or one without its value; a stray argument stops Fl::args short of argc.
    if (Fl::args(argc, argv, next, ourOption) == 0 || next < argc) {
        // argv[argc] is null, which %s must not receive.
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
