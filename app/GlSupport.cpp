// Checks the display's OpenGL against what the town needs, once, and reports what is missing.
#include "app/GlSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "world/GL.h"
#include <FL/Fl_Gl_Window.H>
#include <FL/fl_ask.H>
#include "resources/ShaderLoader.h"

namespace {

const char* const kNeeds = "the town needs OpenGL 2.0 with GLSL shaders";

[[noreturn]] void exitWithoutContext()
{
    std::fprintf(stderr, "No OpenGL context on this display; %s.\n", kNeeds);
    std::exit(kNoContextStatus);
}

// With every program at 0 the drawing code still makes program 0 current and sets uniforms at location
// -1, both no-ops under GL 2.0; a driver without those entry points gets stand-ins that do nothing.
void GLAPIENTRY noUseProgram(GLuint) {}
void GLAPIENTRY noUniform1i(GLint, GLint) {}
void GLAPIENTRY noUniform1f(GLint, GLfloat) {}
void GLAPIENTRY noUniform3f(GLint, GLfloat, GLfloat, GLfloat) {}

void standInForShaderCalls()
{
    if (!__glewUseProgram)
        __glewUseProgram = noUseProgram;
    if (!__glewUniform1i)
        __glewUniform1i = noUniform1i;
    if (!__glewUniform1f)
        __glewUniform1f = noUniform1f;
    if (!__glewUniform3f)
        __glewUniform3f = noUniform3f;
}

// NOTE: GLEW_VERSION_2_0 cannot tell: with glewExperimental it is set whenever the entry points load,
// which a driver's dispatch table may do for a context of any version. The version string decides.
bool shaderEntryPointsLoaded()
{
    return __glewCreateProgram && __glewCreateShader && __glewShaderSource && __glewCompileShader &&
           __glewLinkProgram && __glewUseProgram && __glewGetUniformLocation;
}

} // namespace

std::string openGLShortfall(unsigned glewStatus, const char* version, const char* renderer, bool entryPointsLoaded)
{
    const std::string rendererName = renderer ? renderer : "unknown renderer";
    int major = 0, minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2 || major < 2)
        return std::string("This display offers OpenGL ") + version + " (" + rendererName + "); " + kNeeds +
               ": drawing without them.";
    // GLEW built for GLX answers GLEW_ERROR_NO_GLX_DISPLAY in a Wayland (EGL) context, after it has loaded
    // the GL entry points; whether they loaded is what counts.
    const bool glewLoaded = glewStatus == GLEW_OK || glewStatus == GLEW_ERROR_NO_GLX_DISPLAY;
    if (glewLoaded && entryPointsLoaded)
        return "";
    // The version would satisfy the town here, so the line names what failed rather than the version.
    const std::string reason = glewLoaded ? std::string("they are missing")
                                          : reinterpret_cast<const char*>(glewGetErrorString(glewStatus));
    return "GLEW could not load the OpenGL shader functions on this display (" + reason + "; " + rendererName +
           "); " + kNeeds + ": drawing without them.";
}

void requireOpenGLVisual(int mode)
{
    if (!Fl_Gl_Window::can_do(mode))
        exitWithoutContext();
}

void prepareOpenGL()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
        exitWithoutContext();
    const std::string message = openGLShortfall(glewStatus, version,
                                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                                shaderEntryPointsLoaded());
    if (message.empty())
        return;
    std::fprintf(stderr, "%s\n", message.c_str());
    shaderProgramsAvailable = false;
    standInForShaderCalls();
    fl_alert("%s", message.c_str());
}
