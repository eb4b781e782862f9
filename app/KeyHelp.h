// The keys, mouse moves and controls as one table: printed by --help and listed by the F1 window.
#pragma once
#include <cstdio>

struct KeyHelpLine {
    const char* keys;   // a section heading when `what` is null
    const char* what;
};

extern const KeyHelpLine keyHelpLines[];
extern const int keyHelpLineCount;

// Title of the window that lists the keys.
extern const char* const keyHelpTitle;

// The table as text: headings on their own line, each key line indented with the key column padded.
void printKeyHelp(std::FILE* out);
