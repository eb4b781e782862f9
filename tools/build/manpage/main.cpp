// manpage: writes the manual page quorvex(1) in roff from the option and key tables that --help prints,
// so that the two always list the same options and keys. Run by the build; the package installs its output.
#include <cstdio>
#include <cstring>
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

// The date of the changelog's latest entry as YYYY-MM-DD: the page changes when the program does, and
// the same sources always give the same page. Empty when the file has no Debian sign-off line
// (" -- NAME <ADDRESS>  Tue, 15 Dec 2026 20:30:00 +0000").
std::string latestChangeDate(const char* changelog)
{
    std::FILE* in = std::fopen(changelog, "r");
    if (!in)
        return "";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char line[512];
    std::string date;
    while (date.empty() && std::fgets(line, sizeof line, in)) {
        const std::string text = line;
        const size_t at = text.find(">  ");
        if (text.compare(0, 4, " -- ") != 0 || at == std::string::npos)
            continue;
        int day = 0, year = 0;
        char month[4] = "";
        if (std::sscanf(text.c_str() + at + 3, "%*3s, %d %3s %d", &day, month, &year) != 3)
            continue;
        const char* found = std::strstr(months, month);
        if (std::strlen(month) != 3 || !found || (found - months) % 3 != 0 || day < 1 || day > 31)
            continue;
        char formatted[32];
        std::snprintf(formatted, sizeof formatted, "%04d-%02d-%02d", year, static_cast<int>(found - months) / 3 + 1,
                      day);
        date = formatted;
    }
    std::fclose(in);
    return date;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: manpage OUTPUT VERSION SUMMARY CHANGELOG\n");
        return 2;
    }
    const std::string date = latestChangeDate(argv[4]);
    if (date.empty()) {
        std::fprintf(stderr, "manpage: no dated entry in %s\n", argv[4]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
        ".\\\" Written by tools/build/manpage from the tables that quorvex --help prints; edit those, not this.\n"
        ".TH QUORVEX 1 \"%s\" \"quorvex %s\" \"User Commands\"\n"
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
        date.c_str(), roff(argv[2], false).c_str(), roff(argv[3], false).c_str(), roff(programSummary, false).c_str(),
        roff(keyFocusNote, false).c_str());
    writeTable(out, optionHelpLines, optionHelpLineCount, [](const OptionHelpLine& l) { return l.option; });
    std::fputs(".SH KEYS\n", out);
    writeTable(out, keyHelpLines, keyHelpLineCount, [](const KeyHelpLine& l) { return l.keys; });
    std::fprintf(out,
        ".SH FILES\n"
        "The shader sources and texture images are looked for in the working folder, its parent and their\n"
        "\\fIShaders\\fR and \\fITextures/Textures\\fR folders, then in \\fIshare/quorvex\\fR beside the\n"
        "program's folder: \\fI/usr/share/quorvex\\fR for the packaged program.\n"
        ".TP\n"
        ".I $XDG_CONFIG_HOME/user\\-dirs.dirs\n"
        "(\\fI~/.config/user\\-dirs.dirs\\fR when XDG_CONFIG_HOME is unset): its XDG_PICTURES_DIR line names\n"
        "the Pictures directory, where saved views go. When it names none, or names the home directory, they\n"
        "go into the working directory.\n"
        ".SH ENVIRONMENT\n"
        ".TP\n"
        ".B XDG_PICTURES_DIR\n"
        "where saved views go, when set and not empty, before the directory that \\fIuser\\-dirs.dirs\\fR names.\n"
        ".SH EXIT STATUS\n"
        "%s\n"
        "\\fB\\-\\-help\\fR and \\fB\\-\\-version\\fR exit with 0. An unknown option or any other argument\n"
        "prints the usage on standard error and exits with 2, as does a display that offers no OpenGL\n"
        "context.\n"
        ".SH SEE ALSO\n"
        ".BR xdg\\-user\\-dir (1),\n"
        ".BR user\\-dirs.dirs (5),\n"
        ".BR X (7)\n",
        roff(closingNote, false).c_str());
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
