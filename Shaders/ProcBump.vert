// Procedural bump shading, vertex stage: light and eye directions in the surface's tangent frame.
// NOTE: the loader joins these lines without line breaks; keep every statement on one line.
uniform vec3 LightPosition;   // eye coordinates

varying vec3 LightDir;        // tangent frame
varying vec3 EyeDir;          // tangent frame
varying vec2 TexCoord;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    TexCoord = gl_MultiTexCoord0.st;
    vec3 position = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
    // No tangent is supplied, so take any direction across the normal; the bumps are round.
    vec3 axis = abs(gl_Normal.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(gl_NormalMatrix * cross(axis, gl_Normal));
    vec3 binormal = cross(normal, tangent);
    vec3 toLight = LightPosition - position;
    LightDir = vec3(dot(toLight, tangent), dot(toLight, binormal), dot(toLight, normal));
    EyeDir = vec3(dot(-position, tangent), dot(-position, binormal), dot(-position, normal));
}
