#version 150 compatibility
// Textured billboards: one point per particle with its size (attribute pointSize);
// the geometry stage makes the quad.
in float pointSize;
in int subIndex;

out vec4 vColor;
out float vSize;
out float vSub;

void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
    vColor = gl_Color;
    vSize = pointSize;
    vSub = float(subIndex);

}
