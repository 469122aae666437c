// A Wavefront OBJ cube (half side 1 unless given) whose six faces each hold their own four corners
// and normal (24 positions, as face-split exports write them), in two outward-wound triangles per
// face; with uv, each face also maps the whole texture (no material: no mtllib or usemtl). Used by
// the mesh and Object filter tests of shadow edge pairing, glyphs and textures.
#pragma once
#include <string>

inline std::string UnweldedCubeObj(double half = 1.0, bool uv = false)
{
    // Each face: its normal axis a with sign s; the corners go round counter-clockwise seen from outside.
    std::string obj = "# face-split cube\n";
    int n = 0;
    for (int a = 0; a < 3; ++a)
        for (int s = -1; s <= 1; s += 2) {
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            const int cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                int p[3];
                p[a] = s;
                p[u] = cu[k];
                p[v] = s * cv[k];
                obj += "v " + std::to_string(p[0] * half) + " " + std::to_string(p[1] * half) + " " +
                       std::to_string(p[2] * half) + "\n";
                if (uv)
                    obj += "vt " + std::to_string((k == 1 || k == 2) ? 1 : 0) + " " + std::to_string(k >= 2 ? 1 : 0) + "\n";
            }
            int nv[3] = {0, 0, 0};
            nv[a] = s;
            obj += "vn " + std::to_string(nv[0]) + " " + std::to_string(nv[1]) + " " + std::to_string(nv[2]) + "\n";
            const int f = 4 * n + 1, m = n + 1;
            auto c = [&](int k) {
                return std::to_string(f + k) + "/" + (uv ? std::to_string(f + k) : std::string()) + "/" + std::to_string(m);
            };
            obj += "f " + c(0) + " " + c(1) + " " + c(2) + "\n";
            obj += "f " + c(0) + " " + c(2) + " " + c(3) + "\n";
            ++n;
        }
    return obj;
}
