// Sphere and object blocks: relative placement inside blocks of 1600, per-particle materials
// from the three material curves, and single placements for the sequential drawer.
#include "DRAW/GLDrawSphere.h"
#include "DRAW/ObjectGlyph.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/Sphere.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <algorithm>

// Stays null until set from outside; MakeDList tests it and then fills its table with list 0,
// which glCallList ignores, so spheres vanish instead of crashing.
Sphere_cls* GLDrawSphere_cls::mspCSphereLink = nullptr;
ObjectGlyph_cls* (*GLDrawSphere_cls::msfnGetObject)(int) = nullptr;

// Fills the 16-entry table that CallSlot indexes by slot. An object supplies its own 16 lists, so
// objectLists must hold at least that many; a sphere puts one list in each entry, so the slot
// makes no difference to its geometry.
void GLDrawSphere_cls::MakeDList(int* table, const int* objectLists, bool textured, int quality)
{
    if (objectLists) {
        std::copy(objectLists, objectLists + 16, table);
        return;
    }
    // Quality is clamped to 0..2 and shifted to a level of 1..3: quality 5 gives level 3, quality
    // -1 gives level 1.
    int level = std::max(0, std::min(quality, 2)) + 1;
    int list = 0;
    if (mspCSphereLink)
        list = textured ? mspCSphereLink->GetDList(level, 3) : mspCSphereLink->GetDListNoTex(level);
    std::fill(table, table + 16, list);
}

// The null test lets the drawing methods pass a null object for spheres; the false result then
// keeps GetSubIndex from touching the object.
bool GLDrawSphere_cls::IsUseSubIndexLua(const ObjectGlyph_cls* object)
{
    return object && object->IsUseSubIndexLua();
}

// Pass the flag that IsUseSubIndexLua returned for the same object: once it is true the object is
// dereferenced without a test. CallSlot uses the result directly as an index, so it has to lie in
// 0..15.
int GLDrawSphere_cls::GetSubIndex(bool use, int particle, const ObjectGlyph_cls* object) const
{
    if (!use)
        return 0;
    const SnapData_cls* snap = mspCSnapShot;
    return object->CallLuaSubIndex(particle, snap ? snap->time : 0.0, snap ? snap->normalizedTime : 0.0);
}

// Draws one list under the inverse data-box scale and leaves the matrix as it found it, up to
// rounding. The block loops depend on that, because each translation starts from the matrix the
// previous particle left.
void GLDrawSphere_cls::CallList(int list, bool wrap)
{
    ++miListCalls;
    if (!wrap) {
        glCallList(GLuint(list));
        return;
    }
    // Elements 0, 5 and 10 are the diagonal of the 4x4 matrix, the x, y and z scales. They must
    // not be zero, since their reciprocals are taken below.
    const float* m = msDataBoxScaleInvMatrix;
    float sx = msbDataBoxScaleInvNecessary ? m[0] : 1, sy = msbDataBoxScaleInvNecessary ? m[5] : 1,
          sz = msbDataBoxScaleInvNecessary ? m[10] : 1;
    glScalef(sx, sy, sz);
    glCallList(GLuint(list));
    // Undoes the scale by its reciprocal instead of a push and pop: with sx = 0.5 the matrix is
    // scaled by 0.5, then by 2.
    glScalef(1 / sx, 1 / sy, 1 / sz);
}

// Draws the list of one slot, which must lie in 0..15. Spheres and identity poses go through
// CallList; a posed object needs its own push and pop, because its pose must not leak into the
// next relative translation.
void GLDrawSphere_cls::CallSlot(const int* table, int slot, bool wrap, const ObjectGlyph_cls* object)
{
    // An object's list holds its geometry; its slot's pose is applied here unless it is the identity.
    if (!object || object->mbIdentity) {
        CallList(table[slot], wrap);
        return;
    }
    glPushMatrix();
    const float* m = msDataBoxScaleInvMatrix;
    if (wrap && msbDataBoxScaleInvNecessary)
        glScalef(m[0], m[5], m[10]);
    // OpenGL multiplies on the right, so vertices meet the pose first and the inverse box scale
    // second. Swapping the two calls would change the result when the box scale is not uniform.
    glMultMatrixd(object->mPoseMatrix[slot]);
    // This path bypasses CallList, so it has to count its own call.
    ++miListCalls;
    glCallList(GLuint(table[slot]));
    glPopMatrix();
}

// Returns true when drawing should stop. Block starts are multiples of 1600, so the callback runs
// on one block in a hundred: 0, 160000, 320000. An empty callback lets the drawing run to its end.
bool GLDrawSphere_cls::Interval(int i)
{
    return i % 160000 == 0 && mfnAbort && mfnAbort(i);
}

// Type 0 multiplies by the factor, type 1 scales by dependBase squared over r squared up to
// alphaMax, type 2 takes the particle's own alpha, and other types keep the curve's. The weight w
// comes after the cap, so it still dims a capped value.
float GLDrawSphere_cls::MaterialAlpha(float a, const float* rgba, float alphaFactor, int alphaType,
                                      float dependBase, float alphaMax, float w, float r)
{
    switch (alphaType) {
    case 0:
        a *= alphaFactor;
        break;
    case 1: {
        float f = dependBase * dependBase;
        // Radius 0 means no division, which is also how the constant-radius caller switches the
        // size dependence off. With a = 0.5, base 2 and r = 4, f is 4 / 16 = 0.25 and the alpha
        // 0.125.
        if (r != 0)
            f /= r * r;
        a = std::min(alphaMax, a * f);
        break;
    }
    case 2:
        a = rgba[3];
        break;
    default:
        break;
    }
    return a * w;
}

// Sets ambient, diffuse and specular from curves[0], [1] and [2] in that order. A null curve
// leaves white, and a null values array evaluates the curves at 0.
void GLDrawSphere_cls::SetMaterialColor_Sphere(ColorCurve_cls* const* curves, const float* values,
                                               const float* rgba, float alphaFactor, int alphaType,
                                               float dependBase, float alphaMax, float w, float r)
{
    const GLenum what[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    for (int k = 0; k < 3; ++k) {
        float c[4] = {1, 1, 1, 1};
        // RGBA is the dependence of a curve in use, as for the main colour curve: a curve that is
        // off gives its constant colour, on every drawing road.
        if (curves[k] && curves[k]->IsUse() && curves[k]->GetDependType() == ColorCurve_cls::DEPEND_RGBA) {
            for (int i = 0; i < 4; ++i)
                c[i] = rgba[i];
        } else if (curves[k]) {
            curves[k]->GetColor4fScaled(c, values ? values[k] : 0.0f);
        }
        // Applies to both colour sources and to the white default, so the alpha type and weight
        // hold even where no curve exists.
        c[3] = MaterialAlpha(c[3], rgba, alphaFactor, alphaType, dependBase, alphaMax, w, r);
        glMaterialfv(GL_FRONT_AND_BACK, what[k], c);
        // The lit programs take the vertex colour as the base of the material and its alpha as
        // the fragment's: white with the diffuse alpha, as the fixed pipeline's lighting gives.
        if (what[k] == GL_DIFFUSE)
            glColor4f(1, 1, 1, c[3]);
    }
}

// Expects the caller to have scaled the matrix by size and set the colour. Within a block each
// particle is reached by a translation from the one before it.
void GLDrawSphere_cls::GLDrawSOAll_ConstRadiusConstColor(int n, bool textured, const float (*pos)[3], float size,
                                                         int quality, const int* lists,
                                                         const ObjectGlyph_cls* object)
{
    miListCalls = 0;
    if (size == 0)
        return;  // the caller scaled by 0: nothing is visible, and no translation may divide by it
    int table[16];
    MakeDList(table, lists, textured, quality);
    bool useSub = IsUseSubIndexLua(object);
    const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
    for (int s = 0; s < n; s += 1600) {
        // Tested before the push, so an abort leaves the matrix stack balanced.
        if (Interval(s))
            break;
        // The last block may be short: n = 3500 gives blocks of 1600, 1600 and 300.
        int c = GetPackNumberForBlock(s, n);
        // Each block starts again from the caller's matrix, so rounding error from the chained
        // translations cannot build up beyond one block.
        glPushMatrix();
        int p = order[s].index;
        // The caller's scale multiplies translations too, hence the division: with size 2, x = 10
        // is passed as 5 and lands at 10.
        glTranslatef(pos[p][0] / size, pos[p][1] / size, pos[p][2] / size);
        CallSlot(table, GetSubIndex(useSub, p, object), true, object);
        for (int k = 1; k < c; ++k) {
            int q = order[s + k].index;
            glTranslatef((pos[q][0] - pos[p][0]) / size, (pos[q][1] - pos[p][1]) / size,
                         (pos[q][2] - pos[p][2]) / size);
            CallSlot(table, GetSubIndex(useSub, q, object), msbDataBoxScaleInvNecessary, object);
            // The next offset is measured from the particle just drawn, so p must follow q.
            p = q;
        }
        glPopMatrix();
    }
}

// Same placement as the constant-colour version, with a material set before each list call. The
// caller must already have scaled by size.
void GLDrawSphere_cls::GLDrawSOAll_ConstRadiusVariableColor(int n, bool textured, const float (*pos)[3],
                                                            float* const* values, SnapColor_cls rgba,
                                                            float size, int quality, float alphaFactor,
                                                            const GLAttribute_cls* attr, const int* lists,
                                                            const ObjectGlyph_cls* object)
{
    miListCalls = 0;
    if (size == 0)
        return;
    int table[16];
    MakeDList(table, lists, textured, quality);
    bool useSub = IsUseSubIndexLua(object);
    // Curves 1 to 3 land in slots 0 to 2, the order SetMaterialColor_Sphere and the values arrays
    // rely on.
    ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
    for (ColorCurve_cls* c : curves)
        if (c)
            c->PreCalcScaleFactor(-1, -1.0);
    const int alphaType = attr->GetAlphaType();
    const float objAlpha = attr->mCAlphaFactorObj.mValue, base = attr->mCAlphaDependBase.mValue,
                maxAlpha = attr->mCAlphaMax.mValue;
    const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
    ObjectGlyph_cls::Material glyph{};
    if (object)
        object->GetGlyphMaterial(glyph);  // once: only its scale changes per particle
    // Objects take the particle's colour with its alpha times w, and the curves and alpha type
    // play no part. Spheres go through the three curves, with 0 for a missing value array.
    auto material = [&](int p, float w) {
        if (object) {
            float c[4];
            rgba.Get4f(static_cast<size_t>(p), c);
            c[3] *= w;
            ObjectGlyph_cls::GLSetMaterial(glyph, c);
        } else {
            float v[3] = {values && values[0] ? values[0][p] : 0, values && values[1] ? values[1][p] : 0,
                          values && values[2] ? values[2][p] : 0};
            float c[4];
            rgba.Get4f(static_cast<size_t>(p), c);
            // The final 0 is the radius, so alpha type 1 uses base squared alone: base 0.5
            // multiplies the alpha by 0.25.
            SetMaterialColor_Sphere(curves, v, c, objAlpha, alphaType, base, maxAlpha, w, 0);
        }
    };
    for (int s = 0; s < n; s += 1600) {
        if (Interval(s))
            break;
        int c = GetPackNumberForBlock(s, n);
        glPushMatrix();
        int p = order[s].index;
        glTranslatef(pos[p][0] / size, pos[p][1] / size, pos[p][2] / size);
        // A weight of 4096 counts as 1: weight 2048 with alphaFactor 0.8 gives w = 0.4. The
        // material must be set before the list is called, since the list draws with the current
        // state.
        material(p, order[s].weight / 4096.0f * alphaFactor);
        CallSlot(table, GetSubIndex(useSub, p, object), true, object);
        for (int k = 1; k < c; ++k) {
            int q = order[s + k].index;
            glTranslatef((pos[q][0] - pos[p][0]) / size, (pos[q][1] - pos[p][1]) / size,
                         (pos[q][2] - pos[p][2]) / size);
            material(q, order[s + k].weight / 4096.0f * alphaFactor);
            CallSlot(table, GetSubIndex(useSub, q, object), msbDataBoxScaleInvNecessary, object);
            p = q;
        }
        glPopMatrix();
    }
}

// Here the radius is part of the chained matrix, so positions are not divided by size beforehand
// and the caller must not scale by it.
void GLDrawSphere_cls::GLDrawSOAll_VariableRadiusConstColor(int n, bool textured, const float (*pos)[3],
                                                            const float* radii, float size, int quality,
                                                            const int* lists, const ObjectGlyph_cls* object)
{
    miListCalls = 0;
    int table[16];
    MakeDList(table, lists, textured, quality);
    bool useSub = IsUseSubIndexLua(object);
    const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
    auto R = [&](int p) { return radii ? size * radii[p] : size; };
    for (int s = 0; s < n; s += 1600) {
        if (Interval(s))
            break;
        int c = GetPackNumberForBlock(s, n);
        glPushMatrix();
        int p = order[s].index;
        glTranslatef(pos[p][0], pos[p][1], pos[p][2]);
        // S follows the scale currently in the matrix, which the relative step needs to convert
        // world offsets.
        float S = R(p);
        glScalef(S, S, S);
        CallSlot(table, GetSubIndex(useSub, p, object), true, object);
        for (int k = 1; k < c; ++k) {
            int q = order[s + k].index;
            float rq = R(q);
            if (S == 0 || rq == 0) {
                // A zero radius has no inverse: this particle is placed absolutely, and so is the next.
                glPopMatrix();
                // The pop returns to the matrix at the block's start, and the new push keeps the
                // pop at the block's end paired.
                glPushMatrix();
                glTranslatef(pos[q][0], pos[q][1], pos[q][2]);
                glScalef(rq, rq, rq);
                S = rq;
            } else {
                // Ratio of the new radius to the previous one; the branch above has ruled out a
                // zero divisor.
                float o = rq / R(p);
                // Column-major, so the offset sits in the last four entries, divided by S because
                // the matrix already scales by it. From radius 2 at x = 0 to radius 3 at x = 6: o
                // = 1.5, offset 6 / 2 = 3, and S becomes 3.
                const float m[16] = {o, 0, 0, 0, 0, o, 0, 0, 0, 0, o, 0, (pos[q][0] - pos[p][0]) / S,
                                     (pos[q][1] - pos[p][1]) / S, (pos[q][2] - pos[p][2]) / S, 1};
                glMultMatrixf(m);
                S *= o;
            }
            CallSlot(table, GetSubIndex(useSub, q, object), msbDataBoxScaleInvNecessary, object);
            p = q;
        }
        glPopMatrix();
    }
}

// Places each particle absolutely under its own push and pop, so there are no blocks and a zero
// radius needs no special case.
void GLDrawSphere_cls::GLDrawSphereVariableRadiusVariableColor(int n, bool textured, const float (*pos)[3],
                                                               const float* radii, float* const* values,
                                                               SnapColor_cls rgba, float size, float quality,
                                                               float alphaFactor, const GLAttribute_cls* attr,
                                                               const int* lists, const ObjectGlyph_cls* object)
{
    miListCalls = 0;
    int table[16];
    // The float quality is truncated before the clamp: 1.9 counts as 1.
    MakeDList(table, lists, textured, int(quality));
    bool useSub = IsUseSubIndexLua(object);
    ColorCurve_cls* curves[3] = {attr->GetColorCurve(1), attr->GetColorCurve(2), attr->GetColorCurve(3)};
    for (ColorCurve_cls* c : curves)
        if (c)
            c->PreCalcScaleFactor(-1, -1.0);
    const int alphaType = attr->GetAlphaType();
    const float objAlpha = attr->mCAlphaFactorObj.mValue, base = attr->mCAlphaDependBase.mValue,
                maxAlpha = attr->mCAlphaMax.mValue;
    const ArrayAndIndex_cls* order = mspIndexAndZ->Entries();
    ObjectGlyph_cls::Material glyph{};
    if (object)
        object->GetGlyphMaterial(glyph);  // once: only its scale changes per particle
    // Up to 2000000 particles the callback runs each 100000; above that the step grows to keep
    // about 20 calls, such as 150000 for n = 3000000.
    const int interval = n > 2000000 ? n / 20 : 100000;
    for (int i = 0; i < n; ++i) {
        if (i % interval == 0 && mfnAbort && mfnAbort(i))
            break;
        int p = order[i].index;
        float r = radii ? size * radii[p] : size;
        float w = order[i].weight / 4096.0f * alphaFactor;
        if (object) {
            float c[4];
            rgba.Get4f(static_cast<size_t>(p), c);
            c[3] *= w;
            ObjectGlyph_cls::GLSetMaterial(glyph, c);
        } else {
            float v[3] = {values && values[0] ? values[0][p] : 0, values && values[1] ? values[1][p] : 0,
                          values && values[2] ? values[2][p] : 0};
            float c[4];
            rgba.Get4f(static_cast<size_t>(p), c);
            // Unlike the constant-radius version this passes the real radius, so alpha type 1
            // makes larger spheres fainter.
            SetMaterialColor_Sphere(curves, v, c, objAlpha, alphaType, base, maxAlpha, w, r);
        }
        glPushMatrix();
        glTranslatef(pos[p][0], pos[p][1], pos[p][2]);
        glScalef(r, r, r);
        CallSlot(table, GetSubIndex(useSub, p, object), msbDataBoxScaleInvNecessary, object);
        glPopMatrix();
    }
}

// Needs a non-null object and a slot in 0..15. It leaves miListCalls running, so single placements
// add up until a block method resets it.
void GLDrawSphere_cls::DrawObjectSlot(const float* pos, float size, const ObjectGlyph_cls* object, int slot)
{
    glPushMatrix();
    glTranslatef(pos[0], pos[1], pos[2]);
    glScalef(size, size, size);
    CallSlot(object->mDList, slot, msbDataBoxScaleInvNecessary, object);
    glPopMatrix();
}

// Draws a list without a slot or pose. The material is whatever the caller has set, and the count
// in miListCalls keeps adding up here too.
void GLDrawSphere_cls::DrawDList(const float* pos, float size, int list)
{
    glPushMatrix();
    glTranslatef(pos[0], pos[1], pos[2]);
    glScalef(size, size, size);
    CallList(list, msbDataBoxScaleInvNecessary);
    glPopMatrix();
}
