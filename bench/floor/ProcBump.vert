// Floor pair for the benchmark: pass-through position and colour, with the same uniforms as the
// real bump pair kept active by one comparison per vertex.
uniform vec3 LightPosition;
uniform vec3 SurfaceColor;
uniform float BumpDensity;
uniform float BumpSize;
uniform float SpecularFactor;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    float used = BumpDensity + BumpSize + SpecularFactor + dot(LightPosition + SurfaceColor, vec3(1.0));
    gl_FrontColor = used == -1.0e30 ? vec4(0.0) : gl_Color;
}
