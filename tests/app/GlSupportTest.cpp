// The GL check's verdict: which displays draw with the shaders, and a line that never names a version
// that would satisfy the town while saying it draws without shaders.
#include <string>

#include <gtest/gtest.h>

#include "world/GL.h"
#include "app/GlSupport.h"

TEST(OpenGLShortfall, ShadersOnlyWhereTheirFunctionsLoaded)
{
    const std::string needs = "the town needs OpenGL 2.0 with GLSL shaders: drawing without them.";
    struct Case {
        unsigned glewStatus;
        const char* version;
        bool loaded;
        std::string expected;   // "" when the town draws with its shaders
    };
    const Case cases[] = {
        {GLEW_OK, "4.5 (Compatibility Profile) Mesa 22.3.6", true, ""},
        {GLEW_OK, "2.0", true, ""},
        // Wayland: GLEW built for GLX has loaded the functions, then finds no GLX display.
        {GLEW_ERROR_NO_GLX_DISPLAY, "4.6 (Compatibility Profile) Mesa 26.1.6", true, ""},
        {GLEW_ERROR_NO_GLX_DISPLAY, "4.6 (Compatibility Profile) Mesa 26.1.6", false,
         "GLEW could not load the OpenGL shader functions on this display (they are missing; llvmpipe); " + needs},
        {GLEW_OK, "3.0 Mesa", false,
         "GLEW could not load the OpenGL shader functions on this display (they are missing; llvmpipe); " + needs},
        {GLEW_ERROR_NO_GL_VERSION, "4.6", true,
         "GLEW could not load the OpenGL shader functions on this display (Missing GL version; llvmpipe); " + needs},
        {GLEW_OK, "1.4 (Compatibility Profile) Mesa 22.3.6", true,
         "This display offers OpenGL 1.4 (Compatibility Profile) Mesa 22.3.6 (llvmpipe); " + needs},
        {GLEW_ERROR_NO_GLX_DISPLAY, "1.5", true, "This display offers OpenGL 1.5 (llvmpipe); " + needs},
        {GLEW_OK, "unparsable", true, "This display offers OpenGL unparsable (llvmpipe); " + needs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openGLShortfall(c.glewStatus, c.version, "llvmpipe", c.loaded), c.expected)
            << "status " << c.glewStatus << ", version " << c.version << ", loaded " << c.loaded;
    EXPECT_EQ(openGLShortfall(GLEW_OK, "1.1", nullptr, true),
              "This display offers OpenGL 1.1 (unknown renderer); " + needs);
}
