// Billboard shading, fragment stage: the texture on unit 0 with its own alpha, times the colour.
uniform sampler2D TransTex;

varying vec2 TexCoord;

void main()
{
    vec4 texel = texture2D(TransTex, TexCoord) * gl_Color;
    // Fully clear texels write no depth, so billboards behind still show through them.
    if (texel.a < 0.004)
        discard;
    gl_FragColor = texel;
}
