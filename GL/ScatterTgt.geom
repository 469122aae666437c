#version 150 compatibility
// Scattering billboards along a tangent: each point becomes a quad facing the eye, turned to its tangent.
// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS
// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=4
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in vec4 vColor[];
in float vSize[];
in float vSub[];
in vec3 vTangent[];
out vec4 fColor;
out vec2 fTexCoord;
out vec3 fEyePos;
void main()
{
    float s = vSize[0];
    if (s == 0.0)
        return;
    vec4 c = gl_in[0].gl_Position;
    vec3 ax = vec3(1.0, 0.0, 0.0);
    vec3 ay = vec3(0.0, 1.0, 0.0);
    vec2 t = vTangent[0].xy;
    if (dot(t, t) > 1e-12) {
        // The tangent only turns the square (it is a unit vector from the facing computation).
        ax = vec3(normalize(t), 0.0);
        ay = vec3(-normalize(t).y, normalize(t).x, 0.0);
    }
    vec2 corner[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec4 p = c + vec4((corner[i].x * ax + corner[i].y * ay) * abs(s), 0.0);
        fColor = vColor[0];
        fTexCoord = corner[i] * 0.5 + 0.5;
        fEyePos = p.xyz;
        gl_Position = gl_ProjectionMatrix * p;
        EmitVertex();
    }
    EndPrimitive();
}
