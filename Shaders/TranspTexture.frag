// Particle sprite shading, fragment stage: the sprite tinted by the colour, fading with its alpha
// (the particle's remaining life). A dark sprite background counts as clear.
uniform sampler2D ParticleTexture;

varying vec2 TexCoord;

void main()
{
    vec4 texel = texture2D(ParticleTexture, TexCoord);
    float brightness = max(texel.r, max(texel.g, texel.b));
    float alpha = texel.a * brightness * gl_Color.a;
    if (alpha < 0.004)
        discard;
    // Brightness already went into alpha; keep only the sprite's hue so the edges don't darken twice.
    gl_FragColor = vec4(texel.rgb / brightness * gl_Color.rgb, alpha);
}
