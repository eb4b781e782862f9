// Recording and replaying what a piece of work printed, through glibc's custom streams (fopencookie).
#include "resources/PrintedOutput.h"

#include <sys/types.h>

namespace {

struct Tap {
    FILE* destination;
    bool toStandardError;
    PrintedOutput* record;
};

// Every write passes straight on to the real stream, so the output and its buffering are what they were.
ssize_t writeThrough(void* cookie, const char* bytes, size_t size)
{
    Tap* tap = static_cast<Tap*>(cookie);
    std::fwrite(bytes, 1, size, tap->destination);
    PrintedOutput& record = *tap->record;
    if (record.empty() || record.back().toStandardError != tap->toStandardError)
        record.push_back({tap->toStandardError, std::string()});
    record.back().text.append(bytes, size);
    return static_cast<ssize_t>(size);
}

int closeTap(void* cookie)
{
    delete static_cast<Tap*>(cookie);
    return 0;
}

// An unbuffered stream that writes through to destination and records; destination itself if it fails.
FILE* tapInto(FILE* destination, bool toStandardError, PrintedOutput& record)
{
    Tap* tap = new Tap{destination, toStandardError, &record};
    cookie_io_functions_t functions = {nullptr, writeThrough, nullptr, closeTap};
    FILE* stream = fopencookie(tap, "w", functions);
    if (!stream) {
        delete tap;
        return destination;
    }
    // Unbuffered: each piece is handed on at once, so the two streams keep their relative order.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

} // namespace

OutputRecorder::OutputRecorder(PrintedOutput& record) : savedOutput(stdout), savedError(stderr)
{
    stdout = tapInto(savedOutput, false, record);
    stderr = tapInto(savedError, true, record);
}

OutputRecorder::~OutputRecorder()
{
    FILE* outputTap = stdout;
    FILE* errorTap = stderr;
    stdout = savedOutput;
    stderr = savedError;
    if (outputTap != savedOutput)
        std::fclose(outputTap);
    if (errorTap != savedError)
        std::fclose(errorTap);
}

void printAgain(const PrintedOutput& record)
{
    for (const PrintedPiece& piece : record)
        std::fwrite(piece.text.data(), 1, piece.text.size(), piece.toStandardError ? stderr : stdout);
}
