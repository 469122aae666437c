// Locus trails in the GL views: the segment buffers of each locus snapshot, the plain, tail and
// head segments, and the filter's pass (blend, line width, colours along the trail's age).
// Called by the Object controller's object pass (FilterCtrlScene.cpp).
#include "FILTER/FilterTypes.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>
#include <vector>

// Draws the locus trails with OpenGL. FilterLocus_cls::GLDrawRealObject sets the blend, depth and
// line state, then WalkTrail hands it the trail piece by piece and each piece goes to one of the
// three LocusSnap_cls::GLDraw overloads. Whole segments are drawn from buffers built on first use
// and kept in the slot until Release, while the tail and the head depend on the current offset and
// are sent as immediate vertices. The colour buffer is sized by the segment count, so the vertex
// buffer has to be built before it. Every function that touches buffers needs the GL context
// current.
void LocusSnap_cls::Release()
{
    // The arrays exist only in a filled slot. Clearing mpFoundBlock with mpFound keeps a later
    // velocity pass from using places that are gone.
    if (mLocusNum != 0) {
        mpPos.reset();
        mpV.reset();
        mpValid.reset();
        mpFound.reset();
        mpFoundBlock = nullptr;
        mLocusNum = 0;
        mbBoundaryChecked = false;
    }
    // A slot that was never drawn has three zero names and makes no GL call here. Zeroing a
    // deleted name makes a second Release harmless and tells GLDraw to build the buffer again.
    for (unsigned* name : {&mVBOVertex, &mVBOColor, &mVBOIndex})
        if (*name != 0) {
            glDeleteBuffers(1, name);
            *name = 0;
        }
    mSegmentNum = 0;
    // Gives back exactly the amount counted for this slot, so the memory total stays balanced.
    if (mCountedBytes != 0)
        AddBytes(-mCountedBytes);
}

// Joins each particle's position here to its position in next, skipping particles not usable at
// both ends. With three particles of which one is unusable in next, v gets 12 floats, mSegmentNum
// becomes 2 and the indices run 0 to 3. Without a next of equal count no buffer is made and GLDraw
// asks again at the next draw. Existing names are overwritten, so call it only while they are 0.
void LocusSnap_cls::GenerateVBOVertex(const LocusSnap_cls* next)
{
    mSegmentNum = 0;
    if (!next || next->mLocusNum != mLocusNum)
        return;
    std::vector<float> v;
    for (int k = 0; k < mLocusNum; ++k)
        if (mpValid[static_cast<size_t>(k)] && next->mpValid[static_cast<size_t>(k)]) {
            const float* p = mpPos.get() + static_cast<size_t>(k) * 3;
            const float* q = next->mpPos.get() + static_cast<size_t>(k) * 3;
            v.insert(v.end(), p, p + 3);
            v.insert(v.end(), q, q + 3);
        }
    mSegmentNum = static_cast<int>(v.size() / 6);
    if (mSegmentNum == 0)
        return;
    std::vector<unsigned> index(static_cast<size_t>(mSegmentNum) * 2);
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = static_cast<unsigned>(i);
    glGenBuffers(1, &mVBOVertex);
    glGenBuffers(1, &mVBOIndex);
    glBindBuffer(GL_ARRAY_BUFFER, mVBOVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mVBOIndex);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(unsigned)), index.data(),
                 GL_STATIC_DRAW);
    // Reports only the growth since the last count, as the arrays of this slot may be counted
    // already.
    AddBytes(static_cast<long long>(GetBytes()) - mCountedBytes);
}

namespace {
// Eight floats per segment, RGBA a for its start and b for its end, in the vertex order of
// GenerateVBOVertex. Two segments give 16 floats.
std::vector<float> ColorPairs(int segments, const float* a, const float* b)
{
    std::vector<float> c(static_cast<size_t>(segments) * 8);
    for (int s = 0; s < segments; ++s) {
        std::memcpy(&c[static_cast<size_t>(s) * 8], a, 4 * sizeof(float));
        std::memcpy(&c[static_cast<size_t>(s) * 8 + 4], b, 4 * sizeof(float));
    }
    return c;
}
}  // namespace

// The colours are also kept in mColorA and mColorB, which IsColorChanged compares at later draws.
void LocusSnap_cls::GenerateVBOColor(const float* colorA, const float* colorB)
{
    const std::vector<float> c = ColorPairs(mSegmentNum, colorA, colorB);
    glGenBuffers(1, &mVBOColor);
    glBindBuffer(GL_ARRAY_BUFFER, mVBOColor);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size() * sizeof(float)), c.data(), GL_DYNAMIC_DRAW);
    std::memcpy(mColorA, colorA, sizeof(mColorA));
    std::memcpy(mColorB, colorB, sizeof(mColorB));
    AddBytes(static_cast<long long>(GetBytes()) - mCountedBytes);
}

// Replaces the contents in place, which holds only while mSegmentNum is what it was in
// GenerateVBOColor. The size stays the same, so the byte count is not touched.
void LocusSnap_cls::OverwriteVBOColor(const float* colorA, const float* colorB)
{
    const std::vector<float> c = ColorPairs(mSegmentNum, colorA, colorB);
    glBindBuffer(GL_ARRAY_BUFFER, mVBOColor);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(c.size() * sizeof(float)), c.data());
    std::memcpy(mColorA, colorA, sizeof(mColorA));
    std::memcpy(mColorB, colorB, sizeof(mColorB));
}

// Compares bits, not values: 0.0 against -0.0 counts as a change and costs one needless upload.
bool LocusSnap_cls::IsColorChanged(const float* colorA, const float* colorB) const
{
    return std::memcmp(mColorA, colorA, sizeof(mColorA)) != 0 || std::memcmp(mColorB, colorB, sizeof(mColorB)) != 0;
}

void LocusSnap_cls::GLDraw(LocusSnap_cls* next, const float* colorA, const float* colorB, bool single)
{
    if (!mVBOVertex)
        GenerateVBOVertex(next);
    if (mSegmentNum == 0 || !mVBOVertex)
        return;
    // With no colour array enabled, the current colour applies to every vertex, so a
    // single-coloured trail needs no colour buffer.
    if (single) {
        glColor4fv(colorA);
    } else {
        if (!mVBOColor)
            GenerateVBOColor(colorA, colorB);
        else if (IsColorChanged(colorA, colorB))
            OverwriteVBOColor(colorA, colorB);
        // glColorPointer and glVertexPointer each take the buffer bound at the moment of the call,
        // so each bind must come directly before its pointer.
        glBindBuffer(GL_ARRAY_BUFFER, mVBOColor);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVBOVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mVBOIndex);
    glDrawElements(GL_LINES, mSegmentNum * 2, GL_UNSIGNED_INT, nullptr);
    // Client array state is not covered by the glPopAttrib of GLDrawRealObject, so it is switched
    // off here.
    if (!single)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The tail starts at the position moved along the velocity for the part x of the step. With times
// 10 and 12 and x = 0.25, dt is 0.5, and a velocity of 2 shifts the start by 1. Without velocities
// the whole segment is drawn instead.
void LocusSnap_cls::GLDraw(LocusSnap_cls* next, float x, const float* colorA, const float* colorB, bool single)
{
    if (!HasVelocity()) {
        GLDraw(next, colorA, colorB, single);
        return;
    }
    if (!next || next->mLocusNum != mLocusNum)
        return;
    const float dt = static_cast<float>(x * (mTimeNext - mTime));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBegin(GL_LINES);
    for (size_t k = 0; k < static_cast<size_t>(mLocusNum); ++k) {
        if (!mpValid[k] || !next->mpValid[k])
            continue;
        const float* p = &mpPos[k * 3];
        const float* v = &mpV[k * 3];
        glColor4fv(colorA);
        glVertex3f(p[0] + v[0] * dt, p[1] + v[1] * dt, p[2] + v[2] * dt);
        glColor4fv(colorB);
        glVertex3fv(&next->mpPos[k * 3]);
    }
    glEnd();
}

// The head runs from the snapshot's position along the velocity. It needs no next snapshot, and
// offset multiplies the velocity directly, unlike x, which is a fraction of the step. Without
// velocities there is no head.
void LocusSnap_cls::GLDraw(float offset, const float* colorA, const float* colorB)
{
    if (!HasVelocity())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBegin(GL_LINES);
    for (size_t k = 0; k < static_cast<size_t>(mLocusNum); ++k) {
        if (!mpValid[k])
            continue;
        const float* p = &mpPos[k * 3];
        const float* v = &mpV[k * 3];
        glColor4fv(colorA);
        glVertex3fv(p);
        glColor4fv(colorB);
        glVertex3f(p[0] + v[0] * offset, p[1] + v[1] * offset, p[2] + v[2] * offset);
    }
    glEnd();
}

// ---- FilterLocus_cls ----

void FilterLocus_cls::GLDraw()
{
    // The wireframe belongs to the region box, so it is drawn only for the Region list kind
    // (nonzero).
    FilterLocusData_cls* d = GetPCData();
    if (d->mCLocusListType.mValue != 0 && d->IsVisible())
        d->GLDrawWireframe(0, 1.0f);
}

void FilterLocus_cls::SetBlendFunc()
{
    // Types above 1 leave the blend function as it was.
    const unsigned type = GetPCData()->mCLocusBlendType.mValue;
    if (type > 1)
        return;
    const GLenum destination = type == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
    // The separate form lets alpha add up as coverage: 0.5 drawn over 0.5 gives 0.5 * 0.5 + 0.5 =
    // 0.75, where the plain form with type 0 gives 0.5.
    if (GLAttribute_cls::msBlendType != 0)
        glBlendFunc(GL_SRC_ALPHA, destination);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, destination, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

void FilterLocus_cls::GLDrawRealObject(int index, float offset, bool copyInstance, int pass)
{
    FilterLocusData_cls* d = GetPCData();
    // A trail in world coordinates is the same for every copy of the object, so copies are
    // skipped.
    if (pass == 0 || (d->mCWorldCoord.mValue && copyInstance) || !d->IsValid())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // glLineWidth rejects widths of 0 or less.
    glLineWidth(static_cast<float>(std::max(1, d->mCMaterial.mCWidthLine.mValue)));
    SetBlendFunc();
    // Additive trails leave the depth buffer alone, so they do not hide one another; their sum
    // does not depend on the drawing order.
    glDepthMask(d->mCLocusBlendType.mValue == 0 ? GL_TRUE : GL_FALSE);
    const int dissolve = static_cast<int>(d->mCMaterial.mCUseDissolveLine.mValue);
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    if (dissolve != 0 && shaders)
        shaders->BeginBasicLineShader(true, dissolve);
    const ColorCurve_cls* curve = d->GetColorCurve();
    // Without a colour curve object single is false and the colours are set per vertex.
    const bool single = curve && !curve->IsUse();
    const Geometry g = CalcGeometry(index, offset);
    WalkTrail(index, offset, g, [&](const TrailPiece& p) {
        float a[4], b[4];
        ColorAt(p.from, a);
        ColorAt(p.to, b);
        if (p.kind == TrailPiece::Tail)
            p.snap->GLDraw(p.next, g.x, a, b, single);
        else if (p.kind == TrailPiece::Segment)
            p.snap->GLDraw(p.next, a, b, single);
        else
            p.snap->GLDraw(offset, a, b);
    });
    // The same condition as at the start, so the shader is ended only if it was begun.
    if (dissolve != 0 && shaders)
        shaders->EndShader(0);
    glPopAttrib();
}
