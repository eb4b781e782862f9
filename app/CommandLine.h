// The command line: --help, --version and FLTK's own options (-geometry, -display, -iconic, ...).
#pragma once
#include <cstdio>

// Parses argv with Fl::args, which keeps its options for Fl_Window::show(argc, argv). Returns -1
// when the town should start; otherwise the exit status, after printing the help or version on out
// (status 0) or, for an unknown option or a stray argument, a line and the usage on err (status 2).
int handleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// One line of the option table: a section heading when `what` is null.
struct OptionHelpLine {
    const char* option;
    const char* what;
};

// The options as --help lists them, ours first; the manual page is written from the same table.
extern const OptionHelpLine optionHelpLines[];
extern const int optionHelpLineCount;

// The help's prose, shared with the manual page: what the program is, when keys are read, how it ends.
extern const char* const programSummary;
extern const char* const keyFocusNote;
extern const char* const closingNote;

// Usage, options and the table of keys.
void printUsage(std::FILE* out);
