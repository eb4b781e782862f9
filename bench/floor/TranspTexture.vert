// Floor pair for the benchmark: pass-through position, colour and texture coordinate.
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
