// Locations of the time-shift program's seven uniforms, as the objects shaded by it set them.
#pragma once
#include "world/GL.h"

struct TimeShiftUniforms {
    GLint timeOfDay = -1, lightPosition = -1, surfaceColor = -1, warmColor = -1, coolColor = -1,
          diffuseWarm = -1, diffuseCool = -1;

    // Looks every location up in program; with program 0 nothing is looked up and all stay -1
    // (the callers then skip setting them: without a program that would only raise a GL error).
    explicit TimeShiftUniforms(unsigned int program);
};
