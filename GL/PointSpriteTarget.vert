#version 150 compatibility
// Textured billboards along a tangent: one point per particle with its size (attribute pointSize), sub-image and tangent;
// the geometry stage makes the quad.
in float pointSize;
in int subIndex;
in vec3 tangent;
out vec4 vColor;
out float vSize;
out float vSub;
out vec3 vTangent;
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
    vColor = gl_Color;
    vSize = pointSize;
    vSub = float(subIndex);
    vTangent = gl_NormalMatrix * tangent;
}
