// Builds GLSL programs from a vertex and a fragment file found through shaderPaths.
#pragma once
#include <string>
#include <vector>

// Returns the linked program, or 0 with error set to one of the fixed messages.
unsigned int loadShaderProgram(const char* vertexFile, const char* fragmentFile, const char*& error);
// Tries the name as given, then each shaderPaths directory; the first regular file that opens is used,
// even if empty.
bool findShaderLines(const std::string& name, std::vector<std::string>& lines);
// Empties lines and reads the file's lines without terminators (LF, CR LF or a lone CR); false if it is
// not a regular file, is larger than 16 KB, or cannot be opened.
bool readShaderLines(const std::string& path, std::vector<std::string>& lines);
// Cuts every line at its first "//".
void stripLineComments(std::vector<std::string>& lines);
// Each returns true if the object failed, after printing its info log.
bool printShaderLog(unsigned int shader);
bool printProgramLog(unsigned int program);

// False once the display turned out to lack GL 2.0 shaders: loadProgramOnce then loads nothing and
// shows no alert, and its users draw with the fixed pipeline.
extern bool shaderProgramsAvailable;
// First-draw loading as every program user does it: when program is 0 and loadTried is clear, set
// loadTried (so a failing pair is reported once and never retried) and load the pair; on failure show
// an alert of alertPrefix followed, when appendError, by the loader's error text.
void loadProgramOnFirstDraw(unsigned int& program, bool& loadTried, const char* vertexFile, const char* fragmentFile,
                            const char* alertPrefix, bool appendError);
// loadProgramOnce calls through this pointer, so that the benchmark can time each build; it starts at
// loadProgramOnFirstDraw.
inline void (*programLoader)(unsigned int& program, bool& loadTried, const char* vertexFile, const char* fragmentFile,
                             const char* alertPrefix, bool appendError) = loadProgramOnFirstDraw;
inline void loadProgramOnce(unsigned int& program, bool& loadTried, const char* vertexFile, const char* fragmentFile,
                            const char* alertPrefix, bool appendError = true)
{
    programLoader(program, loadTried, vertexFile, fragmentFile, alertPrefix, appendError);
}
