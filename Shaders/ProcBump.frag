// Procedural bump shading, fragment stage: a grid of round bumps lit over the texture on unit 0.
uniform vec3 SurfaceColor;
uniform float BumpDensity;    // bumps per unit of texture coordinate
uniform float BumpSize;       // squared bump radius, in cells (a cell spans -0.5 to 0.5)
uniform sampler2D TransTex;
uniform float SpecularFactor;

varying vec3 LightDir;
varying vec3 EyeDir;
varying vec2 TexCoord;

void main()
{
    vec2 cell = fract(TexCoord * BumpDensity) - 0.5;
    vec3 normal = vec3(0.0, 0.0, 1.0);
    // Inside a bump the normal leans out from its centre, up to about 35 degrees at the rim.
    if (dot(cell, cell) < BumpSize)
        normal = normalize(vec3(cell * 2.5, 1.0));

    vec4 texel = texture2D(TransTex, TexCoord);
    vec3 base = mix(texel.rgb, SurfaceColor, 0.3);
    vec3 light = normalize(LightDir);
    float diffuse = max(dot(normal, light), 0.0);
    float highlight = pow(max(dot(reflect(-light, normal), normalize(EyeDir)), 0.0), 8.0) * SpecularFactor;
    gl_FragColor = vec4(min(base * (0.25 + 0.75 * diffuse) + highlight, 1.0), texel.a);
}
