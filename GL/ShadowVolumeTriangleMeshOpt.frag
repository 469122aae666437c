#version 150 compatibility
// Shadow volumes only count in the stencil; the colour shows in the light-shaft mode.
void main()
{
    gl_FragColor = gl_Color;
}
