// Recording what is printed: it still reaches its stream, and the record keeps each piece's stream and
// the order across both streams, so that printing it again gives the same output.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "resources/PrintedOutput.h"

namespace {

void printInterleaved()
{
    printf("first %d\n", 1);
    fputs("second\n", stderr);
    fprintf(stderr, "third %s\n", "part");
    puts("fourth");
}

// Runs action with both streams captured; gives what standard output and standard error received.
std::pair<std::string, std::string> captured(const std::function<void()>& action)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    return {output, testing::internal::GetCapturedStderr()};
}

} // namespace

TEST(PrintedOutput, RecordsInOrderPassesThroughAndPrintsAgain)
{
    PrintedOutput record;
    const auto live = captured([&] {
        OutputRecorder recorder(record);
        printInterleaved();
    });
    EXPECT_EQ(live.first, "first 1\nfourth\n");
    EXPECT_EQ(live.second, "second\nthird part\n");

    ASSERT_EQ(record.size(), 3u);
    EXPECT_FALSE(record[0].toStandardError);
    EXPECT_EQ(record[0].text, "first 1\n");
    EXPECT_TRUE(record[1].toStandardError);
    EXPECT_EQ(record[1].text, "second\nthird part\n");
    EXPECT_FALSE(record[2].toStandardError);
    EXPECT_EQ(record[2].text, "fourth\n");

    // Once the recorder is gone, printing reaches the streams alone.
    EXPECT_EQ(captured(printInterleaved), live);
    EXPECT_EQ(record.size(), 3u);

    EXPECT_EQ(captured([&] { printAgain(record); }), live);
}
