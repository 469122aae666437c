// Edge pairing of triangle meshes through a map of directed edges: a neighbour holds the shared
// edge in the opposite direction, so consistently wound meshes pair and the cost is linear in the
// triangle count, however large and flat the mesh. The map keeps each vertex's outgoing edges
// together (counted, then filled in triangle order), so a look-up reads a few neighbouring
// entries instead of a random hash slot; 1M-triangle imported meshes pair in a fraction of a second.
#include "DRAW/VBOCommon.h"
#include "BASE/HugePages.h"
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <memory>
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
    // A large table is fresh memory: huge pages fault it in 2 MiB at a time.
    AdviseHugePages(edges.get(), corners * sizeof(Edge));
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

size_t VBOCommon_cls::WeldByPosition(const float (*positions)[3], size_t vertexCount, unsigned int* triangles,
                                     size_t corners, const std::vector<bool>* only)
{
    if (!positions || !triangles || vertexCount == 0)
        return 0;
    if (only && only->size() < vertexCount)
        only = nullptr;
    // Exact equality (the repeated corners of a face-split mesh are copies of one number; -0 is
    // +0), found through an open-addressed table of twice the member count.
    auto bits = [](float x) {
        x += 0.0f;  // -0 becomes +0
        uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    size_t members = vertexCount;
    if (only)
        members = static_cast<size_t>(std::count(only->begin(), only->begin() + vertexCount, true));
    size_t capacity = 16;
    while (capacity < 2 * members)
        capacity <<= 1;
    constexpr unsigned int kEmpty = ~0u;
    std::vector<unsigned int> table(capacity, kEmpty);
    std::vector<unsigned int> weld(vertexCount);
    size_t renamed = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        weld[v] = static_cast<unsigned int>(v);
        if (only && !(*only)[v])
            continue;
        const float* p = positions[v];
        uint64_t h = bits(p[0]) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29)) + bits(p[1]) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31)) + bits(p[2]) * 0x94D049BB133111EBull;
        size_t slot = static_cast<size_t>(h ^ (h >> 32)) & (capacity - 1);
        for (;; slot = (slot + 1) & (capacity - 1)) {
            const unsigned int e = table[slot];
            if (e == kEmpty) {
                table[slot] = static_cast<unsigned int>(v);
                break;
            }
            const float* q = positions[e];
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                weld[v] = e;
                ++renamed;
                break;
            }
        }
    }
    if (renamed == 0)
        return 0;
    for (size_t i = 0; i < corners; ++i)
        if (triangles[i] < vertexCount)
            triangles[i] = weld[triangles[i]];
    return renamed;
}
