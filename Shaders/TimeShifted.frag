// Time-shifted warm/cool shading, fragment stage: warm and bright at noon, dim and blue at night.
// A program whose uniforms were never set (all zero) falls back to what the fixed pipeline would draw:
// the lit vertex colour times the texture on unit 0.
uniform float timeOfDay;      // hours, 0 to 24
uniform vec3 LightPosition;   // eye coordinates
uniform vec3 SurfaceColor;
uniform vec3 WarmColor;
uniform vec3 CoolColor;
uniform float DiffuseWarm;
uniform float DiffuseCool;
uniform sampler2D Texture;    // never set: unit 0

varying vec4 Shading;         // unset: the lit vertex colour; set: the eye-space normal
varying vec3 Place;           // unset: the texture coordinate in xy; set: the eye-space position

void main()
{
    if (SurfaceColor == vec3(0.0))
    {
        // With no texture bound the sampler reads opaque black; that stands for "untextured" here.
        vec4 texel = texture2D(Texture, Place.xy);
        if (texel == vec4(0.0, 0.0, 0.0, 1.0))
            texel = vec4(1.0);
        gl_FragColor = Shading * texel;
    }
    else
    {
        vec3 normal = normalize(Shading.xyz);
        vec3 position = Place;
        vec3 toLight = LightPosition - position;
        // Square roots and divisions are slow in a software renderer: one reciprocal root per unit vector.
        vec3 lightVec = toLight * inversesqrt(max(dot(toLight, toLight), 1.0e-8));
        // Daylight follows the sun: 0 from 19h to 5h, rising to 1 at noon (0.2243995 = pi / 14 per hour).
        float daylight = clamp(sin((timeOfDay - 5.0) * 0.2243995), 0.0, 1.0);
        vec3 cool = min(CoolColor + DiffuseCool * SurfaceColor, 1.0);
        vec3 warm = min(WarmColor + DiffuseWarm * SurfaceColor, 1.0);
        // By day the warm tone reaches further round the surface.
        float towardLight = (dot(lightVec, normal) + 1.0) * 0.5;
        vec3 tone = mix(cool, warm, towardLight * mix(0.6, 1.0, daylight));
        // The highlight's power of 32 by five squarings.
        float highlight = max(dot(reflect(-lightVec, normal), -position * inversesqrt(max(dot(position, position), 1.0e-8))), 0.0);
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        // Moonlight is dim and blue, midday light a little warm.
        vec3 skyLight = mix(vec3(0.3, 0.35, 0.7), vec3(1.0, 0.95, 0.85), daylight);
        vec3 nightGlow = vec3(0.02, 0.04, 0.12) * (1.0 - daylight);
        gl_FragColor = vec4(min(tone * skyLight + nightGlow + highlight * daylight, 1.0), 1.0);
    }
}
