#version 150 compatibility
// Each triangle as it is, then a copy pushed out along its normals by boldness with reversed
// winding: with face culling on, only the rim of that shell shows, as the outline.
// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES
// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=6
layout(triangles) in;
layout(triangle_strip, max_vertices = 6) out;
uniform float boldness;
in vec3 vEyePos[];
in vec3 vNormal[];
in vec4 vColor[];
in vec2 vTexCoord[];
out vec3 fEyePos;
out vec3 fNormal;
out vec4 fColor;
out vec2 fTexCoord;
out float fOutline;
void main()
{
    for (int i = 0; i < 3; ++i) {
        fEyePos = vEyePos[i];
        fNormal = vNormal[i];
        fColor = vColor[i];
        fTexCoord = vTexCoord[i];
        fOutline = 0.0;
        gl_Position = gl_ProjectionMatrix * gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
    for (int k = 2; k >= 0; --k) {
        vec4 p = gl_in[k].gl_Position + vec4(vNormal[k] * boldness * 0.05 * max(-gl_in[k].gl_Position.z, 0.0), 0.0);
        fEyePos = p.xyz;
        fNormal = -vNormal[k];
        fColor = vColor[k];
        fTexCoord = vTexCoord[k];
        fOutline = 1.0;
        gl_Position = gl_ProjectionMatrix * p;
        EmitVertex();
    }
    EndPrimitive();
}
