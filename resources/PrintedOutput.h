// What a piece of work printed on standard output and standard error, kept so that it can be printed
// again word for word, on the same streams and in the same order, without doing the work again.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct PrintedPiece {
    bool toStandardError;   // else standard output
    std::string text;
};
using PrintedOutput = std::vector<PrintedPiece>;

// While it lives, everything printed through the C library's stdout and stderr (by our code and by the
// libraries it calls) still goes where it went, and is also added to the record, in order.
// NOTE: it swaps the stdout and stderr variables, which glibc allows; output written straight to file
// descriptors 1 and 2 is passed through but not recorded. One recorder at a time, on one thread.
class OutputRecorder {
public:
    explicit OutputRecorder(PrintedOutput& record);
    ~OutputRecorder();
    OutputRecorder(const OutputRecorder&) = delete;
    OutputRecorder& operator=(const OutputRecorder&) = delete;

private:
    FILE* savedOutput;
    FILE* savedError;
};

// Prints the record again, each piece on the stream it first went to.
void printAgain(const PrintedOutput& record);
