#version 150 compatibility
// Expands each point into the cylinder glyph given by the vertex and strip-index tables (-1 ends
// a strip), scaled by the point's size.
// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS
// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=128
layout(points) in;
layout(triangle_strip, max_vertices = 128) out;
uniform vec3 vertex[128];
uniform int indexList[128];
uniform int indexListSize;
in float vSize[];
void main()
{
    int n = min(indexListSize, 128);
    for (int i = 0; i < n; ++i) {
        int k = indexList[i];
        if (k < 0) {
            EndPrimitive();
            continue;
        }
        vec4 p = vec4(gl_in[0].gl_Position.xyz + vertex[k] * vSize[0], 1.0);
        gl_Position = gl_ModelViewProjectionMatrix * p;
        EmitVertex();
    }
    EndPrimitive();
}
