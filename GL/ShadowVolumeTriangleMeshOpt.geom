#version 150 compatibility
// Shadow volume of a triangle mesh with adjacency: silhouette edges seen from light 0 are
// extruded away from the light by shadowLength, with both caps, for the stencil count.
// cullingSide 1 builds the volume from the faces turned away from the light instead.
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
void Emit(vec3 p)
{
    gl_Position = gl_ProjectionMatrix * vec4(p, 1.0);
    EmitVertex();
}
void main()
{
    vec3 p[6];
    for (int i = 0; i < 6; ++i)
        p[i] = gl_in[i].gl_Position.xyz;
    bool lit = Faces(p[0], p[2], p[4]);
    if (cullingSide == 1) lit = !lit;
    if (!lit)
        return;
    for (int e = 0; e < 3; ++e) {
        int a = e * 2, adj = e * 2 + 1, b = (e * 2 + 2) % 6;
        if (!Faces(p[a], p[adj], p[b]) || p[adj] == p[a]) {
            Emit(p[a]);
            Emit(p[a] + LightDir(p[a]) * shadowLength);
            Emit(p[b]);
            Emit(p[b] + LightDir(p[b]) * shadowLength);
            EndPrimitive();
        }
    }
    Emit(p[0]);
    Emit(p[2]);
    Emit(p[4]);
    EndPrimitive();
    Emit(p[0] + LightDir(p[0]) * shadowLength);
    Emit(p[4] + LightDir(p[4]) * shadowLength);
    Emit(p[2] + LightDir(p[2]) * shadowLength);
    EndPrimitive();
}
