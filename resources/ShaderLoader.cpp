// Builds GLSL programs: finds the two source files through shaderPaths, strips "//" comments,
// compiles, links and reports failures as a fixed error text plus the compiler's log on stdout.
#include "resources/ShaderLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <FL/fl_ask.H>
#include "resources/SearchPaths.h"
#include "world/GL.h"

// ---------------------------------------------------------------------------------------------
// Reading the source files

namespace {

// Our shader files are about 2 KB. The driver's compiler recurses once per operator of an expression
// and overflows its stack somewhere near 18,000 additions (about 36 KB of "a+a+..."); 16 KB holds at
// most some 8,000 operators, half of that, and still leaves eight times the room our largest file takes.
const std::uintmax_t kLargestShaderFile = 16 * 1024;

// A file above the bound counts as one that cannot be read; its size is taken before any byte is read.
bool withinShaderBound(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= kLargestShaderFile;
}

// Cuts text into lines at LF, CR LF or a lone CR, none of which stays in a line: the compiler treats a
// CR as a line break, so one left in the joined text could start a preprocessor line there.
void splitLines(const std::string& text, std::vector<std::string>& lines)
{
    std::string::size_type start = 0;
    while (start < text.size()) {
        const std::string::size_type end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {   // a last line without a terminator
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

} // namespace

bool readShaderLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    if (!isDataFile(path) || !withinShaderBound(path))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    // Read at most one byte past the bound, in case the file grew since its size was taken.
    std::string text(kLargestShaderFile + 1, '\0');
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kLargestShaderFile)
        return false;
    splitLines(text, lines);
    return true;
}

bool findShaderLines(const std::string& name, std::vector<std::string>& lines)
{
    // NOTE: the first regular file that opens wins, even an empty one; later places are not tried.
    if (readShaderLines(name, lines))
        return true;
    for (const std::string& directory : shaderPaths) {
        if (readShaderLines(directory + "/" + name, lines))
            return true;
    }
    return false;
}

void stripLineComments(std::vector<std::string>& lines)
{
    // Only "//" counts; the line itself stays, possibly empty, so listings keep their numbering.
    for (std::string& line : lines) {
        std::string::size_type slashes = line.find("//");
        if (slashes != std::string::npos)
            line.erase(slashes);
    }
}

// ---------------------------------------------------------------------------------------------
// Compiler and linker logs

// Prints an object's info log under the one header both logs share. The getters are the shader or
// the program flavour of glGet*iv and glGet*InfoLog.
static bool printLogIfFailed(unsigned int object, GLenum statusName, PFNGLGETSHADERIVPROC getParameter,
                             PFNGLGETSHADERINFOLOGPROC getInfoLog)
{
    GLint status = 0;
    getParameter(object, statusName, &status);
    if (status != 0)
        return false;
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 0)
        length = 0;
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    getInfoLog(object, length + 1, nullptr, log.data());
    printf("Shader Compilation Log:\n%s\n", log.data());
    fflush(stdout);
    return true;
}

bool printShaderLog(unsigned int shader)
{
    return printLogIfFailed(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
}

// NOTE: the link log carries the same header as a compile log.
bool printProgramLog(unsigned int program)
{
    return printLogIfFailed(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
}

// ---------------------------------------------------------------------------------------------
// Building a program

namespace {

// Hands the lines over as separate NUL-terminated strings; the compiler sees them joined
// end to end with no line breaks between them. A last string, a "//" comment naming the stage,
// makes the two stages' texts differ: a driver may skip compiling a text it has compiled before
// as either stage (Mesa's shader cache keys on the text alone) and report success, so a file
// holding the other stage's source would fail only in the link, which crashes some drivers.
// Coming last, the comment shifts no position in the compiler's log.
void compileLines(GLuint shader, const std::vector<std::string>& lines, const char* stageComment)
{
    std::vector<const GLchar*> strings;
    strings.reserve(lines.size() + 1);
    for (const std::string& line : lines)
        strings.push_back(line.c_str());
    strings.push_back(stageComment);
    glShaderSource(shader, static_cast<GLsizei>(strings.size()), strings.data(), nullptr);
    glCompileShader(shader);
}

void listLines(const std::vector<std::string>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        printf("%02d: %s\n", static_cast<int>(i), lines[i].c_str());
    fflush(stdout);
}

} // namespace

unsigned int loadShaderProgram(const char* vertexFile, const char* fragmentFile, const char*& error)
{
    error = nullptr;
    GLuint program = glCreateProgram();
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    // A failed attempt is never retried, so its objects are released rather than kept.
    auto fail = [&](const char* message) -> unsigned int {
        error = message;
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        glDeleteProgram(program);
        return 0;
    };

    std::vector<std::string> vertexLines;
    std::vector<std::string> fragmentLines;
    findShaderLines(vertexFile, vertexLines);
    if (vertexLines.empty())
        return fail("Couldn't open vertex program file!");
    findShaderLines(fragmentFile, fragmentLines);
    if (fragmentLines.empty())
        return fail("Couldn't open fragment program file!");
    stripLineComments(vertexLines);
    stripLineComments(fragmentLines);

    compileLines(vertexShader, vertexLines, "// vertex stage");
    if (printShaderLog(vertexShader)) {
        listLines(vertexLines);
        return fail("Could not compile vertex program");
    }
    compileLines(fragmentShader, fragmentLines, "// fragment stage");
    if (printShaderLog(fragmentShader)) {
        listLines(fragmentLines);
        return fail("Could not compile fragment program");
    }

    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    if (printProgramLog(program))
        return fail("Shaders failed to link!");

    printf("%s and %s loaded and linked successfully.\n", vertexFile, fragmentFile);
    fflush(stdout);
    return program;
}

bool shaderProgramsAvailable = true;

void loadProgramOnFirstDraw(unsigned int& program, bool& loadTried, const char* vertexFile, const char* fragmentFile,
                            const char* alertPrefix, bool appendError)
{
    if (program != 0 || loadTried)
        return;
    loadTried = true;
    if (!shaderProgramsAvailable)   // the display has no GL 2.0: already reported, once
        return;
    const char* error = nullptr;
    program = loadShaderProgram(vertexFile, fragmentFile, error);
    if (program == 0) {
        std::string text = alertPrefix;
        if (appendError && error)
            text += error;
        fl_alert("%s", text.c_str());   // shown literally, never as a format
    }
}
