// Vertex arithmetic of the billboard paths, on plain arrays: corner templates, quads facing a
// point, atlas cells, quad blocks and the threaded path's chunks. The billboard drawer and its
// worker threads call these; tests check them without GL.
#pragma once
#include "DRAW/ZSort.h"
#include "PDATA/SnapData.h"
#include <cstdint>
#include <vector>

// The particle arrays one billboard pass reads (the drawn snapshot and its draw order).
struct BillboardSource_cls {
    const ArrayAndIndex_cls* order = nullptr;
    const float (*position)[3] = nullptr;
    const float* radius = nullptr;          // may be absent: constant size
    SnapColor_cls rgba;                     // the snapshot's colours, either form
    const unsigned char* subIndex = nullptr;
};

// How quads of one pass are shaped.
struct BillboardShape_cls {
    const float* corners = nullptr;  // 12-float template (screen-plane quad)
    float size = 1.0f;
    bool constantSize = true;
    bool facing = false;             // quads turn toward the facing point (DrawQuality > 0)
    float facingPoint[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float scale[3] = {1, 1, 1};      // inverse data-box scale diagonal
    bool scaleNecessary = false;
    int atlasGrid = 0;               // 2 or 4 when the attribute needs an atlas, else 0
};

class BillboardVertex_cls {
public:
    static const float msVertexArrayOrg[12];

    // out corner j = M * unit corner j, M = upper-left 3x3 of the column-major m.
    static void MultiplyMatrixOnVertexArrayOrg(const float* m, float* out);
    static void MultiplyMatrixOnVertexArray(const float* m, float* v);
    // The template of the current model-view: its transpose applied to the unit quad, then the
    // inverse data-box matrix twice.
    static void MakeCornerTemplate(const float* modelView, const float* dataBoxInv, float* out);

    static void GetVertexArrayLookAtCamera(const float* facing, const float* up, const float* pos, float* corners,
                                           float* normal, float* tangent, const float* scale, bool scaleNecessary);
    static void GetNormalTangentLookAtCamera(const float* facing, const float* up, const float* pos, float* normal,
                                             float* tangent, const float* scale, bool scaleNecessary);

    // Four (u, v) pairs of cell `sub` of a g x g atlas.
    static void AtlasCell(int sub, int g, float* out8);
    // n = 1: the whole quad; otherwise the n*n cells, row by row.
    static void MakeAtrasForSequential(float* out, int n);
    // Entries 0 (whole), 1-4 (2 x 2), 5-20 (4 x 4): 21 quads of 8 floats.
    static void MakeSequentialAtlasTable(float* out168);
    // Sub-index attribute of a point sprite: grid * 256 + sub-index byte.
    static int PointSubIndex(int grid, int sub) { return grid * 256 + sub; }

    // Fills `count` quads of draw-order entries first.. into the arrays (vertices 12, normals
    // and tangents 12 each when facing, texture coordinates 8 when an atlas is used, colours
    // 16 unless null). `useWeight`: alpha is multiplied by the entry's weight (block path; the
    // threaded path leaves it out).
    static void FillQuads(const BillboardSource_cls& src, const BillboardShape_cls& shape, int first, int count,
                          float* vertices, float* normals, float* tangents, float* texCoords, float* colors,
                          bool useWeight);

    // Fills `count` point sprites of draw-order entries first..: positions, sizes, sub-indices
    // (grid * 256 + sub-index byte with an atlas, else 0), normals and tangents toward the
    // facing point when facing (else left alone), colours with the entry's weight unless null.
    static void FillSprites(const BillboardSource_cls& src, const BillboardShape_cls& shape, int first, int count,
                            float* vertices, float* sizes, int* subIndices, float* normals, float* tangents,
                            float* colors);
    // True when entry j of the first n entries is particle j: nothing dropped, nothing reordered,
    // so the snapshot's own positions can be drawn as they are.
    static bool IsIdentityOrder(const ArrayAndIndex_cls* order, int n, int particleCount);

    // Chunks of the threaded path: start, count and the first worker's share.
    struct Chunk {
        int start, count, firstHalf;
    };
    static std::vector<Chunk> SplitChunks(int n, int bufferMax);
    // Status step of the threaded path in chunks.
    static int StatusStepChunks(int n, int bufferMax);
    // Batch limit of the sequential commands: 6400 for point kinds 2 and 3, else 1600,
    // lowered to maxElementsVertices / 4 when that is smaller (and never below 1).
    static int SequentialBatchLimit(int kind, int maxElementsVertices);
};
