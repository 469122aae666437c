#version 150 compatibility
// Plain points of one size and the vertex colour.
uniform float pointSize;
// A size per point (mixed particle classes); 0 takes the uniform's.
in float pointSizeV;
out vec4 fColor;
void main()
{
    gl_Position = ftransform();
    gl_PointSize = pointSizeV > 0.0 ? pointSizeV : pointSize;
    fColor = gl_Color;
}
