// manpage: writes the manual page quorvex(1) in roff from the option and key tables that --help prints,
// so that the two always list the same options and keys. Run by the build; the package installs its output.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/KeyHelp.h"

namespace {

// Text safe on a roff text line: backslashes shown as such, hyphens as minus signs where `minus` (options
// and keys are typed as written), and a leading dot or quote kept from being read as a request.
std::string roff(const char* text, bool minus)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '\\')
            out += "\\e";
        else if (*c == '-' && minus)
            out += "\\-";
        else
            out += *c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// One table: headings become subsections (text on the line after .SS, so quotes in it stay plain), entries
// become tagged paragraphs with the option or key in bold.
template <typename Line, typename Term>
void writeTable(std::FILE* out, const Line* lines, int count, Term term)
{
    for (int i = 0; i < count; ++i) {
        if (lines[i].what)
            std::fprintf(out, ".TP\n\\fB%s\\fR\n%s\n", roff(term(lines[i]), true).c_str(),
                         roff(lines[i].what, false).c_str());
        else
            std::fprintf(out, ".SS\n%s\n", roff(term(lines[i]), true).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: manpage OUTPUT VERSION SUMMARY\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
        ".\\\" Written by tools/manpage from the tables that quorvex --help prints; edit those, not this.\n"
        ".TH QUORVEX 1 \"\" \"quorvex %s\" \"User Commands\"\n"
        ".SH NAME\n"
        "quorvex \\- %s\n"
        ".SH SYNOPSIS\n"
        ".B quorvex\n"
        "[\\fIOPTION\\fR]...\n"
        ".SH DESCRIPTION\n"
        "%s\n"
        ".PP\n"
        "Simulated time runs on while you watch: fly through the town, ride or follow an object, or look\n"
        "down through the map camera. The controls beside the view set the hour, the field of view and the\n"
        "speed of time.\n"
        ".PP\n"
        "%s\n"
        ".SH OPTIONS\n",
        roff(argv[2], false).c_str(), roff(argv[3], false).c_str(), roff(programSummary, false).c_str(),
        roff(keyFocusNote, false).c_str());
    writeTable(out, optionHelpLines, optionHelpLineCount, [](const OptionHelpLine& l) { return l.option; });
    std::fputs(".SH KEYS\n", out);
    writeTable(out, keyHelpLines, keyHelpLineCount, [](const KeyHelpLine& l) { return l.keys; });
    std::fprintf(out,
        ".SH FILES\n"
        "The shader sources and texture images are looked for in the working folder, its parent and their\n"
        "\\fIShaders\\fR and \\fITextures/Textures\\fR folders, then in \\fIshare/quorvex\\fR beside the\n"
        "program's folder: \\fI/usr/share/quorvex\\fR for the packaged program.\n"
        ".SH ENVIRONMENT\n"
        ".TP\n"
        ".B XDG_PICTURES_DIR\n"
        "where saved views go; the working folder when it is unset or empty.\n"
        ".SH EXIT STATUS\n"
        "%s\n"
        "\\fB\\-\\-help\\fR and \\fB\\-\\-version\\fR exit with 0. An unknown option or any other argument\n"
        "prints the usage on standard error and exits with 2, as does a display that offers no OpenGL\n"
        "context.\n",
        roff(closingNote, false).c_str());
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
