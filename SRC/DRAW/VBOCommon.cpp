// Edge pairing of triangle meshes through a hash map of directed edges: a neighbour holds the
// shared edge in the opposite direction, so consistently wound meshes pair and the cost is
// linear in the triangle count, however large and flat the mesh.
#include "DRAW/VBOCommon.h"
#include <cstdint>
#include <unordered_map>

void VBOCommon_cls::ConstructAdjStructure(const float (*positions)[3], const unsigned int* triangles,
                                          unsigned int* adjacency, int count) const
{
    if (count <= 0)
        return;
    // Directed edge (x, y) -> the third vertex of the first triangle that holds it.
    std::unordered_map<uint64_t, unsigned int> opposite;
    opposite.reserve(static_cast<size_t>(count) * 3);
    auto key = [](unsigned int x, unsigned int y) { return (static_cast<uint64_t>(x) << 32) | y; };
    for (int t = 0; t < count; ++t) {
        const unsigned int* c = triangles + 3 * static_cast<size_t>(t);
        opposite.emplace(key(c[0], c[1]), c[2]);
        opposite.emplace(key(c[1], c[2]), c[0]);
        opposite.emplace(key(c[2], c[0]), c[1]);
    }
    auto across = [&](unsigned int x, unsigned int y, unsigned int own) {
        auto it = opposite.find(key(y, x));
        return it == opposite.end() ? own : it->second;
    };
    for (int t = 0; t < count; ++t) {
        const unsigned int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        unsigned int* out = adjacency + 6 * static_cast<size_t>(t);
        out[0] = a;
        out[1] = across(a, b, c);
        out[2] = b;
        out[3] = across(b, c, a);
        out[4] = c;
        out[5] = across(c, a, b);
    }
}
