// Look-up of the time-shift program's uniform locations.
#include "town/TimeShiftUniforms.h"

// Asks OpenGL for each uniform's location by name, so a context must be current; a name the linked
// program does not use yields -1, which glUniform calls silently ignore.
TimeShiftUniforms::TimeShiftUniforms(unsigned int program)
{
    if (program == 0)
        return;
    timeOfDay = glGetUniformLocation(program, "timeOfDay");
    lightPosition = glGetUniformLocation(program, "LightPosition");
    surfaceColor = glGetUniformLocation(program, "SurfaceColor");
    warmColor = glGetUniformLocation(program, "WarmColor");
    coolColor = glGetUniformLocation(program, "CoolColor");
    diffuseWarm = glGetUniformLocation(program, "DiffuseWarm");
    diffuseCool = glGetUniformLocation(program, "DiffuseCool");
}
