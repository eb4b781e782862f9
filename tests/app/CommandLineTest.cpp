// The command line: help and version on standard output with status 0, mistakes with the usage on
// standard error and status 2, FLTK's options accepted for the window.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "app/CommandLine.h"

namespace {

// Everything written to a temporary stream.
std::string contents(std::FILE* stream)
{
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

}  // namespace

TEST(CommandLine, StatusAndWhatGoesWhere)
{
    struct Case {
        std::vector<std::string> args;
        int status;          // -1: the town starts
        const char* out;     // expected in standard output ("" for nothing at all)
        const char* err;     // expected in standard error ("" for nothing at all)
    };
    const Case cases[] = {
        {{}, -1, "", ""},
        {{"--help"}, 0, "Usage: quorvex", ""},
        {{"-h"}, 0, "Usage: quorvex", ""},
        {{"--version"}, 0, "quorvex " QUORVEX_TEST_VERSION "\n", ""},
        {{"-geometry", "400x300+10+20"}, -1, "", ""},
        {{"-g", "400x300", "-iconic", "-name", "town", "-title", "--help"}, -1, "", ""},   // --help is the title
        {{"-geometry", "400x300", "--help"}, 0, "Usage: quorvex", ""},
        {{"--bogus"}, 2, "", "unknown option or argument '--bogus'"},
        {{"-bogus"}, 2, "", "unknown option or argument '-bogus'"},
        {{"-geometry"}, 2, "", "Usage: quorvex"},   // the option's value is missing
        {{"town"}, 2, "", "unknown option or argument 'town'"},
        {{"--help", "extra"}, 2, "", "Usage: quorvex"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = {"quorvex"};
        texts.insert(texts.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::FILE* out = temporaryFile();
        std::FILE* err = temporaryFile();
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " ..." : "");

        EXPECT_EQ(handleCommandLine(static_cast<int>(texts.size()), argv.data(), out, err), c.status) << label;
        const std::string printed = contents(out), complained = contents(err);
        if (*c.out) {
            EXPECT_NE(printed.find(c.out), std::string::npos) << label << ": " << printed;
        } else {
            EXPECT_EQ(printed, "") << label;
        }
        if (*c.err) {
            EXPECT_NE(complained.find(c.err), std::string::npos) << label << ": " << complained;
        } else {
            EXPECT_EQ(complained, "") << label;
        }
        if (c.status == 2) {
            EXPECT_NE(complained.find("Usage: quorvex"), std::string::npos) << label;
        }
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(CommandLine, HelpListsTheKeysAndControls)
{
    std::FILE* out = temporaryFile();
    printUsage(out);
    const std::string usage = contents(out);
    std::fclose(out);
    for (const char* expected : {"-geometry", "-display", "-iconic", "--version", "w / space, s / x", "keypad 8",
                                 "F1 ", "F11 ", "F12 ", "Print ", "Home ", "Escape ", "middle drag", "\"speedup\""})
        EXPECT_NE(usage.find(expected), std::string::npos) << expected;
}
