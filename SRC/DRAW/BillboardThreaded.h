// The threaded billboard path: two vertex workers fill one buffer set with a chunk of quads
// while the drawing thread draws the previous chunk from the other set; and the GL draws of a
// filled quad block. The billboard drawer runs both; tests compare them pixel for pixel.
#pragma once
#include "DRAW/BillboardVertex.h"
#include <atomic>
#include <functional>
#include <string>

// One vertex worker: a slice of one chunk written into one buffer set.
class ThreadCalcVertex_cls {
public:
    void SetParameters(std::atomic<bool>* done, int first, int count, float* vertices, float* texCoords,
                       float* colors, float* normals, float* tangents, const BillboardSource_cls& src,
                       const BillboardShape_cls& shape, bool constantColour);
    // Runs on a pool thread: computes the slice, then sets the done flag.
    void Entry();

private:
    void CalcVertex();
    std::atomic<bool>* mpDone = nullptr;
    int mFirst = 0, mCount = 0;
    float *mpVertex = nullptr, *mpTex = nullptr, *mpColor = nullptr, *mpNormal = nullptr, *mpTangent = nullptr;
    BillboardSource_cls mSrc;
    BillboardShape_cls mShape;
    bool mbConstantColour = true;
};

class BillboardThreaded_cls {
public:
    BillboardThreaded_cls() = default;
    ~BillboardThreaded_cls() { Free(); }
    BillboardThreaded_cls(const BillboardThreaded_cls&) = delete;
    BillboardThreaded_cls& operator=(const BillboardThreaded_cls&) = delete;

    // Draws n quads of the draw order in chunks of bufferMax, drawn in calls of at most
    // vertexArrayMax quads. abort() is asked at status steps; the chunk computed last is still
    // drawn. Returns the drawing log ("A"/"B" and times of day per chunk).
    std::string Draw(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n, int bufferMax,
                     int vertexArrayMax, bool constantColour, const std::function<bool(int)>& abort = nullptr);
    int GetCapacity() const { return mCapacity; }

    // The GL draw of one computed chunk (texture unit 0 from the atlas buffer or the shared unit
    // coordinates, unit 1 from the tangents when quality > 0).
    static void DrawChunk(const float* vertices, const float* texCoords, const float* colors, const float* normals,
                          const float* tangents, int count, bool atlas, bool constantColour, int quality,
                          int vertexArrayMax);
    // The shared arrays of the chunk draws: indices 0 .. 4m-1 and m unit quads of texture
    // coordinates; remade only when m changes.
    static void CheckAllocationForVertexElement(int m);
    static unsigned int* mspIndicesForMulti;
    static float* mspTexBasicCoord;
    static int msAllocatedForVertexElemet;
    // PREF_BILLBOARD_MULTI, PREF_BILLBOARD_BUFFER_MAX, PREF_VERTEX_ARRAY_MAX, copied in by the
    // preferences when they are read or changed.
    static int msPrefBillboardMulti;
    static int msPrefBillboardBufferMax;
    static int msPrefVertexArrayMax;

private:
    void Free();
    void Allocate(int bufferMax);
    float* mpBuf[2][5] = {};  // per set: vertices, texture coordinates, colours, normals, tangents
    int mCapacity = -1;
};

// The block path's draw of `count` quads filled by BillboardVertex_cls::FillQuads.
void DrawQuadBlock(const float* vertices, const float* normals, const float* tangents, const float* texCoords,
                   const float* colors, int count);
// The block path: n quads in blocks of 1600, filled into class-wide arrays and drawn with one
// call each; abort(first) is asked at block starts that are multiples of 800000. Colours per
// quad unless constantColour (then the caller's current colour). Returns the blocks drawn.
int DrawBillboardBlocks(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n, bool constantColour,
                        const std::function<bool(int)>& abort = nullptr);
