// Stencil shadow volumes: settings, camera-inside check, shadow points and their stencil passes,
// and the shadow fill.
#include "DRAW/ShadowVolume.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/RandomTable.h"
#include "BASE/ThreadCommon.h"
#include "DRAW/Glyphs.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <cstring>

// Counts shadow volumes in the stencil buffer from one sized point per casting particle, and fills
// the screen with the shadow colour. A check call comes first: it rebuilds the shared cylinder
// arrays, stores the light direction and flags entries whose shadow may contain the camera.
// Drawing then selects casters and gathers them in static batch arrays, while flagged entries are
// drawn singly with their own stencil passes. With msbCrepuscularRay set, points are drawn without
// changing the stencil operation. As the batch arrays are static, two objects must not have points
// pending at once.
float ShadowVolume_cls::msVertexArray[BLOCK][3];
float ShadowVolume_cls::msPSizeArray[BLOCK];
// Holds 0, 1, 2 and so on, so glDrawElements takes the pending points in order. BLOCK must not
// exceed these 4800 entries.
unsigned int ShadowVolume_cls::mspIndices[4800];
bool ShadowVolume_cls::msbCrepuscularRay = false;
ConfItemList_cls ShadowVolume_cls::msCConfListStatic;
ConfItemUINT_cls ShadowVolume_cls::msCShadowType;
ConfItemUINT_cls ShadowVolume_cls::msCShadowQuality;
ConfItemFLOAT_cls ShadowVolume_cls::msCShadowLength;
ColorCurve_cls* ShadowVolume_cls::mspCColor = nullptr;
// Nonzero selects the two-pass wrapping count in FinishDrawElement, 0 the four-pass count.
int ShadowVolume_cls::msShadowVolumeType = 1;

// Stores the address of the caller's order pointer, not its value, so an order made or replaced
// later is picked up. That pointer variable must outlive this object.
ShadowVolume_cls::ShadowVolume_cls(ArrayAndIndex_cls** orderLink) : mppOrder(orderLink)
{
    for (unsigned i = 0; i < 4800; ++i)
        mspIndices[i] = i;
}

ShadowVolume_cls::ShadowVolume_cls(ZSortOrder_cls** orderHolderLink) : mppOrderHolder(orderHolderLink)
{
    for (unsigned i = 0; i < 4800; ++i)
        mspIndices[i] = i;
}

// A holder link takes precedence over a plain one. Null means natural order, where entry j is
// particle j; otherwise order[j].index names the particle.
const ArrayAndIndex_cls* ShadowVolume_cls::Order() const
{
    if (mppOrderHolder)
        return *mppOrderHolder ? (*mppOrderHolder)->Entries() : nullptr;
    return mppOrder ? *mppOrder : nullptr;
}

void ShadowVolume_cls::InitializeStaticMembers()
{
    msCConfListStatic.Add(&msCShadowType, "ShadowType=", "0");
    msCConfListStatic.Add(&msCShadowQuality, "ShadowQuality=", "1");
    msCConfListStatic.Add(&msCShadowLength, "ShadowLength=", "20");
    // An existing curve is kept. DestructStaticMembers resets the pointer, so a later call here
    // makes a new one.
    if (!mspCColor)
        mspCColor = new ColorCurve_cls("ShadowColor", "ShadowColor", "0 0 0 1", 0, nullptr);
}

void ShadowVolume_cls::DestructStaticMembers()
{
    delete mspCColor;
    mspCColor = nullptr;
    msCConfListStatic.Clear();
}

wxString ShadowVolume_cls::SerializeStaticMember()
{
    wxString text;
    if (mspCColor)
        text += mspCColor->Serialize();
    text += msCConfListStatic.SerializeAll();
    return text;
}

void ShadowVolume_cls::ReadStrLineStaticMember(std::wistream& stream, const wxString& line)
{
    // The colour curve sees just the lines that the configuration list does not take.
    if (msCConfListStatic.ReadStrLineAll(line))
        return;
    if (mspCColor)
        mspCColor->ReadStrLine(stream, line);
}

// Gives yaw and pitch in degrees, with pitch positive for a light pointing down: (1, 0, -1) gives
// 0 and 45, (0, 0, -1) gives 0 and 90.
void ShadowVolume_cls::GetLightAngles(const float* light, double& angle1, double& angle2)
{
    const double x = light[0], y = light[1], z = light[2];
    const double l = std::sqrt(x * x + y * y + z * z);
    angle1 = angle2 = 0;
    if (l <= 0)
        return;  // no direction: the cylinder keeps its own axis
    angle1 = std::atan2(y, x) * 180.0 / 3.14159;
    // The clamp keeps rounding from pushing -z / l past 1 in size, where asin would return NaN.
    angle2 = std::asin(std::max(-1.0, std::min(1.0, -z / l))) * 180.0 / 3.14159;
}

void ShadowVolume_cls::UpdateDisplayList(double angle1, double angle2, float sx, float sy, float sz)
{
    // The same 3.14159 as in GetLightAngles makes the two conversions cancel out. angle1 is
    // negated because Cylinder_cls::Rotate turns by -a1 about z.
    float a1 = float(-angle1 * 3.14159 / 180.0), a2 = float(angle2 * 3.14159 / 180.0);
    Cylinder_cls::ConstructVertexArrayEX(a1, a2, int(msCShadowQuality.mValue), msCShadowLength.mValue, sx, sy, sz);
}

void ShadowVolume_cls::AllocateList(int n)
{
    // Flags belong to draw positions, not particle indices. With an unchanged count the old values
    // stay, so the check methods have to write every entry.
    if (int(mvFlags.size()) != n)
        mvFlags.assign(size_t(std::max(n, 0)), 0);
}

namespace {

// Whether the camera lies closer than 2a to the shadow axis through p along the light.
unsigned char Inside(const float* camera, const float* p, const float* light, const float* dir, float a)
{
    float d[3] = {camera[0] - p[0], camera[1] - p[1], camera[2] - p[2]};
    // For a light of length 1, w is the distance along the axis and e the remainder across it.
    // With p at the origin, light (0, 0, -1) and camera (1, 0, -5), w is 5 and e is (1, 0, 0).
    float w = d[0] * light[0] + d[1] * light[1] + d[2] * light[2];
    float e[3] = {d[0] - w * dir[0], d[1] - w * dir[1], d[2] - w * dir[2]};
    // The axis counts as endless both ways, so a camera on the lit side can be flagged too. For a
    // squared distance of 1, a = 0.6 gives 1.44 and sets the flag, while a = 0.5 gives exactly 1
    // and does not.
    return 4 * a * a > e[0] * e[0] + e[1] * e[1] + e[2] * e[2] ? 1 : 0;
}

void Direction(const float* light, float* dir)
{
    float l = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    // A light without direction casts along no axis: the check then measures the plain distance.
    for (int i = 0; i < 3; ++i)
        dir[i] = l > 0 ? light[i] / l : 0.0f;
}

}  // namespace

void ShadowVolume_cls::CheckShadow(int n, const float (*pos)[3], const float* radii, float size,
                                   bool constantRadius, const float* camera, const float* light, double angle1,
                                   double angle2, float sx, float sy, float sz)
{
    UpdateDisplayList(angle1, angle2, sx, sy, sz);
    AllocateList(n);
    // SetPoint uses this direction later, so a check has to run before drawing whenever the light
    // changes.
    Direction(light, mLightDirection);
    const ArrayAndIndex_cls* order = Order();
    for (int j = 0; j < n; ++j) {
        int p = order ? order[j].index : j;
        float a = (constantRadius || !radii) ? size : size * radii[p];
        // Stored at position j but computed from particle p, so drawing must use the same order as
        // this check.
        mvFlags[size_t(j)] = Inside(camera, pos[p], light, mLightDirection, a);
    }
}

void ShadowVolume_cls::CheckShadowSequential(int n, const int* drawType, const int* radiusType, const float* factor,
                                             const unsigned char* types, const float (*pos)[3], const float* radii,
                                             const float* camera, const float* light, double angle1, double angle2,
                                             float sx, float sy, float sz)
{
    UpdateDisplayList(angle1, angle2, sx, sy, sz);
    AllocateList(n);
    Direction(light, mLightDirection);
    const ArrayAndIndex_cls* order = Order();
    const float* dir = mLightDirection;
    // Taken after AllocateList, which may move the storage. The lambda writes flags within its own
    // range, so ranges that do not overlap can run at the same time.
    unsigned char* flags = mvFlags.data();
    ThreadCommon_cls::RunSplit(n, [=](int first, int end) {
        for (int j = first; j < end; ++j) {
            flags[j] = 0;
            int p = order ? order[j].index : j;
            int t = types[p];
            // The type test stands first because the per-type arrays are read here for types 0 to
            // 3. Skipped entries keep the 0 written above.
            if (t > 3 || drawType[t] == 8 || drawType[t] == 1)
                continue;
            float a = factor[t];
            // Radius type 1 uses the factor alone; otherwise a factor of 2 and a radius of 0.5
            // give a size of 1.
            if (radiusType[t] != 1 && radii)
                a *= radii[p];
            flags[j] = Inside(camera, pos[p], light, dir, a);
        }
    }, 3);
}

ShadowVolume_cls::CastSelection ShadowVolume_cls::CastSelection::FromAttribute(const GLAttribute_cls* attr,
                                                                               bool transparentEnsemble,
                                                                               const RandomTable_cls* random)
{
    CastSelection s;
    // Without a random table there is nothing to compare opacity with, so selection stays off and
    // IsCasting accepts every entry.
    s.ensemble = transparentEnsemble && random;
    s.random = random;
    if (attr) {
        s.ambient = attr->GetColorCurve(1);
        s.alphaType = attr->GetAlphaType();
        s.alphaBase = attr->mCAlphaDependBase.mValue;
    }
    return s;
}

bool ShadowVolume_cls::IsCasting(const CastSelection& sel, int index, int sample, float sigma, bool constantColour,
                                 float alphaFactor, float alpha, const float* values, SnapColor_cls rgba)
{
    if (!sel.ensemble)
        return true;
    // Looked up by particle index, not draw position, so sorting does not change which particles
    // cast. A different sample shifts the position read in the table.
    float r = sel.random->GetValue(sample + index);
    // A constant colour is settled here, so alphaType has no influence on it.
    if (constantColour)
        return alphaFactor * alpha >= r;
    float a;
    if (sel.ambient && sel.ambient->GetDependType() == ColorCurve_cls::DEPEND_RGBA)
        a = rgba ? rgba.GetAlpha(static_cast<size_t>(index)) : 1.0f;
    else
        a = sel.ambient ? sel.ambient->GetAlphaScaled(values ? values[index] : 0.0f) : 1.0f;
    switch (sel.alphaType) {
    case 0:
        a *= alphaFactor;
        break;
    case 1:
        // Opacity falls with the square of the size: alphaBase 1 and sigma 2 turn 0.8 into 0.2. A
        // sigma of 0 skips the division.
        a *= sigma != 0 ? sel.alphaBase * sel.alphaBase / (sigma * sigma) : sel.alphaBase * sel.alphaBase;
        break;
    case 2:
        // The particle's own alpha replaces the value worked out so far, which stays if there is
        // no colour data.
        a = rgba ? rgba.GetAlpha(static_cast<size_t>(index)) : a;
        break;
    default:
        break;
    }
    return a >= r;
}

void ShadowVolume_cls::GLDrawCylinderConstantRadiusPO(int n, const float (*pos)[3], const float* radii,
                                                      const float* values, float size, float alphaFactor, int sample,
                                                      bool constantColour, float alpha, SnapColor_cls rgba,
                                                      const CastSelection& sel, bool back,
                                                      const std::function<bool(int)>& abort)
{
    DrawCylinders(n, pos, radii, values, size, false, alphaFactor, sample, constantColour, alpha, rgba, sel, back,
                  abort);
}

void ShadowVolume_cls::GLDrawCylinderVariableRadiusPO(int n, const float (*pos)[3], const float* radii,
                                                      const float* values, float size, float alphaFactor, int sample,
                                                      bool constantColour, float alpha, SnapColor_cls rgba,
                                                      const CastSelection& sel, bool back,
                                                      const std::function<bool(int)>& abort)
{
    DrawCylinders(n, pos, radii, values, size, true, alphaFactor, sample, constantColour, alpha, rgba, sel, back,
                  abort);
}

void ShadowVolume_cls::DrawCylinders(int n, const float (*pos)[3], const float* radii, const float* values,
                                     float size, bool variable, float alphaFactor, int sample, bool constantColour,
                                     float alpha, SnapColor_cls rgba, const CastSelection& sel, bool back,
                                     const std::function<bool(int)>& abort)
{
    const ArrayAndIndex_cls* order = Order();
    // With fewer flags than entries, the flags are ignored and the camera is taken to be outside
    // every shadow.
    bool flagsValid = int(mvFlags.size()) >= n;
    for (int s = 0; s < n; s += BLOCK) {
        // Abort is asked at block starts divisible by 160000, including 0. Stopping there leaves
        // the blocks already drawn in the buffers.
        if (s % 160000 == 0 && abort && abort(s))
            break;
        // This discards points still pending from DrawCylinderPO, so call FinishDrawElement before
        // switching to this path.
        miPending = 0;
        int end = std::min(n, s + BLOCK);
        for (int j = s; j < end; ++j) {
            int p = order ? order[j].index : j;
            float sigma = (variable && radii) ? size * radii[p] : size;
            if (!IsCasting(sel, p, sample, sigma, constantColour, alphaFactor, alpha, values, rgba))
                continue;
            ++miCastCount;
            if (msbCrepuscularRay) {
                SetPoint(pos[p], sigma, back);
                if (miPending == BLOCK)
                    DrawPending();
            } else if (flagsValid && mvFlags[size_t(j)]) {
                // Drawn at once, between batches. The points still pending are not affected, as
                // FinishDrawElement sets its own stencil operations.
                DrawInside(pos[p], sigma);
            } else {
                SetPoint(pos[p], sigma, back);
                if (miPending == BLOCK)
                    FinishDrawElement();
            }
        }
        if (msbCrepuscularRay)
            DrawPending();
        else
            FinishDrawElement();
    }
}

void ShadowVolume_cls::SetPoint(const float* pos, float size, bool back)
{
    // No bound is tested here: callers flush as soon as miPending reaches BLOCK, which keeps this
    // index inside the arrays.
    float* v = msVertexArray[miPending];
    // With back set the point moves one size against the light direction: size 0.5 and direction
    // (0, 0, -1) raise it by 0.5 in z.
    for (int i = 0; i < 3; ++i)
        v[i] = back ? pos[i] - size * mLightDirection[i] : pos[i];
    msPSizeArray[miPending] = size;
    ++miPending;
}

void ShadowVolume_cls::DrawPoint(const float* pos, float size)
{
    glBegin(GL_POINTS);
    // The size has to be set before glVertex3fv, which takes the attribute values current at that
    // moment.
    if (miSizeLocation >= 0)
        glVertexAttrib1f(GLuint(miSizeLocation), size);
    glVertex3fv(pos);
    glEnd();
}

void ShadowVolume_cls::DrawInside(const float* pos, float size)
{
    // Counted as in a depth-fail pass: the camera inside a volume sees only its back faces.
    const struct {
        GLenum op;
        bool depth;
        float sign;
    } passes[4] = {{GL_INCR, false, -1}, {GL_INCR, true, 1}, {GL_DECR, false, 1}, {GL_DECR, true, -1}};
    // A pass without depth test counts all fragments, one with it just those that pass. The sum is
    // therefore the depth-failing fragments of the negative size minus those of the positive size.
    // Both increments come first because GL_DECR stops at 0.
    for (const auto& pass : passes) {
        glStencilOp(GL_KEEP, GL_KEEP, pass.op);
        if (pass.depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        DrawPoint(pos, pass.sign * size);
    }
    glEnable(GL_DEPTH_TEST);
}

// Takes one caster at a time without asking IsCasting, so the choice is the caller's. An entry
// outside the flag range counts as unflagged. After the last caster FinishDrawElement has to be
// called, or a partly filled batch stays undrawn.
void ShadowVolume_cls::DrawCylinderPO(const float* pos, float size, int entry, bool back)
{
    ++miCastCount;
    if (msbCrepuscularRay) {
        SetPoint(pos, size, back);
        if (miPending == BLOCK)
            DrawPending();
        return;
    }
    if (entry >= 0 && entry < int(mvFlags.size()) && mvFlags[size_t(entry)]) {
        DrawInside(pos, size);
        return;
    }
    SetPoint(pos, size, back);
    if (miPending == BLOCK)
        FinishDrawElement();
}

void ShadowVolume_cls::DrawPending()
{
    if (miPending == 0)
        return;
    // GL reads these arrays from client memory during the draw call, so the caller must have the
    // vertex and size arrays enabled and no array buffer bound.
    glVertexPointer(3, GL_FLOAT, 0, msVertexArray);
    if (miSizeLocation >= 0)
        glVertexAttribPointer(GLuint(miSizeLocation), 1, GL_FLOAT, GL_FALSE, 0, msPSizeArray);
    glDrawElements(GL_POINTS, miPending, GL_UNSIGNED_INT, mspIndices);
    miPending = 0;
}

namespace {

void Negate(float* sizes, int n)
{
    for (int i = 0; i < n; ++i)
        sizes[i] = -sizes[i];
}

}  // namespace

void ShadowVolume_cls::FinishDrawElement()
{
    if (miPending == 0)
        return;
    ++miFlushCount;
    // Lets callers of DrawCylinderPO end with the same call in both modes.
    if (msbCrepuscularRay) {
        DrawPending();
        return;
    }
    int n = miPending;
    auto draw = [&] {
        glVertexPointer(3, GL_FLOAT, 0, msVertexArray);
        if (miSizeLocation >= 0)
            glVertexAttribPointer(GLuint(miSizeLocation), 1, GL_FLOAT, GL_FALSE, 0, msPSizeArray);
        glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, mspIndices);
    };
    // Two passes count where the depth test succeeds: positive sizes add and negative sizes
    // subtract. Wrapping lets an 8-bit value go from 255 to 0 and back, so an overflow on the way
    // cancels out.
    if (msShadowVolumeType != 0) {
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        draw();
        Negate(msPSizeArray, n);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        draw();
    } else {
        // Applies the four passes of DrawInside to the whole batch, with the same signs,
        // operations and depth states, and so counts depth-failing fragments.
        const GLenum ops[4] = {GL_INCR, GL_INCR, GL_DECR, GL_DECR};
        for (int pass = 0; pass < 4; ++pass) {
            if (pass != 2)
                Negate(msPSizeArray, n);  // the passes see -, +, +, -
            glStencilOp(GL_KEEP, GL_KEEP, ops[pass]);
            if (pass == 0 || pass == 2)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
            draw();
        }
        glEnable(GL_DEPTH_TEST);
    }
    // The sizes may be left negative here, which does no harm because SetPoint overwrites each
    // entry before it is drawn again.
    miPending = 0;
}

// Restores the two matrices and nothing else: afterwards blending is on, lighting is off and no
// program is bound.
void ShadowVolume_cls::PaintShadow()
{
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Maps the unit square onto the viewport, so the rectangle below covers it whole. The stencil
    // test, depth test and blend function stay as the caller set them and decide which pixels
    // change.
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    // Stays black if the colour curve has not been made. Otherwise the curve's constant colour is
    // used, with alpha fixed at 1.
    float c[3] = {0, 0, 0};
    if (mspCColor)
        for (int i = 0; i < 3; ++i)
            c[i] = mspCColor->mCConstantColor.mValues[i];
    glColor4f(c[0], c[1], c[2], 1);
    glRectf(0, 0, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
