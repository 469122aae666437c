// Mixed classes that are all points: the draw order goes to GL as index arrays over the
// snapshot's positions and colours, a class's colour riding in the colours and its size in the
// point program's per-point size, so that two types cost a few draws instead of one call per
// particle. Called by the sequential drawer before its per-particle road.
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

// What one point class needs in GL: the state that separates draws, and its size.
struct PointClass {
    GLAttribute_cls* attr = nullptr;
    bool drawn = false;
    int blend = 0;
    bool depthMask = true;
    int program = 0;  // 0 fixed-function points, 1 basic, 2 circular, 3 circular (high quality)
    bool fog = false;
    int dissolve = 0;
    float baseDistance = 0;
    float size = 1;
    bool perParticle = false;  // the size times the particle's radius
    bool SameState(const PointClass& o) const
    {
        // Without a program the size is GL state too; a program takes it per point.
        return blend == o.blend && depthMask == o.depthMask && program == o.program && fog == o.fog &&
               dissolve == o.dissolve && baseDistance == o.baseDistance && (program != 0 || size == o.size);
    }
};

// fn(worker, first, end) over [0, count), split over the worker pool; the number of workers.
template <class Fn>
int OverWorkers(int count, const Fn& fn)
{
    const int workers = ThreadCommon_cls::GetThreadCount(count);
    WorkerPool_cls::RunTeam(workers, [&](int w) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, w, workers, count);
        fn(w, first, end);
    });
    return workers;
}

// Runs of one state group in the draw list.
struct PointRun {
    int first, count, group;
};

// The state group of a listed particle's class, copied by value into the loops over the list.
struct GroupOfParticle {
    int group[4];
    const uint8_t* bytes;  // null: every particle is of class 0
    int operator()(int i) const { return group[bytes ? bytes[i] : 0]; }
};

}  // namespace

// One pass over the point arrays: the classes, their state groups, the list of particles to
// draw, its runs, and the arrays GL reads.
class GLDrawData_cls::SequentialPointPass {
public:
    SequentialPointPass(GLDrawData_cls& drawer, SnapData_cls* snap, int sample);
    // False when a class is not points as the arrays draw them (the per-particle road takes the
    // mix) or when no class is drawn.
    bool ReadClasses(GLAttribute_cls** attrs);
    // Classes that share their GL state share draws.
    void GroupClassesByState();
    // The draw order's particles of drawn classes (of this ensemble sample), in order.
    void ListDrawnParticles(int n);
    // Without a depth order the draw order of the classes is free: each state group in one draw.
    void OrderListByGroup();
    void SplitIntoRuns();
    void FillPointSizes();
    void FillColours();
    void UploadArrays();
    void DrawRuns(int n);
    bool Sorted() const { return sorted; }

private:
    // False: a kind or a size the arrays cannot take.
    bool ReadClass(int t, GLAttribute_cls* a);
    bool ListNeedsFiltering() const;
    void KeepDrawnInOrder(int n);
    void BeginArrays();
    void DrawRun(const PointRun& r, int& lastGroup, int& lastBlend, bool opaque);
    void EndArrays();
    GroupOfParticle GroupLookup() const
    {
        GroupOfParticle g{{group[0], group[1], group[2], group[3]}, classify != 0 ? classBytes : nullptr};
        return g;
    }
    const void* ArrayAt(const void* client) const { return buffered ? nullptr : client; }
    void BindArray(int k) const
    {
        if (buffered)
            glBindBuffer(GL_ARRAY_BUFFER, d.muSequentialPointBuffers[k]);
    }

    GLDrawData_cls& d;
    SnapData_cls* const snap;
    const int sample;
    int classify = 0;
    bool sorted = false;
    const uint8_t* classBytes = nullptr;
    int used = 1;
    bool ensemble = false;
    int S = 1;
    float m = 1;
    float R = 1;  // the downsizing's radius factor
    bool programs = false;
    PointClass pc[4];
    bool allDrawn = true;
    int group[4] = {-1, -1, -1, -1};
    int groups = 0;
    bool perPointSize[4] = {false, false, false, false};
    const int* list = nullptr;
    int count = 0;
    std::vector<PointRun> runs;
    const float* sizes = nullptr;
    const void* colours = nullptr;
    GLenum colourType = GL_UNSIGNED_BYTE;
    size_t colourBytes = 4;
    bool buffered = false;
};

bool GLDrawData_cls::GLDrawSequentialPoints(int sample, GLAttribute_cls** attrs)
{
    SnapData_cls* snap = mspCSnapShot;
    const int n = miDrawnEntryCount;
    if (!mbPointArrays || mbShadowPass || !snap || n <= 0 || !snap->position || !snap->GetColor())
        return false;
    SequentialPointPass pass(*this, snap, sample);
    if (!pass.ReadClasses(attrs))
        return false;
    pass.GroupClassesByState();
    pass.ListDrawnParticles(n);
    pass.OrderListByGroup();
    pass.SplitIntoRuns();
    pass.FillPointSizes();
    pass.FillColours();
    pass.UploadArrays();
    pass.DrawRuns(n);
    if (pass.Sorted())
        ReleaseDepthOrderedLists();
    return true;
}

void GLDrawData_cls::ReleaseDepthOrderedLists()
{
    // A depth-ordered list is written anew by every pass, so between paints it would only hold
    // 4 bytes a particle: large ones go back to the system once drawn.
    bool released = false;
    if (mpPointIndexList && !mbPointIndexListReusable && miPointIndexListLength >= LARGE_POINT_LIST) {
        // A borrowed list stays with its order; the pass's freed room is handed back all the same.
        FreePointIndexList();
        released = true;
        miPointIndexListLength = -1;
    }
    for (std::vector<int>* v : {&mvSequentialPointList, &mvSequentialPointGrouped})
        if (v->capacity() >= static_cast<size_t>(LARGE_POINT_LIST)) {
            std::vector<int>().swap(*v);
            released = true;
        }
    // The sort and the lists leave freed room in the heap and the workers' arenas that the
    // allocator would keep for good: handed back too.
    if (released)
        malloc_trim(0);
}

GLDrawData_cls::SequentialPointPass::SequentialPointPass(GLDrawData_cls& drawer, SnapData_cls* snapshot,
                                                         int drawnSample)
    : d(drawer), snap(snapshot), sample(drawnSample)
{
    DrawOption_cls* o = GLAttribute_cls::mspCDrawOptionLink;
    classify = o ? static_cast<int>(o->mCClassify.mValue) : 0;
    sorted = o && o->mCSortOrder.mValue != 0;
    classBytes = classify == 2 && snap->ownType ? snap->ownType : snap->type;
    used = classify != 0 ? 4 : 1;
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    ensemble = clock && clock->IsUseEnsemble();
    S = ensemble ? std::max(1, clock->GetEnsembleSampleNum()) : 1;
    m = ensemble && clock->muEnsembleDownsize == 2 ? std::sqrt(float(S)) : 1.0f;
    R = GetSteppingRadiusFactor(o ? std::max(1, o->mCDownSizing.mValue) : 1);
    ShaderCtrl_cls* set = GLAttribute_cls::mspCShaderCtrl;
    programs = set && set->mbInitialized;
}

bool GLDrawData_cls::SequentialPointPass::ReadClasses(GLAttribute_cls** attrs)
{
    // Each class as the per-particle road would draw it; any other kind takes that road.
    bool anyDrawn = false;
    for (int t = 0; t < used; ++t) {
        GLAttribute_cls* a = attrs[t];
        const int drawType = !a || a->IsShadowOnly() ? int(GLAttribute_cls::DRAW_HIDE) : a->GetDrawType();
        if (drawType == GLAttribute_cls::DRAW_HIDE) {
            allDrawn = false;
            continue;
        }
        if (drawType != GLAttribute_cls::DRAW_POINT || !ReadClass(t, a))
            return false;
        anyDrawn = true;
    }
    return anyDrawn;
}

bool GLDrawData_cls::SequentialPointPass::ReadClass(int t, GLAttribute_cls* a)
{
    PointClass& c = pc[t];
    c.attr = a;
    c.drawn = true;
    c.blend = static_cast<int>(a->mCBlendType.mValue);
    c.depthMask = a->DoesUseDepthMaskPoint();
    const unsigned shader = a->mCPointShader.mValue;
    if (shader > 2)
        return false;
    c.program = !programs || shader == 0 ? 0 : shader == 2 && a->mCDrawQuality.mValue > 0 ? 3 : int(shader);
    const SceneObjTexture_cls& material = a->mCMaterial;
    c.fog = material.IsFogRecieve();
    c.dissolve = material.GetUseDissolvePoint();
    c.baseDistance = shader == 2 && a->mCDistantDependent.mValue != 0 ? a->mCBaseDistance.mValue : 0.0f;
    c.size = a->GetDrawnPointSize(R, m);  // as one type's points are drawn
    c.perParticle = shader != 0 && snap->radius && a->mCRadiusType.mValue != 1;
    // Per-particle sizes without a program would take one glPointSize per particle.
    return !(c.perParticle && c.program == 0);
}

void GLDrawData_cls::SequentialPointPass::GroupClassesByState()
{
    for (int t = 0; t < 4; ++t) {
        if (!pc[t].drawn)
            continue;
        for (int u = 0; u < t && group[t] < 0; ++u)
            if (pc[u].drawn && pc[u].SameState(pc[t]))
                group[t] = group[u];
        if (group[t] < 0)
            group[t] = groups++;
    }
    // A group needs per-point sizes when its classes' sizes differ or follow the radii.
    for (int t = 0; t < 4; ++t)
        for (int u = 0; u < 4; ++u)
            if (pc[t].drawn && pc[u].drawn && group[t] == group[u] &&
                (pc[t].perParticle || pc[t].size != pc[u].size))
                perPointSize[group[t]] = true;
}

void GLDrawData_cls::SequentialPointPass::ListDrawnParticles(int n)
{
    if (ListNeedsFiltering()) {
        KeepDrawnInOrder(n);
    } else {
        // One group draws the whole list in one DrawPointIndexList: the order's entries may
        // stand for it. More groups read the list here.
        count = d.BuildPointIndexList(n, 0, 1, false, groups == 1);
        list = d.mpPointIndexList;
    }
}

bool GLDrawData_cls::SequentialPointPass::ListNeedsFiltering() const
{
    if (ensemble || !allDrawn)
        return true;
    if (!classBytes)
        return false;
    // Every class byte in 0-3 is drawn: the order's list as the single-type road keeps it,
    // unless a byte above 3 (never drawn) is in the data.
    const int32_t* tn = snap->typeNum;
    return classBytes != snap->type || static_cast<int64_t>(tn[0]) + tn[1] + tn[2] + tn[3] != snap->particleNum;
}

// The order's particles that are drawn, counted per worker, then written at each worker's offset.
void GLDrawData_cls::SequentialPointPass::KeepDrawnInOrder(int n)
{
    // An order kept as file order has no entries: entry j is particle j; one kept as its
    // indices is read as they are.
    const bool fileOrder = mspIndexAndZ->identity >= n;
    const int* held = fileOrder ? nullptr : mspIndexAndZ->Indices(n);
    const ArrayAndIndex_cls* order = fileOrder || held ? nullptr : mspIndexAndZ->Entries();
    auto at = [order, held](int j) { return held ? held[j] : order ? order[j].index : j; };
    d.mvSequentialPointList.resize(static_cast<size_t>(n));
    int* out = d.mvSequentialPointList.data();
    auto keep = [&](int i) {
        const int b = classBytes ? classBytes[i] : 0;
        return b <= 3 && pc[classify != 0 ? b : 0].drawn && (!ensemble || i % S == sample);
    };
    std::vector<int> kept(static_cast<size_t>(ThreadCommon_cls::GetThreadCount(n)) + 1, 0);
    const int workers = OverWorkers(n, [&](int w, int first, int end) {
        int k = 0;
        for (int j = first; j < end; ++j)
            k += keep(at(j));
        kept[static_cast<size_t>(w) + 1] = k;
    });
    for (int w = 0; w < workers; ++w)
        kept[static_cast<size_t>(w) + 1] += kept[static_cast<size_t>(w)];
    OverWorkers(n, [&](int w, int first, int end) {
        int* to = out + kept[static_cast<size_t>(w)];
        for (int j = first; j < end; ++j)
            if (keep(at(j)))
                *to++ = at(j);
    });
    count = kept[static_cast<size_t>(workers)];
    list = out;
}

void GLDrawData_cls::SequentialPointPass::OrderListByGroup()
{
    if (sorted || groups <= 1)
        return;
    const GroupOfParticle groupOf = GroupLookup();
    std::vector<int>& byGroup = d.mvSequentialPointGrouped;
    byGroup.resize(static_cast<size_t>(count));
    // No list: the particles in file order (BuildPointIndexList keeps none for it).
    const int* from = list;
    auto at = [from](int j) { return from ? from[j] : j; };
    int start[5] = {0, 0, 0, 0, 0};
    for (int j = 0; j < count; ++j)
        ++start[groupOf(at(j)) + 1];
    for (int g = 0; g < groups; ++g)
        start[g + 1] += start[g];
    for (int j = 0; j < count; ++j)
        byGroup[static_cast<size_t>(start[groupOf(at(j))]++)] = at(j);
    list = byGroup.data();
}

void GLDrawData_cls::SequentialPointPass::SplitIntoRuns()
{
    if (groups == 1) {
        runs.push_back({0, count, 0});
        return;
    }
    const GroupOfParticle groupOf = GroupLookup();
    const int* from = list;
    auto at = [from](int j) { return from ? from[j] : j; };
    for (int j = 0; j < count;) {
        const int g = groupOf(at(j));
        int e = j + 1;
        while (e < count && groupOf(at(e)) == g)
            ++e;
        runs.push_back({j, e - j, g});
        j = e;
    }
}

// Per-point sizes by particle index, for the groups that need them.
void GLDrawData_cls::SequentialPointPass::FillPointSizes()
{
    bool anyPerPoint = false;
    for (bool p : perPointSize)
        anyPerPoint |= p;
    if (!anyPerPoint)
        return;
    const int pn = snap->particleNum;
    d.mvSequentialPointSize.resize(static_cast<size_t>(pn));
    float* to = d.mvSequentialPointSize.data();
    OverWorkers(pn, [&](int, int first, int end) {
        for (int i = first; i < end; ++i) {
            const int b = classBytes && classify != 0 ? classBytes[i] : 0;
            const PointClass& c = pc[b <= 3 ? b : 0];
            to[i] = c.perParticle ? c.size * snap->radius[i] : c.size;
        }
    });
    sizes = to;
}

// The colours as GL takes them: the compact bytes as they are; the wide channels (4096 = 1.0)
// as floats where a program passes values above 1 on (a half-float target), else as bytes
// clamped as the fixed-function pipeline clamps the colour of a glColor call.
void GLDrawData_cls::SequentialPointPass::FillColours()
{
    const SnapColor_cls rgba = snap->GetColor();
    colours = rgba.rgba8;
    if (rgba.IsCompact())
        return;
    bool anyProgram = false;
    for (const PointClass& c : pc)
        anyProgram |= c.drawn && c.program != 0;
    const int pn = snap->particleNum;
    if (anyProgram) {
        d.mvSequentialPointColourF.resize(4 * static_cast<size_t>(pn));
        float* to = d.mvSequentialPointColourF.data();
        OverWorkers(pn, [&](int, int first, int end) {
            for (int i = first; i < end; ++i)
                rgba.Get4f(static_cast<size_t>(i), to + 4 * static_cast<size_t>(i));
        });
        colours = to;
        colourType = GL_FLOAT;
        colourBytes = 16;
    } else {
        d.mvSequentialPointColour8.resize(4 * static_cast<size_t>(pn));
        uint8_t* to = d.mvSequentialPointColour8.data();
        OverWorkers(pn, [&](int, int first, int end) {
            for (int i = first; i < end; ++i)
                for (int k = 0; k < 4; ++k) {
                    const float v = rgba.rgba16[i][k] * (1.0f / 4096.0f);
                    to[4 * static_cast<size_t>(i) + k] = static_cast<uint8_t>(std::lround(std::min(1.0f, v) * 255.0f));
                }
        });
        colours = to;
    }
}

// Many runs over a depth order: the arrays go to buffer objects once, so that no draw makes
// the driver copy the vertices its index range spans.
void GLDrawData_cls::SequentialPointPass::UploadArrays()
{
    buffered = runs.size() > 4;
    if (!buffered)
        return;
    const size_t pn = static_cast<size_t>(snap->particleNum);
    unsigned* buffers = d.muSequentialPointBuffers;
    if (!buffers[0])
        glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pn * 12), snap->position, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pn * colourBytes), colours, GL_STREAM_DRAW);
    if (sizes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pn * 4), sizes, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLDrawData_cls::SequentialPointPass::DrawRuns(int n)
{
    BeginArrays();
    int lastGroup = -1, lastBlend = -1;
    // In a depth order nearly every point passes the depth test and is blended over what is
    // behind it; with opaque byte colours under the normal blend function blending gives each
    // point's own colour and alpha 1, so such groups are drawn without it (as the one-type road
    // does). In file order most points fail the depth test, and llvmpipe drew them no faster
    // unblended: they stay as they were.
    const bool opaque = d.mbOpaquePointsUnblended && sorted && colourType == GL_UNSIGNED_BYTE &&
                        GLAttribute_cls::msBlendType == 0 &&
                        AllAlphaFull(static_cast<const unsigned char(*)[4]>(colours), snap->particleNum);
    // The progress and the abort are asked as often as the per-particle road asks them.
    const int interval = n > 2000000 ? n / 20 : 100000;
    int nextCheck = 0;
    for (const PointRun& r : runs) {
        if (r.first >= nextCheck) {
            if (d.mfnAbort && d.mfnAbort(r.first))
                break;
            nextCheck = (r.first / interval + 1) * interval;
        }
        DrawRun(r, lastGroup, lastBlend, opaque);
    }
    EndArrays();
}

void GLDrawData_cls::SequentialPointPass::BeginArrays()
{
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    d.EnableLight(false);
    d.EnableTexture2D(false);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    BindArray(0);
    glVertexPointer(3, GL_FLOAT, 0, ArrayAt(snap->position));
    BindArray(1);
    glColorPointer(4, colourType, 0, ArrayAt(colours));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    d.miSequentialPointDraws = 0;
    d.mstrLastSequentialLog.clear();
}

// One run: its group's state when the group changes, its per-point sizes, one draw.
void GLDrawData_cls::SequentialPointPass::DrawRun(const PointRun& r, int& lastGroup, int& lastBlend, bool opaque)
{
    int t = 0;
    while (!(pc[t].drawn && group[t] == r.group))
        ++t;
    const PointClass& c = pc[t];
    GLint sizeLocation = -1;
    if (r.group != lastGroup) {
        if (c.blend != lastBlend)
            c.attr->SetBlendFunc();
        lastBlend = c.blend;
        const bool unblended = opaque && c.blend == 0 && c.program == 0;
        unblended ? glDisable(GL_BLEND) : glEnable(GL_BLEND);
        d.miUnblendedPointDraws += unblended;
        d.EnableDepthMask(c.depthMask);
        d.BeginPointShader(c.attr, c.size);
        lastGroup = r.group;
    }
    if (perPointSize[r.group]) {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        sizeLocation = program ? glGetAttribLocation(GLuint(program), "pointSizeV") : -1;
        if (sizeLocation >= 0) {
            glEnableVertexAttribArray(GLuint(sizeLocation));
            BindArray(2);
            glVertexAttribPointer(GLuint(sizeLocation), 1, GL_FLOAT, GL_FALSE, 0, ArrayAt(sizes));
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
    }
    if (list == d.mpPointIndexList && runs.size() == 1 && sizeLocation < 0)
        d.DrawPointIndexList(r.count, snap->position, colours, colourType, static_cast<int>(colourBytes));
    else if (list == d.mpPointIndexList && runs.size() == 1)
        d.DrawPointIndexList(r.count);
    else
        glDrawElements(GL_POINTS, r.count, GL_UNSIGNED_INT, list + r.first);
    ++d.miSequentialPointDraws;
    if (sizeLocation >= 0) {
        glDisableVertexAttribArray(GLuint(sizeLocation));
        glVertexAttrib1f(GLuint(sizeLocation), 0.0f);  // the uniform size again for later draws
    }
    char word[40];
    std::snprintf(word, sizeof word, "p%d:%d ", t, r.count);
    if (runs.size() <= 64)
        d.mstrLastSequentialLog += word;
}

void GLDrawData_cls::SequentialPointPass::EndArrays()
{
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    d.mbTexture2DOn = false;
    glDisable(GL_LIGHTING);
    d.mbLightOn = false;
    d.EndPointShader();
}
