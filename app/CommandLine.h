// The command line: --help, --version and the toolkit's own options (-geometry, -display, -iconic, ...).
#pragma once
#include <cstdio>

// Parses argv with the toolkit, which keeps its options for Fl_Window::show(argc, argv). Returns -1
// when the town should start; otherwise the exit status, after printing the help or version on out
// (status 0) or, for an unknown option or a stray argument, a line and the usage on err (status 2).
int handleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// Usage, options and the table of keys.
void printUsage(std::FILE* out);
