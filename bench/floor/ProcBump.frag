// Floor pair for the benchmark: the colour times one texture look-up on unit 0.
uniform sampler2D TransTex;

void main()
{
    gl_FragColor = gl_Color * texture2D(TransTex, gl_TexCoord[0].st);
}
