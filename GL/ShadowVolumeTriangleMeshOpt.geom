#version 150 compatibility
// Shadow volume of a triangle mesh with adjacency. The triangles lit by light 0 form the near
// cap, moved a little away from the light so that it lies just inside the object and never
// z-fights with the object's own lit faces; their silhouette edges are extruded by shadowLength
// and the far cap closes the volume. cullingSide picks which faces of the volume are emitted:
// 0 those turned towards the eye, 1 those turned away (the stencil passes count them in turn).
// SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT
// SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP
// SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=24
layout(triangles_adjacency) in;
layout(triangle_strip, max_vertices = 24) out;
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
vec3 Near(vec3 p)
{
    // Far beyond the depth buffer's resolution at that distance, small beside any object.
    return p + LightDir(p) * (1.0e-3 * length(p) + 1.0e-5);
}
vec3 Far(vec3 p)
{
    return p + LightDir(p) * shadowLength;
}
void Emit(vec3 p)
{
    gl_Position = gl_ProjectionMatrix * vec4(p, 1.0);
    EmitVertex();
}
// One outward-wound triangle of the volume, when it is on the side asked for.
void Face(vec3 a, vec3 b, vec3 c)
{
    vec3 n = cross(b - a, c - a);
    vec3 view = gl_ProjectionMatrix[3][3] != 0.0 ? vec3(0.0, 0.0, -1.0) : a;
    bool towardsEye = dot(n, view) < 0.0;
    if (towardsEye != (cullingSide == 0))
        return;
    Emit(a);
    Emit(b);
    Emit(c);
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
        int a = e * 2, adj = e * 2 + 1, b = (e * 2 + 2) % 6, own = (e * 2 + 4) % 6;
        // A silhouette edge, or an open one (its neighbour is the triangle's own third corner).
        if (!Faces(p[a], p[adj], p[b]) || p[adj] == p[own]) {
            vec3 na = Near(p[a]), nb = Near(p[b]), fa = Far(p[a]), fb = Far(p[b]);
            Face(na, fa, nb);
            Face(nb, fa, fb);
        }
    }
    Face(Near(p[0]), Near(p[2]), Near(p[4]));
    Face(Far(p[0]), Far(p[4]), Far(p[2]));
}
