// What the town needs of the display: an OpenGL context with the GL 2.0 shader entry points. Without
// them it says so once and draws with the fixed pipeline; without any context it says so and exits.
#pragma once
#include <string>

// The exit status when the display gives no OpenGL context at all (closing the window gives 1).
const int kNoContextStatus = 2;

// Before the window is shown: without a visual for the view's buffer mode (the display has no OpenGL),
// prints the no-context line on standard error and exits with kNoContextStatus.
void requireOpenGLVisual(int mode);
// Runs glewInit once, with the view's context current (its first draw). Without a current context: the
// line and exit. Without GL 2.0 shaders: one line on standard error, one alert, and every program is
// from then on treated as failed to load (shaderProgramsAvailable false), without further alerts.
void prepareOpenGL();

// What prepareOpenGL makes of the display: "" when the town can draw with its shaders, else the line it
// shows. glewStatus is glewInit's answer, version and renderer are glGetString's (renderer may be null),
// entryPointsLoaded tells whether GLEW found the GL 2.0 shader functions the town calls.
std::string openGLShortfall(unsigned glewStatus, const char* version, const char* renderer, bool entryPointsLoaded);
