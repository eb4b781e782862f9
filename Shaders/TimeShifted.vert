// Time-shifted warm/cool shading, vertex stage: kept as short as the look allows, since the L-system
// trees run it for some hundred thousand vertices a frame while they cover few pixels. A program whose
// uniforms were never set (SurfaceColor zero) lights the vertex colour as the fixed pipeline would with
// the sun (light 0); one whose uniforms were set hands the eye-space normal and position on for the
// warm/cool shading per fragment. Both share two varyings, chosen here.
// NOTE: the loader joins these lines without line breaks; keep every statement on one line.
uniform vec3 SurfaceColor;

varying vec4 Shading;         // unset: the lit vertex colour; set: the eye-space normal
varying vec3 Place;           // unset: the texture coordinate in xy; set: the eye-space position

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    // The town only rotates, moves and scales evenly, so the model-view matrix turns normals as the
    // normal matrix would, and normalising takes out the scale. It spares the driver an inverse per draw.
    vec3 normal = normalize((gl_ModelViewMatrix * vec4(gl_Normal, 0.0)).xyz);

    // Only the sun's direction is read from the light state: every built-in light value a vertex shader
    // reads costs the driver work on each of the trees' matrix changes. The rest is what the view sets:
    // GL's scene ambient 0.2 and white diffuse (never changed), and a sun ambient of 0.4 while the sun
    // is up (its direction non-zero), 0.2 at night.
    vec3 sun = gl_LightSource[0].position.xyz;
    float light = 0.4;
    if (dot(sun, sun) > 0.0)
        light = 0.6 + max(dot(normal, normalize(sun)), 0.0);
    vec4 litColor = vec4(gl_Color.rgb * min(light, 1.0), gl_Color.a);

    bool unset = SurfaceColor == vec3(0.0);
    Shading = unset ? litColor : vec4(normal, 0.0);
    Place = unset ? vec3(gl_MultiTexCoord0.st, 0.0) : vec3(gl_ModelViewMatrix * gl_Vertex);
}
