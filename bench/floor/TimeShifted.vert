// Floor pair for the benchmark: pass-through position and colour, with the same uniforms as the
// real time-shift pair kept active by one comparison per vertex.
uniform float timeOfDay;
uniform vec3 LightPosition;
uniform vec3 SurfaceColor;
uniform vec3 WarmColor;
uniform vec3 CoolColor;
uniform float DiffuseWarm;
uniform float DiffuseCool;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    float used = timeOfDay + DiffuseWarm + DiffuseCool + dot(LightPosition + SurfaceColor + WarmColor + CoolColor, vec3(1.0));
    gl_FrontColor = used == -1.0e30 ? vec4(0.0) : gl_Color;
}
