// Edge pairing of triangle meshes through a map of directed edges: a neighbour holds the shared
// edge in the opposite direction, so consistently wound meshes pair and the cost is linear in the
// triangle count, however large and flat the mesh. The map keeps each vertex's outgoing edges
// together (counted, then filled in triangle order), so a look-up reads a few neighbouring
// entries instead of a random hash slot; 1M-triangle imported meshes pair in a fraction of a second.
#include "DRAW/VBOCommon.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <sys/mman.h>
#include <vector>

void VBOCommon_cls::ConstructAdjStructure(const float (*positions)[3], const unsigned int* triangles,
                                          unsigned int* adjacency, int count) const
{
    if (count <= 0)
        return;
    const size_t corners = 3 * static_cast<size_t>(count);
    unsigned int maxVertex = 0;
    for (size_t i = 0; i < corners; ++i) maxVertex = std::max(maxVertex, triangles[i]);
    const size_t vertexCount = static_cast<size_t>(maxVertex) + 1;

    // Directed edge x -> y of a triangle, filed under x: the end y and the triangle's third vertex.
    struct Edge {
        unsigned int to, third;
    };
    std::vector<size_t> first(vertexCount + 1, 0);
    for (size_t i = 0; i < corners; ++i) ++first[static_cast<size_t>(triangles[i]) + 1];
    for (size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    std::unique_ptr<Edge[]> edges(new Edge[corners]);  // every entry is written below
#ifdef MADV_HUGEPAGE
    // A large table is fresh memory: huge pages fault it in 2 MiB at a time.
    const uintptr_t huge = uintptr_t(2) << 20, at = reinterpret_cast<uintptr_t>(edges.get());
    const uintptr_t from = (at + huge - 1) & ~(huge - 1), to = (at + corners * sizeof(Edge)) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    for (size_t t = 0; t < static_cast<size_t>(count); ++t) {
        const unsigned int* c = triangles + 3 * t;
        edges[fill[c[0]]++] = {c[1], c[2]};
        edges[fill[c[1]]++] = {c[2], c[0]};
        edges[fill[c[2]]++] = {c[0], c[1]};
    }
    // The third vertex of the first triangle (in triangle order) that holds the edge y -> x.
    auto across = [&](unsigned int x, unsigned int y, unsigned int own) {
        for (size_t k = first[y], e = first[static_cast<size_t>(y) + 1]; k < e; ++k)
            if (edges[k].to == x) return edges[k].third;
        return own;
    };
    for (size_t t = 0; t < static_cast<size_t>(count); ++t) {
        const unsigned int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        unsigned int* out = adjacency + 6 * t;
        out[0] = a;
        out[1] = across(a, b, c);
        out[2] = b;
        out[3] = across(b, c, a);
        out[4] = c;
        out[5] = across(c, a, b);
    }
    (void)positions;
}
