// Threaded billboard chunks (two pool workers per chunk, double-buffered against the GL draw)
// and the quad draws of the block and chunk paths.
#include "DRAW/BillboardThreaded.h"
#include "BASE/ThreadCommon.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

// Draws billboard quads whose corners are computed on the CPU, by two routes. Draw cuts the draw
// order into chunks, lets two pool workers fill one buffer set and meanwhile submits the previous
// chunk from the other set, so the GL calls stay on the calling thread. DrawBillboardBlocks fills
// and draws by turns on one thread, in blocks of 1600. The workers report through atomic flags,
// and Draw has to see both flags before it draws or reuses a set. The index and unit texture
// arrays are static and shared between draws.
unsigned int* BillboardThreaded_cls::mspIndicesForMulti = nullptr;
float* BillboardThreaded_cls::mspTexBasicCoord = nullptr;
int BillboardThreaded_cls::msAllocatedForVertexElemet = 0;
int BillboardThreaded_cls::msPrefBillboardMulti = 0;
int BillboardThreaded_cls::msPrefBillboardBufferMax = 400000;
int BillboardThreaded_cls::msPrefVertexArrayMax = 20000;

void ThreadCalcVertex_cls::SetParameters(std::atomic<bool>* done, int first, int count, float* vertices,
                                         float* texCoords, float* colors, float* normals, float* tangents,
                                         const BillboardSource_cls& src, const BillboardShape_cls& shape,
                                         bool constantColour)
{
    mpDone = done;
    mFirst = first;
    mCount = count;
    mpVertex = vertices;
    mpTex = texCoords;
    mpColor = colors;
    mpNormal = normals;
    mpTangent = tangents;
    // The structs are copied into the worker, but arrays such as order and position are still
    // reached by pointer and must stay unchanged until the flag is set.
    mSrc = src;
    mShape = shape;
    mbConstantColour = constantColour;
}

void ThreadCalcVertex_cls::CalcVertex()
{
    // The filter weight stays out of this path's alpha, as the chunked drawing always did.
    BillboardVertex_cls::FillQuads(mSrc, mShape, mFirst, mCount, mpVertex, mShape.facing ? mpNormal : nullptr,
                                   mShape.facing ? mpTangent : nullptr, mpTex, mbConstantColour ? nullptr : mpColor,
                                   false);
}

void ThreadCalcVertex_cls::Entry()
{
    CalcVertex();
    // This must stay the last step: once both flags are seen, Draw leaves the loop pass that owns
    // this worker and its flag. The release order makes the written vertices visible to the thread
    // that reads the flag with acquire.
    mpDone->store(true, std::memory_order_release);
}

void BillboardThreaded_cls::Free()
{
    for (auto& set : mpBuf)
        for (float*& b : set) {
            delete[] b;
            b = nullptr;
        }
    // No chunk size equals -1, so the next Draw allocates again.
    mCapacity = -1;
}

void BillboardThreaded_cls::Allocate(int b)
{
    Free();
    // Floats per quad: four corners times 3, 2, 4, 3 and 3 components. That makes 60 floats or 240
    // bytes in each set, so 400000 quads take 192 million bytes over both sets.
    const size_t per[5] = {12, 8, 16, 12, 12};
    for (auto& set : mpBuf)
        for (int k = 0; k < 5; ++k)
            set[k] = new float[per[k] * size_t(b)];
    // Set last, so that an allocation that throws leaves -1 here and a later Draw starts afresh.
    mCapacity = b;
}

void BillboardThreaded_cls::CheckAllocationForVertexElement(int m)
{
    // The pointer test covers the first call, when nothing has been allocated yet.
    if (m == msAllocatedForVertexElemet && mspIndicesForMulti)
        return;
    delete[] mspIndicesForMulti;
    delete[] mspTexBasicCoord;
    mspIndicesForMulti = new unsigned int[4 * size_t(m)];
    mspTexBasicCoord = new float[8 * size_t(m)];
    for (int i = 0; i < 4 * m; ++i)
        mspIndicesForMulti[i] = unsigned(i);
    const float q[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < m; ++i)
        std::copy(q, q + 8, mspTexBasicCoord + 8 * i);
    msAllocatedForVertexElemet = m;
}

namespace {

std::string TimeOfDay()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    // Minutes, seconds and milliseconds; the hour is left out.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%03d", tm.tm_min, tm.tm_sec, ms);
    return buf;
}

void WaitFlag(const std::atomic<bool>& f)
{
    // Polls every 2 ms or so, which bounds how finely the waiting times in the log can be read.
    // The acquire load pairs with the release store in Entry.
    while (!f.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

void BillboardThreaded_cls::DrawChunk(const float* vertices, const float* texCoords, const float* colors,
                                      const float* normals, const float* tangents, int count, bool atlas,
                                      bool constantColour, int quality, int m)
{
    CheckAllocationForVertexElement(m);
    // Each call moves the array pointers forward by f quads instead of offsetting the indices, so
    // the one index array from 0 serves all calls. With count 50000 and m 20000 the calls draw
    // 20000, 20000 and 10000 quads.
    for (int f = 0; f < count; f += m) {
        if (!constantColour)
            glColorPointer(4, GL_FLOAT, 0, colors + 16 * size_t(f));
        if (quality > 0) {
            glNormalPointer(GL_FLOAT, 0, normals + 12 * size_t(f));
            glClientActiveTexture(GL_TEXTURE1);
            glTexCoordPointer(3, GL_FLOAT, 0, tangents + 12 * size_t(f));
            // Back to unit 0 before the next pointer call, which would otherwise replace the
            // tangents on unit 1.
            glClientActiveTexture(GL_TEXTURE0);
        }
        glTexCoordPointer(2, GL_FLOAT, 0, atlas ? texCoords + 8 * size_t(f) : mspTexBasicCoord);
        glVertexPointer(3, GL_FLOAT, 0, vertices + 12 * size_t(f));
        int c = std::min(f + m, count) - f;
        glDrawElements(GL_QUADS, 4 * c, GL_UNSIGNED_INT, mspIndicesForMulti);
    }
}

std::string BillboardThreaded_cls::Draw(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n,
                                        int b, int m, bool constantColour, const std::function<bool(int)>& abort)
{
    std::string log;
    if (b <= 0 || n <= 0 || m <= 0)
        return log;
    int step = BillboardVertex_cls::StatusStepChunks(n, b);
    // A smaller chunk size reallocates as well, so the capacity equals the b of the latest
    // drawing.
    if (b != mCapacity)
        Allocate(b);
    bool atlas = shape.atlasGrid > 0;
    int quality = shape.facing ? 1 : 0;
    int set = 0, pending = -1, pendingCount = 0;
    std::vector<BillboardVertex_cls::Chunk> chunks = BillboardVertex_cls::SplitChunks(n, b);
    for (size_t k = 0; k < chunks.size(); ++k) {
        const auto& c = chunks[k];
        // Asked before any worker starts, so leaving here abandons no running job; the chunk still
        // pending is drawn after the loop.
        if (int(k) % step == 0 && abort && abort(c.start))
            break;
        // The detached jobs hold pointers to these locals, so the pass may not end before both
        // flags are set.
        std::atomic<bool> done[2];
        ThreadCalcVertex_cls workers[2];
        float** bs = mpBuf[set];
        // The halves are disjoint in source and target. A chunk of 5 quads at start 100 gives
        // worker 0 entries 100 and 101, and worker 1 entries 102 to 104, written from quad 2 on,
        // which is vertex float 24.
        const int first[2] = {c.start, c.start + c.firstHalf};
        const int count[2] = {c.firstHalf, c.count - c.firstHalf};
        const int offset[2] = {0, c.firstHalf};
        for (int w = 0; w < 2; ++w) {
            // Cleared before the job starts; clearing it later could wipe out a finished worker's
            // signal and leave the wait endless.
            done[w].store(false);
            size_t o = size_t(offset[w]);
            workers[w].SetParameters(&done[w], first[w], count[w], bs[0] + 12 * o, bs[1] + 8 * o, bs[2] + 16 * o,
                                     bs[3] + 12 * o, bs[4] + 12 * o, src, shape, constantColour);
            ThreadCalcVertex_cls* job = &workers[w];
            ThreadCommon_cls::StartDetached([job] { job->Entry(); });
        }
        // The first pass has nothing pending and only computes. Afterwards the workers write one
        // set while this reads the other.
        if (pending >= 0) {
            float** ps = mpBuf[pending];
            DrawChunk(ps[0], ps[1], ps[2], ps[3], ps[4], pendingCount, atlas, constantColour, quality, m);
        }
        // The time from A to B is what this thread spent waiting for the workers after its own
        // drawing.
        log += "A" + TimeOfDay() + "\n";
        WaitFlag(done[0]);
        WaitFlag(done[1]);
        log += "B" + TimeOfDay() + "\n";
        pending = set;
        pendingCount = c.count;
        set = 1 - set;
    }
    // The loop draws one chunk behind, so the last computed one is still due here.
    if (pending >= 0) {
        float** ps = mpBuf[pending];
        DrawChunk(ps[0], ps[1], ps[2], ps[3], ps[4], pendingCount, atlas, constantColour, quality, m);
    }
    return log;
}

void DrawQuadBlock(const float* vertices, const float* normals, const float* tangents, const float* texCoords,
                   const float* colors, int count)
{
    static unsigned int* indices = nullptr;
    if (!indices) {
        // Four indices for each of 1600 quads, so count may not exceed 1600. The array is made
        // once and kept.
        indices = new unsigned int[6400];
        for (unsigned i = 0; i < 6400; ++i)
            indices[i] = i;
    }
    // Normals decide for both arrays: without them the tangents are not looked at, so the caller
    // may pass stale ones.
    if (normals) {
        glNormalPointer(GL_FLOAT, 0, normals);
        glClientActiveTexture(GL_TEXTURE1);
        glTexCoordPointer(3, GL_FLOAT, 0, tangents);
        glClientActiveTexture(GL_TEXTURE0);
    }
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    if (colors)
        glColorPointer(4, GL_FLOAT, 0, colors);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glDrawElements(GL_QUADS, 4 * count, GL_UNSIGNED_INT, indices);
}

int DrawBillboardBlocks(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n, bool constantColour,
                        const std::function<bool(int)>& abort)
{
    const int kBlock = 1600;
    static std::vector<float> vertices(12 * kBlock), normals(12 * kBlock), tangents(12 * kBlock),
        colors(16 * kBlock), atlas(8 * kBlock), unit(8 * kBlock);
    if (shape.size <= 0)
        return 0;
    // The vector starts zeroed and float 2 of a filled quad is 1, so this element tells whether
    // the unit coordinates have been written.
    if (unit[2] == 0) {
        const float q[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int i = 0; i < kBlock; ++i)
            std::copy(q, q + 8, unit.begin() + 8 * i);
    }
    int blocks = 0;
    for (int s = 0; s < n; s += kBlock) {
        if (s % 800000 == 0 && abort && abort(s))
            break;
        int c = std::min(kBlock, n - s);
        // The atlas array is passed in either case, but FillQuads writes it only with an atlas
        // grid; otherwise the draw below takes the unit coordinates.
        BillboardVertex_cls::FillQuads(src, shape, s, c, vertices.data(), shape.facing ? normals.data() : nullptr,
                                       shape.facing ? tangents.data() : nullptr, atlas.data(),
                                       constantColour ? nullptr : colors.data(), true);
        DrawQuadBlock(vertices.data(), shape.facing ? normals.data() : nullptr, tangents.data(),
                      shape.atlasGrid > 0 ? atlas.data() : unit.data(), constantColour ? nullptr : colors.data(), c);
        ++blocks;
    }
    return blocks;
}
