// The point paths of the particle drawer: the index array over the snapshot's positions (one
// colour and size), immediate points optionally compiled into display lists, and the buffer-
// object cache; the caches are keyed by the snapshot's stamp and the draw order.
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/HugePages.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

int GetGLInt(GLenum name, int fallback)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v > 0 ? v : fallback;
}

int SortOrder()
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    return o ? static_cast<int>(o->mCSortOrder.mValue) : 0;
}

int DownSizing()
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    return o ? std::max(1, o->mCDownSizing.mValue) : 1;
}

// Ensemble samples S, whether the ensemble is in use, and whether its downsizing enlarges points.
struct Ensemble {
    int samples = 1;
    bool use = false;
    bool downsize2 = false;
};

Ensemble GetEnsemble()
{
    Ensemble e;
    if (TimeCtrl_cls* clock = GLDrawBillboard_cls::mspCTimeCtrlLink) {
        e.use = clock->IsUseEnsemble();
        e.samples = std::max(1, std::min(clock->GetEnsembleSampleNum(), GLDrawPointVBO_cls::MAX_SETS));
        e.downsize2 = e.use && clock->muEnsembleDownsize == 2;
    }
    if (!e.use)
        e.samples = 1;
    return e;
}

inline uint8_t ToByte(uint16_t v)
{
    int b = static_cast<int>(v / 4096.0f * 255.0f);
    return static_cast<uint8_t>(std::min(255, std::max(0, b)));
}

// Gives buffer `name` (bound to GL_ARRAY_BUFFER) `bytes` of storage and has fill(to, first, end)
// write items [first, end) of `count`, split over worker threads. The items go straight into the
// buffer's mapped storage; a buffer that cannot be mapped is filled from a copy in memory.
// Storage of the same size is kept, so a refill faults in no fresh pages.
template <class Fill>
void FillArrayBuffer(GLuint name, size_t bytes, int count, const Fill& fill)
{
    glBindBuffer(GL_ARRAY_BUFFER, name);
    GLint held = -1;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &held);
    if (bytes == 0 || static_cast<size_t>(held) != bytes)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    if (bytes == 0 || count <= 0)
        return;
    const int workers = ThreadCommon_cls::GetThreadCount(count);
    auto run = [&](void* to) {
        WorkerPool_cls::RunTeam(workers, [&](int t) {
            int first, end;
            ThreadCommon_cls::GetIniAndFin(first, end, t, workers, count);
            fill(to, first, end);
        });
    };
    if (void* to = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
        run(to);
        if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE)
            return;
    }
    // Mapping failed, or the storage was lost while mapped: upload a copy.
    std::vector<uint8_t> copy(bytes);
    run(copy.data());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), copy.data(), GL_STATIC_DRAW);
}

// Splits 0..n over the pool's workers; whether scan(first, end) found a moved entry in any range.
template <class Scan>
bool AnyRangeMoved(int n, Scan scan)
{
    const int workers = ThreadCommon_cls::GetThreadCount(n);
    std::vector<char> moved(static_cast<size_t>(workers), 0);
    WorkerPool_cls::RunTeam(workers, [&](int t) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, t, workers, n);
        moved[static_cast<size_t>(t)] = scan(first, end);
    });
    return std::find(moved.begin(), moved.end(), 1) != moved.end();
}

// The indices of the order's first n entries into list, split over the pool's workers; whether
// any is out of file order.
bool CopyEntryIndices(int* list, const ArrayAndIndex_cls* order, int n)
{
    return AnyRangeMoved(n, [&](int first, int end) {
        int moved = 0;
        for (int j = first; j < end; ++j) {
            const int i = order[j].index;
            list[j] = i;
            moved |= i ^ j;
        }
        return moved != 0;
    });
}

// Whether at(j) == j for every j of 0..n. A depth order is file order hardly ever and its first
// entries mostly tell: the whole list is read only when they are in file order.
template <class IndexAt>
bool ListInFileOrder(int n, IndexAt at)
{
    const int head = std::min(n, 4096);
    int probe = 0;
    while (probe < head && at(probe) == probe)
        ++probe;
    return probe == head && !AnyRangeMoved(n, [&](int first, int end) {
        int moved = 0;
        for (int j = first; j < end; ++j)
            moved |= at(j) ^ j;
        return moved != 0;
    });
}

}  // namespace

int GLDrawData_cls::msWarmedPointStates = 0;

void GLDrawData_cls::WarmPointStates()
{
    msWarmedPointStates = 0;
    // The fixed-function roads only: a program in use would be drawn instead.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0)
        return;
    // Behind the far plane (clip z 2 under unit matrices): clipped away, no pixel is written.
    static const float behind[3][3] = {{0, 0, 2}, {0.5f, 0, 2}, {0, 0.5f, 2}};
    static const unsigned char white[3][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // As the point roads set it around their draws (BeginBlendedPoints, GLDrawPointArrayElement,
    // the mixed classes' arrays): unlit, untextured, depth tested, points of the example's size.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPointSize(10.0f);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, behind);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, white);
    glColor4f(1, 1, 1, 1);
    for (const bool colourArray : {true, false}) {
        colourArray ? glEnableClientState(GL_COLOR_ARRAY) : glDisableClientState(GL_COLOR_ARRAY);
        for (const GLboolean depthMask : {GL_TRUE, GL_FALSE}) {
            glDepthMask(depthMask);
            // Unblended, then "BlendType=" 0 and 1 under the present "AlphaBlend" choice.
            for (int blend = -1; blend <= 1; ++blend) {
                if (blend < 0) {
                    glDisable(GL_BLEND);
                } else {
                    glEnable(GL_BLEND);
                    GLAttributeApplyBlend(static_cast<unsigned>(blend));
                }
                glDrawArrays(GL_POINTS, 0, 3);
                ++msWarmedPointStates;
            }
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}

float GLDrawData_cls::PointSizeFor(const GLAttribute_cls* attr, int ensembleSamples, bool ensembleDownsize2) const
{
    const float m = ensembleDownsize2 ? std::sqrt(static_cast<float>(ensembleSamples)) : 1.0f;
    return attr->GetDrawnPointSize(GetSteppingRadiusFactor(DownSizing()), m);
}

void GLDrawData_cls::BeginPointShader(GLAttribute_cls* attr, float pointSize)
{
    glPointSize(pointSize);
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    if (!shaders || !shaders->mbInitialized)
        return;
    // "PointShader=": 0 fixed-function points, 1 the basic point program, 2 circular points.
    const SceneObjTexture_cls& material = attr->mCMaterial;
    const bool fog = material.IsFogRecieve();
    const int dissolve = material.GetUseDissolvePoint();
    const float base = attr->mCDistantDependent.mValue != 0 ? attr->mCBaseDistance.mValue : 0.0f;
    switch (attr->mCPointShader.mValue) {
    case 0:
        shaders->CloseShader();
        break;
    case 1:
        shaders->BeginBasicPointShader(pointSize, fog, dissolve);
        break;
    case 2:
        if (attr->mCDrawQuality.mValue > 0)
            shaders->BeginCircularPointHQShader(pointSize, base, fog, dissolve);
        else
            shaders->BeginCircularPointShader(pointSize, base, fog, dissolve);
        break;
    default:
        break;
    }
    // The programs take a per-point size where the mixed-class road gives one; everywhere else
    // the attribute's value is 0 and the uniform size counts.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program)
        if (const GLint at = glGetAttribLocation(GLuint(program), "pointSizeV"); at >= 0)
            glVertexAttrib1f(GLuint(at), 0.0f);
}

void GLDrawData_cls::EndPointShader()
{
    if (ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl)
        if (shaders->mbInitialized)
            shaders->EndShader(0);
}

void GLDrawData_cls::DeletePointDisplayLists()
{
    if (muPointDisplayListBase != 0 && miDisplayListNum > 0)
        glDeleteLists(muPointDisplayListBase, miDisplayListNum);
    muPointDisplayListBase = 0;
    miDisplayListNum = -1;
    mbPointDisplayListHasStamp = false;
}

void GLDrawData_cls::BeginBlendedPoints(GLAttribute_cls* attr)
{
    glEnable(GL_DEPTH_TEST);
    EnableDepthMask(attr->DoesUseDepthMaskPoint());
    glEnable(GL_BLEND);
    attr->SetBlendFunc();
    glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = false;
    glDisable(GL_LIGHTING);
    mbLightOn = false;
}

void GLDrawData_cls::GLDrawPointAllUseCache(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr)
{
    if (msPrefUseDisplayList == 2) {
        DeletePointDisplayLists();
        GLDrawPointAllVBO(n, sample, snap, attr);
    } else if (msPrefUseDisplayList == 0 && snap->GetColor().IsCompact()) {
        mCPointVBO.Clear();
        DeletePointDisplayLists();
        GLDrawPointClientArrays(n, sample, snap, attr);
    } else {
        mCPointVBO.Clear();
        GLDrawPointAllDisplayList(n, sample, snap, attr);
    }
}

void GLDrawData_cls::GLDrawPointClientArrays(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr)
{
    // The snapshot's positions and byte colours as they are, through the order's index list:
    // one call instead of a colour and a vertex call per particle.
    miLastPath = 11;
    const Ensemble ens = GetEnsemble();
    if (!ens.use)
        sample = 0;
    BeginBlendedPoints(attr);
    BeginPointShader(attr, PointSizeFor(attr, ens.samples, ens.downsize2));
    const int e = sample < n ? BuildPointIndexList(n, sample, ens.samples, ens.use, true) : 0;
    if (e > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, snap->position);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, snap->GetColor().rgba8);
        DrawPointIndexList(e, snap->position, snap->GetColor().rgba8, GL_UNSIGNED_BYTE, 4);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glDisable(GL_BLEND);
    EndPointShader();
}

int GLDrawData_cls::BuildPointIndexList(int n, int sample, int samples, bool ensemble, bool entriesView)
{
    // An order kept as file order of every particle makes no list: the draw takes the arrays as
    // they are (DrawPointIndexList), and a list of 0, 1, 2 ... would hold 4 bytes a particle.
    const bool identity = mspIndexAndZ->identity >= n;
    // A sorted order kept as its indices is the list itself (below); entries are not made for it.
    const int* held = identity ? nullptr : mspIndexAndZ->Indices(n);
    const ArrayAndIndex_cls* order = identity || held ? nullptr : mspIndexAndZ->Entries();
    if (!identity && !held && !order)
        return 0;
    // Every S-th entry from the sample's own, or the whole order (reused while the order it
    // came from stands).
    const OrderKey key = CurrentOrderKey();
    if (ensemble) {
        const int e = static_cast<int>(std::ceil(static_cast<float>(n) / samples));
        FreePointIndexList();
        mpPointIndexList = new int[std::max(e, 1)];
        miPointIndexListLength = e;
        int w = 0;
        for (int j = sample; j < n; j += samples)
            mpPointIndexList[w++] = identity ? j : held ? held[j] : order[j].index;
        mbPointIndexListReusable = false;
        mbPointIndexListIdentity = false;
        return w;
    }
    if (identity) {
        FreePointIndexList();
        miPointIndexListLength = n;
        mbPointIndexListIdentity = true;
        mbPointIndexListReusable = false;
        mCIndexListOrder = key;
        return n;
    }
    if (held) {
        // The same order's indices as at the last paint: nothing to look at again.
        if (mbPointIndexListBorrowed && mpPointIndexList == held && miPointIndexListLength == n &&
            mCIndexListOrder == key)
            return n;
        // No copy of 4 bytes a particle: the order's indices are drawn as they are. Only a
        // list in file order is told apart, which the arrays draw faster as they are.
        FreePointIndexList();
        mpPointIndexList = const_cast<int*>(held);
        mbPointIndexListBorrowed = true;
        miPointIndexListLength = n;
        mbPointIndexListIdentity = ListInFileOrder(n, [held](int j) { return held[j]; });
        mbPointIndexListReusable = false;  // the order's next build replaces the indices
        mCIndexListOrder = key;
        return n;
    }
    // A sorted order is written anew for every frame played: its entries are drawn from where
    // they are (the slices' copy reads their indices), no list of 4 bytes a particle is written
    // for one draw. Only a list in file order is told apart, as for a borrowed one.
    if (entriesView && SortOrder() != 0 && mbGatherPointLists && n > std::max(1, miDrawSlicePoints)) {
        FreePointIndexList();
        mpPointIndexEntries = order;
        miPointIndexListLength = n;
        mbPointIndexListIdentity = ListInFileOrder(n, [order](int j) { return order[j].index; });
        mbPointIndexListReusable = false;
        mCIndexListOrder = key;
        return n;
    }
    const bool reuse = mpPointIndexList && !mbPointIndexListBorrowed && miPointIndexListLength == n &&
                       SortOrder() == 0 && mbPointIndexListReusable && mCIndexListOrder == key;
    if (!reuse) {
        if (miPointIndexListLength != n || !mpPointIndexList || mbPointIndexListBorrowed) {
            FreePointIndexList();
            mpPointIndexList = new int[std::max(n, 1)];
            AdviseHugePages(mpPointIndexList, sizeof(int) * static_cast<size_t>(n));  // faulted in anew after a release
            miPointIndexListLength = n;
        }
        mbPointIndexListIdentity = !CopyEntryIndices(mpPointIndexList, order, n);
        mbPointIndexListReusable = SortOrder() == 0;
        mCIndexListOrder = key;
    }
    return n;
}

void GLDrawData_cls::FreePointIndexList()
{
    if (!mbPointIndexListBorrowed)
        delete[] mpPointIndexList;
    mpPointIndexList = nullptr;
    mbPointIndexListBorrowed = false;
    mpPointIndexEntries = nullptr;
}

bool GLDrawData_cls::MaterializePointIndexList()
{
    if (!mpPointIndexEntries)
        return mpPointIndexList != nullptr;
    const ArrayAndIndex_cls* entries = mpPointIndexEntries;
    const int n = miPointIndexListLength;
    int* list = new (std::nothrow) int[static_cast<size_t>(std::max(n, 1))];
    if (!list)
        return false;
    CopyEntryIndices(list, entries, n);
    mpPointIndexEntries = nullptr;
    mpPointIndexList = list;
    return true;
}

void GLDrawData_cls::DrawPointIndexList(int count, const float (*positions)[3], const void* colours,
                                        unsigned colourType, int colourBytes)
{
    // The particles in file order: the arrays as they are, which a software renderer draws much
    // faster than the same vertices through an index list.
    const bool identity = mbPointIndexListIdentity && count <= miPointIndexListLength;
    if (identity)
        DrawPointArraysInSlices(0, count);
    const bool gatheredFromEntries =
        !identity && mpPointIndexEntries && positions && count > std::max(1, miDrawSlicePoints) &&
        DrawPointListGatheredInSlices(count, nullptr, mpPointIndexEntries, positions, colours, colourType,
                                      colourBytes);
    // Otherwise an index array: made from the entries where they stood for it (no room for it
    // leaves this draw out).
    if (!identity && !gatheredFromEntries && MaterializePointIndexList() &&
        (!positions || !DrawPointListGathered(count, mpPointIndexList, positions, colours, colourType, colourBytes)))
        glDrawElements(GL_POINTS, count, GL_UNSIGNED_INT, mpPointIndexList);
    // The entries are the order's: its next build may move them, so they stand for one draw.
    if (mpPointIndexEntries) {
        mpPointIndexEntries = nullptr;
        miPointIndexListLength = -1;
    }
}

bool GLDrawData_cls::AllAlphaFull(const unsigned char (*rgba)[4], int n)
{
    if (!rgba || n <= 0)
        return false;
    const int workers = ThreadCommon_cls::GetThreadCount(n);
    std::vector<char> full(static_cast<size_t>(workers), 0);
    WorkerPool_cls::RunTeam(workers, [&](int w) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, w, workers, n);
        unsigned char all = 255;
        for (int i = first; i < end; ++i)
            all &= rgba[i][3];
        full[static_cast<size_t>(w)] = all == 255;
    });
    return std::find(full.begin(), full.end(), 0) == full.end();
}

bool GLDrawData_cls::DrawPointListGathered(int count, const int* list, const float (*positions)[3],
                                           const void* colours, unsigned colourType, int colourBytes)
{
    if (!mbGatherPointLists || count <= 0 || !list || !positions || (colours && colourBytes <= 0))
        return false;
    if (count > std::max(1, miDrawSlicePoints) &&
        DrawPointListGatheredInSlices(count, list, nullptr, positions, colours, colourType, colourBytes))
        return true;
    if (!muGatherBuffers[0])
        glGenBuffers(2, muGatherBuffers);
    const size_t need[2] = {12 * static_cast<size_t>(count),
                            colours ? static_cast<size_t>(colourBytes) * static_cast<size_t>(count) : 0};
    // Small buffers keep their storage from frame to frame (no fresh pages to fault in); mapping
    // one waits for the draw of the last frame that read it. Large ones are let go after the
    // draw (below).
    void* mapped[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        if (!need[k])
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[k]);
        if (need[k] > muGatherBytes[k]) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(need[k]), nullptr, GL_STREAM_DRAW);
            muGatherBytes[k] = need[k];
        }
        mapped[k] = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(need[k]), GL_MAP_WRITE_BIT);
        if (!mapped[k]) {
            muGatherBytes[k] = 0;  // made again at the next try
            if (k == 1) {
                glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[0]);
                glUnmapBuffer(GL_ARRAY_BUFFER);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            return false;
        }
    }
    float(*toPos)[3] = static_cast<float(*)[3]>(mapped[0]);
    unsigned char* toColour = static_cast<unsigned char*>(mapped[1]);
    const unsigned char* fromColour = static_cast<const unsigned char*>(colours);
    const size_t cb = static_cast<size_t>(colourBytes);
    const int workers = ThreadCommon_cls::GetThreadCount(count);
    WorkerPool_cls::RunTeam(workers, [&](int w) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, w, workers, count);
        for (int j = first; j < end; ++j) {
            const size_t i = static_cast<size_t>(list[j]);
            toPos[j][0] = positions[i][0];
            toPos[j][1] = positions[i][1];
            toPos[j][2] = positions[i][2];
        }
        if (toColour)
            for (int j = first; j < end; ++j)
                std::memcpy(toColour + cb * static_cast<size_t>(j), fromColour + cb * static_cast<size_t>(list[j]), cb);
    });
    bool intact = true;
    for (int k = 1; k >= 0; --k)
        if (mapped[k]) {
            glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[k]);
            intact = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE && intact;
        }
    if (!intact) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return false;  // the buffers' contents were lost meanwhile: the index list instead
    }
    glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (colours) {
        glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[1]);
        glColorPointer(4, static_cast<GLenum>(colourType), 0, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DrawPointArraysInSlices(0, count);
    ++miGatheredDraws;
    // A copy of millions of particles is not kept between paints: every paint fills it anew, and
    // kept it would hold a copy of the drawn positions beside the snapshot's own for as long as
    // the view shows it. Its storage goes once the draw has read it (the buffer is orphaned).
    if (need[0] >= muKeptGatherBytes)
        for (int k = 0; k < 2; ++k)
            if (muGatherBytes[k]) {
                glBindBuffer(GL_ARRAY_BUFFER, muGatherBuffers[k]);
                glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
                muGatherBytes[k] = 0;
            }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    if (colours)
        glColorPointer(4, static_cast<GLenum>(colourType), 0, colours);
    return true;
}

namespace {
// Fences need OpenGL 3.2 or ARB_sync; the answer is the driver's, the same for every context.
bool ContextHasFences()
{
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 3 || (major == 3 && minor >= 2))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}
}  // namespace

int GLDrawData_cls::SliceLength(int done, int count, int slice)
{
    // The last TAIL_SLICES slices of a draw hold a sixteenth of a slice each: llvmpipe's scenes
    // keep the binned data of the slice they drew last until they are used again, so a draw that
    // ends in small slices leaves them holding less (after frames played at 10M points of size
    // 10 in slices of 524,288, about 120 MiB less).
    // The same points in the same order either way.
    const int tail = std::max(1, slice / 16);
    const int rest = count - done;
    if (rest > TAIL_SLICES * tail)
        return std::min(slice, rest - TAIL_SLICES * tail);
    return std::min(tail, rest);
}

void GLDrawData_cls::DrawPointArraysInSlices(int first, int count)
{
    static const bool hasFences = ContextHasFences();
    const int slice = std::max(1, miDrawSlicePoints);
    if (count <= slice || !hasFences) {
        miLastDrawSlices = count > 0;
        if (count > 0)
            glDrawArrays(GL_POINTS, first, count);
        return;
    }
    // A ring of the fences of the slices still being filled: before a slice is sent, the one
    // DRAW_SLICES_IN_FLIGHT back must be done, so the fill never lacks work and the binned data
    // never exceeds a few slices.
    GLsync fences[DRAW_SLICES_IN_FLIGHT] = {};
    int k = 0;
    for (int done = 0, length = 0; done < count; done += length, ++k) {
        length = SliceLength(done, count, slice);
        GLsync& fence = fences[k % DRAW_SLICES_IN_FLIGHT];
        if (fence) {
            glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(fence);
            fence = nullptr;
        }
        glDrawArrays(GL_POINTS, first + done, length);
        fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    for (GLsync& fence : fences)
        if (fence)
            glDeleteSync(fence);  // the paint's own finish waits for the last slices
    miLastDrawSlices = k;
}

namespace {
// Copies the positions (and colours) of the listed particles [first, end) of a slice into the
// slice's buffers. The list runs in draw order and the particles lie anywhere: each particle's
// position is fetched a few entries ahead, so that the misses overlap.
inline int IndexAt(const int* from, int j) { return from[j]; }
inline int IndexAt(const ArrayAndIndex_cls* from, int j) { return from[j].index; }

template <class From>
void GatherSlicePart(float (*toPos)[3], unsigned char* toColour, const From* from, int first, int end,
                     const float (*positions)[3], const unsigned char* fromColour, size_t cb)
{
    constexpr int kAhead = 16;
    for (int j = first; j < end; ++j) {
        if (j + kAhead < end) {
            const size_t ahead = static_cast<size_t>(IndexAt(from, j + kAhead));
            __builtin_prefetch(positions[ahead]);
            if (toColour)
                __builtin_prefetch(fromColour + cb * ahead);
        }
        const size_t i = static_cast<size_t>(IndexAt(from, j));
        toPos[j][0] = positions[i][0];
        toPos[j][1] = positions[i][1];
        toPos[j][2] = positions[i][2];
        if (toColour)
            std::memcpy(toColour + cb * static_cast<size_t>(j), fromColour + cb * i, cb);
    }
}

// One slice's copy in chunks, claimed one at a time by the pool threads posted for it and by the
// drawing thread once it needs the slice: the drawing thread copies what is left instead of
// sleeping while the pool's threads share the processors with the next frame's sort. Held by
// the posted parts too: one that starts after every chunk is taken only lets go of it.
struct SliceCopy {
    static constexpr int kChunk = 16384;
    float (*toPos)[3] = nullptr;
    unsigned char* toColour = nullptr;
    const int* from = nullptr;  // the slice's indices, or its entries (fromEntries)
    const ArrayAndIndex_cls* fromEntries = nullptr;
    int length = 0;
    const float (*positions)[3] = nullptr;
    const unsigned char* fromColour = nullptr;
    size_t cb = 0;
    int chunks = 0;
    std::atomic<int> next{0}, done{0};

    void Run()
    {
        for (int c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const int first = c * kChunk;
            const int end = std::min(length, first + kChunk);
            if (fromEntries)
                GatherSlicePart(toPos, toColour, fromEntries, first, end, positions, fromColour, cb);
            else
                GatherSlicePart(toPos, toColour, from, first, end, positions, fromColour, cb);
            done.fetch_add(1, std::memory_order_release);
        }
    }
    bool Done() const { return done.load(std::memory_order_acquire) == chunks; }
    // Copies what no thread has taken, then waits for the chunks others are copying (one chunk
    // at most each).
    void Finish()
    {
        Run();
        for (int spin = 0; !Done() && spin < 256; ++spin)
            std::this_thread::yield();
        if (!Done())
            WorkerPool_cls::WaitUntil([this] { return Done(); }, 1);
    }
};
}  // namespace

bool GLDrawData_cls::DrawPointListGatheredInSlices(int count, const int* list, const ArrayAndIndex_cls* entries,
                                                   const float (*positions)[3], const void* colours,
                                                   unsigned colourType, int colourBytes)
{
    static_assert(GATHER_RING == DRAW_SLICES_IN_FLIGHT + 1, "a buffer for each slice in flight and one to fill");
    static const bool hasFences = ContextHasFences();
    if (!hasFences)
        return false;
    const int slice = std::max(1, miDrawSlicePoints);
    // Where each slice starts (the last entry is count): full slices, then small ones at the end.
    std::vector<int> starts(1, 0);
    while (starts.back() < count)
        starts.push_back(starts.back() + SliceLength(starts.back(), count, slice));
    const int slices = static_cast<int>(starts.size()) - 1;
    const size_t cb = static_cast<size_t>(colourBytes);
    const size_t need[2] = {12 * static_cast<size_t>(slice), colours ? cb * static_cast<size_t>(slice) : 0};
    if (!muSliceGatherBuffers[0])
        glGenBuffers(2 * GATHER_RING, muSliceGatherBuffers);
    const unsigned char* fromColour = static_cast<const unsigned char*>(colours);
    GLsync fences[GATHER_RING] = {};
    // Each ring buffer's mapped storage while its slice is copied, and the copy's parts still
    // running on pool threads.
    struct Slot {
        void* mapped[2] = {nullptr, nullptr};
        std::shared_ptr<SliceCopy> copy;
    } slots[GATHER_RING];
    // Maps ring buffer r for slice k once the renderer is done with what it held.
    auto mapSlot = [&](int r) {
        if (fences[r]) {
            glClientWaitSync(fences[r], GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(fences[r]);
            fences[r] = nullptr;
        }
        bool mappedAll = true;
        for (int c = 0; c < 2 && mappedAll; ++c) {
            if (!need[c])
                continue;
            unsigned& name = muSliceGatherBuffers[2 * r + c];
            size_t& held = muSliceGatherBytes[2 * r + c];
            glBindBuffer(GL_ARRAY_BUFFER, name);
            if (held != need[c]) {
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(need[c]), nullptr, GL_STREAM_DRAW);
                held = need[c];
            }
            // Unsynchronized: the fence above says the renderer is done with this storage.
            slots[r].mapped[c] = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(need[c]),
                                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
            mappedAll = slots[r].mapped[c] != nullptr;
        }
        return mappedAll;
    };
    auto unmapSlot = [&](int r) {
        bool intact = true;
        for (int c = 1; c >= 0; --c)
            if (slots[r].mapped[c]) {
                glBindBuffer(GL_ARRAY_BUFFER, muSliceGatherBuffers[2 * r + c]);
                intact = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE && intact;
                slots[r].mapped[c] = nullptr;
            }
        return intact;
    };
    // Slice k's copy into ring buffer r, started on pool threads; wait: this thread takes part
    // and it is done on return. Otherwise this thread sends the slice before it to the renderer
    // meanwhile and finishes the copy when it needs the slice (waitGather).
    auto gather = [&](int k, int r, bool wait) {
        const int done = starts[static_cast<size_t>(k)], length = starts[static_cast<size_t>(k) + 1] - done;
        auto copy = std::make_shared<SliceCopy>();
        copy->toPos = static_cast<float(*)[3]>(slots[r].mapped[0]);
        copy->toColour = static_cast<unsigned char*>(slots[r].mapped[1]);
        copy->from = list ? list + done : nullptr;
        copy->fromEntries = list ? nullptr : entries + done;
        copy->length = length;
        copy->positions = positions;
        copy->fromColour = fromColour;
        copy->cb = cb;
        copy->chunks = (length + SliceCopy::kChunk - 1) / SliceCopy::kChunk;
        // The copy waits on memory, not on the processor: more parts than the usual split keep
        // up with the driver while the next frame's sort shares the processors.
        const int parts = std::min(copy->chunks, std::max(ThreadCommon_cls::GetThreadCount(length),
                                                          std::min(WorkerPool_cls::TeamWidth() / 2, length / 65536 + 1)));
        for (int t = wait ? 1 : 0; t < parts; ++t)
            WorkerPool_cls::Post([copy] { copy->Run(); });
        slots[r].copy = copy;
        if (wait) {
            copy->Finish();
            slots[r].copy.reset();
        }
    };
    auto waitGather = [&](int r) {
        if (slots[r].copy) {
            slots[r].copy->Finish();
            slots[r].copy.reset();
        }
    };
    bool ok = mapSlot(0);
    if (ok)
        gather(0, 0, true);
    int k = 0;
    while (ok && k < slices) {
        const int r = k % GATHER_RING;
        const int length = starts[static_cast<size_t>(k) + 1] - starts[static_cast<size_t>(k)];
        waitGather(r);
        if (!unmapSlot(r)) {
            ok = false;
            break;
        }
        // The next slice is copied while this one goes to the renderer.
        bool nextOk = true;
        if (k + 1 < slices) {
            const int rn = (k + 1) % GATHER_RING;
            nextOk = mapSlot(rn);
            if (nextOk)
                gather(k + 1, rn, false);
            else
                unmapSlot(rn);
        }
        glBindBuffer(GL_ARRAY_BUFFER, muSliceGatherBuffers[2 * r]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        if (colours) {
            glBindBuffer(GL_ARRAY_BUFFER, muSliceGatherBuffers[2 * r + 1]);
            glColorPointer(4, static_cast<GLenum>(colourType), 0, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_POINTS, 0, length);
        fences[r] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        ++k;
        ok = nextOk;
    }
    if (!ok)
        for (int r = 0; r < GATHER_RING; ++r) {
            waitGather(r);  // no copy outlives this call
            unmapSlot(r);
        }
    for (GLsync& fence : fences)
        if (fence) {
            // Large rings are let go below: their slices are filled first.
            if (!ok || need[0] * GATHER_RING >= muKeptGatherBytes)
                glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(fence);
        }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    if (colours)
        glColorPointer(4, static_cast<GLenum>(colourType), 0, colours);
    // A ring of millions of points' slices is not kept between paints (the next paint maps
    // it afresh); smaller ones keep their storage.
    if (!ok || need[0] * GATHER_RING >= muKeptGatherBytes)
        for (int b = 0; b < 2 * GATHER_RING; ++b)
            if (muSliceGatherBytes[b]) {
                glBindBuffer(GL_ARRAY_BUFFER, muSliceGatherBuffers[b]);
                glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
                muSliceGatherBytes[b] = 0;
            }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!ok) {
        if (k == 0)
            return false;  // nothing drawn: the caller draws the list another way
        // Slices already drawn stay; the rest through the index list over the whole arrays.
        const int drawn = starts[static_cast<size_t>(k)];
        if (list) {
            glDrawElements(GL_POINTS, count - drawn, GL_UNSIGNED_INT, list + drawn);
        } else {
            std::vector<int> rest(static_cast<size_t>(count - drawn));
            for (int j = drawn; j < count; ++j)
                rest[static_cast<size_t>(j - drawn)] = entries[j].index;
            glDrawElements(GL_POINTS, count - drawn, GL_UNSIGNED_INT, rest.data());
        }
    }
    miLastDrawSlices = k;
    ++miGatheredDraws;
    return true;
}

void GLDrawData_cls::GLDrawPointArrayElement(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr)
{
    // GL_MAX_ELEMENTS_VERTICES and _INDICES say what a driver prefers (software renderers report
    // a few thousand), not what it can draw: every count goes through the index array.
    if (msPrefUseDisplayList != 0) {
        GLDrawPointAllUseCache(n, sample, snap, attr);
        return;
    }
    miLastPath = 1;
    mCPointVBO.Clear();
    DeletePointDisplayLists();
    const Ensemble ens = GetEnsemble();
    if (!ens.use)
        sample = 0;
    if (sample >= n)
        return;
    const int e = BuildPointIndexList(n, sample, ens.samples, ens.use, true);

    const float p = PointSizeFor(attr, ens.samples, ens.downsize2);
    BeginPointShader(attr, p);
    glEnable(GL_DEPTH_TEST);
    EnableDepthMask(attr->DoesUseDepthMaskPoint());
    glDisable(GL_LIGHTING);
    mbLightOn = false;
    float colour[4];
    snap->GetColor().Get4f(0, colour);
    glColor4fv(colour);
    const bool blend = colour[3] < 1.0f || GLAttribute_cls::msBlendType == 1;
    if (blend) {
        glEnable(GL_BLEND);
        attr->SetBlendFunc();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4fv(colour);
    // One call: the driver copies the vertices an index range spans once per call, and a
    // depth-sorted order spans the whole array.
    glVertexPointer(3, GL_FLOAT, 0, snap->position);
    if (e > 0)
        DrawPointIndexList(e, snap->position);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (blend)
        glDisable(GL_BLEND);
    EndPointShader();
}

void GLDrawData_cls::GLDrawPointAllDisplayList(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr)
{
    miLastPath = 2;
    const Ensemble ens = GetEnsemble();
    const int E = ens.samples;
    if (!ens.use)
        sample = 0;
    const float p = PointSizeFor(attr, ens.samples, ens.downsize2);
    BeginBlendedPoints(attr);
    const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
    const long long chunk = 10000000LL * E;
    const int sortOrder = SortOrder();
    const OrderKey key = CurrentOrderKey();
    const bool caching = sortOrder != 1 && sortOrder != 2 && msPrefUseDisplayList == 1;

    long long start = sample;
    bool compiling = false;
    if (caching) {
        BeginPointShader(attr, p);
        if (miDisplayListNum == E && n == miDisplayListParticleNum && mbPointDisplayListHasStamp &&
            mPointDisplayListStamp == snap->timeStamp && mCDisplayListOrder == key) {
            glCallList(muPointDisplayListBase + sample);
            start = sample + static_cast<long long>(E) * miPointsInDisplayList;
        } else {
            miDisplayListParticleNum = n;
            if (sample == 0 || miDisplayListNum != E) {
                DeletePointDisplayLists();
                muPointDisplayListBase = glGenLists(E);
                miDisplayListNum = muPointDisplayListBase ? E : -1;
            }
            if (muPointDisplayListBase) {
                glNewList(muPointDisplayListBase + sample, GL_COMPILE_AND_EXECUTE);
                if (sample + 1 == E) {
                    mPointDisplayListStamp = snap->timeStamp;
                    mbPointDisplayListHasStamp = true;
                    mCDisplayListOrder = key;
                }
                compiling = true;
                miPointsInDisplayList = 0;
            }
        }
    } else {
        miDisplayListParticleNum = n;
        BeginPointShader(attr, p);
        DeletePointDisplayLists();
    }

    int compiled = 0;
    for (long long c0 = start; c0 < n; c0 += chunk) {
        const long long c1 = std::min<long long>(n, c0 + chunk);
        glBegin(GL_POINTS);
        for (long long j = c0; j < c1; j += E) {
            const int i = order[j].index;
            float colour[4];
            snap->GetColor().Get4f(static_cast<size_t>(i), colour);
            glColor4fv(colour);
            glVertex3fv(snap->position[i]);
        }
        glEnd();
        if (compiling) {
            compiled += static_cast<int>((c1 - c0 + E - 1) / E);
            if (compiled > msPrefDisplayListMax) {
                glEndList();
                compiling = false;
                miPointsInDisplayList = compiled;
            }
        }
    }
    if (compiling) {
        glEndList();
        miPointsInDisplayList = compiled;
    }
    glDisable(GL_BLEND);
    EndPointShader();
}

void GLDrawData_cls::GLDrawPointAllVBO(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr)
{
    miLastPath = 3;
    const Ensemble ens = GetEnsemble();
    const int S = ens.samples;
    if (!ens.use)
        sample = 0;
    BeginBlendedPoints(attr);

    const int l = ens.use ? static_cast<int>(std::ceil(static_cast<float>(n) / S)) : n;
    const OrderKey key = CurrentOrderKey();
    const bool rebuild = mCPointVBO.miBufferSetNum != S || n != mCPointVBO.miLastParticleNum ||
                         mCPointVBO.IsTimeStampDifferent(snap->timeStamp) || !(mCVBOOrder == key);
    if (rebuild)
        mCPointVBO.miLastParticleNum = n;
    const float w = PointSizeFor(attr, ens.samples, ens.downsize2);
    BeginPointShader(attr, w);

    int ls = 0;  // entries of this sample
    for (int j = sample; j < n; j += S)
        ++ls;
    if (rebuild) {
        // The buffers of an unchanged set count are refilled in place: new buffer names would
        // make the driver allocate and fault in fresh storage on every rebuild.
        if (mCPointVBO.miBufferSetNum != S) {
            mCPointVBO.Clear();
            mCPointVBO.GenBuffers(S);
        } else if (sample == 0) {
            mCPointVBO.mbHasStamp = false;
        }
        const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
        const float(*position)[3] = snap->position;
        const SnapColor_cls colour = snap->GetColor();
        const size_t l12 = static_cast<size_t>(l) * 12;
        FillArrayBuffer(mCPointVBO.muPosition[sample], l12, ls, [&](void* to, int first, int end) {
            float* pos = static_cast<float*>(to);
            for (int k = first; k < end; ++k) {
                const float* from = position[order[sample + static_cast<size_t>(k) * S].index];
                pos[3 * k] = from[0];
                pos[3 * k + 1] = from[1];
                pos[3 * k + 2] = from[2];
            }
        });
        const size_t l4 = static_cast<size_t>(l) * 4;
        FillArrayBuffer(mCPointVBO.muColor[sample], l4, ls, [&](void* to, int first, int end) {
            uint8_t* col = static_cast<uint8_t*>(to);
            if (colour.IsCompact()) {
                // The snapshot's bytes are what GL takes: copied as they are.
                for (int k = first; k < end; ++k)
                    std::memcpy(col + 4 * k, colour.rgba8[order[sample + static_cast<size_t>(k) * S].index], 4);
                return;
            }
            for (int k = first; k < end; ++k) {
                const uint16_t* from = colour.rgba16[order[sample + static_cast<size_t>(k) * S].index];
                for (int c = 0; c < 4; ++c)
                    col[4 * k + c] = ToByte(from[c]);
            }
        });
        if (mCPointVBO.mfSizeFilled[sample] != w || mCPointVBO.miSizeFilledLength[sample] != l) {
            FillArrayBuffer(mCPointVBO.muSize[sample], l4, l, [w](void* to, int first, int end) {
                std::fill(static_cast<float*>(to) + first, static_cast<float*>(to) + end, w);
            });
            mCPointVBO.mfSizeFilled[sample] = w;
            mCPointVBO.miSizeFilledLength[sample] = l;
        }
        if (sample + 1 == S) {
            mCPointVBO.SetTimeStamp(snap->timeStamp);
            mCVBOOrder = key;
        }
        if (sample == 0 && mCPointVBO.miElementFilledLength != l) {
            std::vector<GLuint> elements(static_cast<size_t>(std::max(l, 1)));
            for (int j = 0; j < l; ++j)
                elements[j] = static_cast<GLuint>(j);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mCPointVBO.muElement);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(elements.size() * sizeof(GLuint)),
                         elements.data(), GL_STATIC_DRAW);
            mCPointVBO.miElementFilledLength = l;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    const int B = std::max(1, GetGLInt(GL_MAX_ELEMENTS_VERTICES, 3000000) / 4);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mCPointVBO.muElement);
    for (int k = 0; k < ls; k += B) {
        glBindBuffer(GL_ARRAY_BUFFER, mCPointVBO.muPosition[sample]);
        glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(static_cast<uintptr_t>(12) * k));
        glBindBuffer(GL_ARRAY_BUFFER, mCPointVBO.muColor[sample]);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(static_cast<uintptr_t>(4) * k));
        glDrawElements(GL_POINTS, std::min(B, ls - k), GL_UNSIGNED_INT, nullptr);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_BLEND);
    EndPointShader();
}

