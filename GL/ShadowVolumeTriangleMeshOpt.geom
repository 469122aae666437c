#version 150 compatibility
// Shadow volume of a triangle mesh with adjacency: the faces lit by light 0, their silhouette
// edges extruded away from the light by shadowLength, and the far cap, for the stencil count.
// cullingSide picks which faces of the volume are emitted: 0 those turned towards the eye,
// 1 those turned away, so that the caller counts the two kinds with different stencil
// operations without GL face culling.
// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT
// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=18
layout(triangles_adjacency) in;
layout(triangle_strip, max_vertices = 18) out;
uniform float shadowLength;
uniform int cullingSide;
vec3 LightDir(vec3 p)
{
    vec4 lp = gl_LightSource[0].position;
    return lp.w == 0.0 ? -normalize(lp.xyz) : normalize(p - lp.xyz);
}
bool Faces(vec3 a, vec3 b, vec3 c)
{
    vec3 n = cross(b - a, c - a);
    return dot(n, LightDir(a)) < 0.0;
}
// Whether the triangle (eye space) is turned towards the eye, for a perspective or an
// orthographic projection.
bool TowardsEye(vec3 a, vec3 b, vec3 c)
{
    vec3 n = cross(b - a, c - a);
    if (gl_ProjectionMatrix[3][3] == 1.0)
        return n.z > 0.0;
    return dot(n, -a) > 0.0;
}
void Triangle(vec3 a, vec3 b, vec3 c)
{
    if (TowardsEye(a, b, c) != (cullingSide == 0))
        return;
    gl_Position = gl_ProjectionMatrix * vec4(a, 1.0);
    EmitVertex();
    gl_Position = gl_ProjectionMatrix * vec4(b, 1.0);
    EmitVertex();
    gl_Position = gl_ProjectionMatrix * vec4(c, 1.0);
    EmitVertex();
    EndPrimitive();
}
void main()
{
    vec3 p[6];
    for (int i = 0; i < 6; ++i)
        p[i] = gl_in[i].gl_Position.xyz;
    if (!Faces(p[0], p[2], p[4]))
        return;
    for (int e = 0; e < 3; ++e) {
        int a = e * 2, adj = e * 2 + 1, b = (e * 2 + 2) % 6;
        if (!Faces(p[a], p[adj], p[b]) || p[adj] == p[a]) {
            vec3 ea = p[a] + LightDir(p[a]) * shadowLength;
            vec3 eb = p[b] + LightDir(p[b]) * shadowLength;
            Triangle(p[a], ea, p[b]);
            Triangle(p[b], ea, eb);
        }
    }
    Triangle(p[0], p[2], p[4]);
    Triangle(p[0] + LightDir(p[0]) * shadowLength, p[4] + LightDir(p[4]) * shadowLength,
             p[2] + LightDir(p[2]) * shadowLength);
}
