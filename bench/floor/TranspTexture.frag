// Floor pair for the benchmark: the colour times one texture look-up on unit 0.
uniform sampler2D ParticleTexture;

void main()
{
    gl_FragColor = gl_Color * texture2D(ParticleTexture, gl_TexCoord[0].st);
}
