#version 150 compatibility
// Expands each point into the cylinder glyph given by the vertex and strip-index tables (-1 ends
// a strip), scaled by the point's size. A negative size gives the same cylinder wound the other
// way (each strip starts with its first vertex twice), which the stencil passes count against
// the positive one.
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
    float s = abs(vSize[0]);
    bool reverse = vSize[0] < 0.0;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        int k = indexList[i];
        if (k < 0) {
            EndPrimitive();
            first = true;
            continue;
        }
        vec4 p = vec4(gl_in[0].gl_Position.xyz + vertex[k] * s, 1.0);
        gl_Position = gl_ModelViewProjectionMatrix * p;
        EmitVertex();
        if (first && reverse)
            EmitVertex();
        first = false;
    }
    EndPrimitive();
}
