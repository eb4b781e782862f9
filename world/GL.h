// The one place that pulls in OpenGL: GLEW must come before any other GL header.
#pragma once
#include <GL/glew.h>
#include <GL/glu.h>

// GLU's text for an error code, or "" for a code it has no text for (it returns null then).
inline const char* gluErrorText(GLenum code)
{
    const char* text = reinterpret_cast<const char*>(gluErrorString(code));
    return text ? text : "";
}
