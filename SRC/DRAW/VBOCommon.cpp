// Edge pairing of triangle meshes: a neighbour holds the shared edge in the opposite direction,
// so consistently wound meshes pair. Each vertex's outgoing edges are kept together (counted,
// then filled in triangle order), so a look-up at an ordinary vertex reads a few neighbouring
// entries; the edges out of a vertex of high valence (the tip of a cone, the centre of a disc)
// go into a hash map of directed edges, so every edge costs about the same whatever the mesh.
// Also the welding of split corners by position.
#include "DRAW/VBOCommon.h"
#include "BASE/HugePages.h"
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
// A vertex with more outgoing edges than this is looked up in the hash map, not scanned.
constexpr size_t kScanValence = 32;

// Open-addressed table of directed edges x -> y (key x << 32 | y) to the third vertex of the
// first triangle, in triangle order, that holds the edge. Twice as many slots as edges at least.
class DirectedEdgeMap {
public:
    explicit DirectedEdgeMap(size_t edges)
    {
        size_t capacity = 16;
        mBits = 4;
        while (capacity < 2 * edges) {
            capacity <<= 1;
            ++mBits;
        }
        mMask = capacity - 1;
        mKeys.reset(new uint64_t[capacity]);
        mThirds.reset(new unsigned int[capacity]);
        // Large tables are fresh memory: huge pages fault them in 2 MiB at a time.
        AdviseHugePages(mKeys.get(), capacity * sizeof(uint64_t));
        AdviseHugePages(mThirds.get(), capacity * sizeof(unsigned int));
        std::memset(mKeys.get(), 0xFF, capacity * sizeof(uint64_t));
    }
    // Keeps the first third vertex given for an edge.
    void Insert(unsigned int x, unsigned int y, unsigned int third)
    {
        const uint64_t key = Key(x, y);
        if (key == kEmpty)
            return;  // the edge of vertex ~0 to itself: a degenerate triangle, paired with nothing
        for (size_t slot = Slot(key);; slot = (slot + 1) & mMask) {
            if (mKeys[slot] == key)
                return;
            if (mKeys[slot] == kEmpty) {
                mKeys[slot] = key;
                mThirds[slot] = third;
                return;
            }
        }
    }
    // The third vertex filed for x -> y, or fallback.
    unsigned int Find(unsigned int x, unsigned int y, unsigned int fallback) const
    {
        const uint64_t key = Key(x, y);
        if (key == kEmpty)
            return fallback;
        for (size_t slot = Slot(key);; slot = (slot + 1) & mMask) {
            if (mKeys[slot] == key)
                return mThirds[slot];
            if (mKeys[slot] == kEmpty)
                return fallback;
        }
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static uint64_t Key(unsigned int x, unsigned int y) { return uint64_t(x) << 32 | y; }
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - mBits)); }

    std::unique_ptr<uint64_t[]> mKeys;
    std::unique_ptr<unsigned int[]> mThirds;
    size_t mMask = 0;
    unsigned mBits = 0;
};
}  // namespace

void VBOCommon_cls::ConstructAdjStructure(const float (*positions)[3], const unsigned int* triangles,
                                          unsigned int* adjacency, int count) const
{
    if (count <= 0)
        return;
    const size_t triangleCount = static_cast<size_t>(count);
    const size_t corners = 3 * triangleCount;
    unsigned int maxVertex = 0;
    for (size_t i = 0; i < corners; ++i) maxVertex = std::max(maxVertex, triangles[i]);
    const size_t vertexCount = static_cast<size_t>(maxVertex) + 1;

    // Directed edge x -> y of a triangle, filed under x: the end y and the triangle's third vertex.
    struct Edge {
        unsigned int to, third;
    };
    std::vector<size_t> first(vertexCount + 1, 0);
    for (size_t i = 0; i < corners; ++i) ++first[static_cast<size_t>(triangles[i]) + 1];
    size_t dense = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        if (first[v + 1] > kScanValence)
            dense += first[v + 1];
        first[v + 1] += first[v];
    }
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    std::unique_ptr<Edge[]> edges(new Edge[corners]);  // every entry is written below
    // A large table is fresh memory: huge pages fault it in 2 MiB at a time.
    AdviseHugePages(edges.get(), corners * sizeof(Edge));
    for (size_t t = 0; t < triangleCount; ++t) {
        const unsigned int* c = triangles + 3 * t;
        edges[fill[c[0]]++] = {c[1], c[2]};
        edges[fill[c[1]]++] = {c[2], c[0]};
        edges[fill[c[2]]++] = {c[0], c[1]};
    }
    // The edges out of vertices of high valence, in triangle order, so the map keeps the first.
    std::unique_ptr<DirectedEdgeMap> map;
    if (dense > 0) {
        map.reset(new DirectedEdgeMap(dense));
        for (size_t y = 0; y < vertexCount; ++y)
            if (first[y + 1] - first[y] > kScanValence)
                for (size_t k = first[y]; k < first[y + 1]; ++k)
                    map->Insert(static_cast<unsigned int>(y), edges[k].to, edges[k].third);
    }
    // The third vertex of the first triangle (in triangle order) that holds the edge y -> x.
    auto across = [&](unsigned int x, unsigned int y, unsigned int own) {
        const size_t begin = first[y], end = first[static_cast<size_t>(y) + 1];
        if (end - begin > kScanValence)
            return map->Find(y, x, own);
        for (size_t k = begin; k < end; ++k)
            if (edges[k].to == x) return edges[k].third;
        return own;
    };
    for (size_t t = 0; t < triangleCount; ++t) {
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
