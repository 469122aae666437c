#version 150 compatibility
// Plain points of one size and the vertex colour.
uniform float pointSize;
out vec4 fColor;
void main()
{
    gl_Position = ftransform();
    gl_PointSize = pointSize;
    fColor = gl_Color;
}
