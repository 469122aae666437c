#version 150 compatibility
// Lines in the vertex colour.
out vec4 fColor;
void main()
{
    gl_Position = ftransform();
    fColor = gl_Color;
}
