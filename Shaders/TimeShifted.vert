// Time-shifted warm/cool shading, vertex stage: eye-space lighting terms for the fragment stage.
// NOTE: the loader joins these lines without line breaks; keep every statement on one line.
uniform vec3 LightPosition;   // eye coordinates

varying float NdotL;          // 0 facing away from LightPosition, 1 facing it
varying vec3 ReflectVec;
varying vec3 ViewVec;
varying vec4 LitColor;        // the vertex colour lit by the sun (light 0), as the fixed pipeline would

void main()
{
    vec3 position = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 toLight = LightPosition - position;
    vec3 lightVec = toLight / max(length(toLight), 0.0001);
    ReflectVec = reflect(-lightVec, normal);
    ViewVec = -position / max(length(position), 0.0001);
    NdotL = (dot(lightVec, normal) + 1.0) * 0.5;

    // The sun's direction is the zero vector at night: only the ambient share is left then.
    vec3 sun = gl_LightSource[0].position.xyz;
    float sunDiffuse = 0.0;
    if (length(sun) > 0.0)
        sunDiffuse = max(dot(normal, normalize(sun)), 0.0);
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunDiffuse;
    LitColor = vec4(gl_Color.rgb * min(light, 1.0), gl_Color.a);

    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
