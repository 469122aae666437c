// Drawing the stick list in the views: lines or open 12-sided tubes in back-to-front order, and
// the stencil shadow volumes of the tubes (a closed tube with triangle adjacency). Called by the
// Stick filter from the views' particle copy loop.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/MyVector.h"
#include "BASE/RandomTable.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/ShadowVolume.h"
#include "DRAW/ZSort.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovObjectSticks.h"
#include "SCENE/SceneObjTexture.h"
#include "VIEW/PositionAndDirection.h"
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cmath>
#include <numeric>

// Writes two unit vectors that, with the stick's axis, form a right-angled frame: up is
// perpendicular to the axis, and side is axis x up. The callers combine them with ringCos and
// ringSin to place ring points around either end. up and side are written only on success, so a
// caller must skip the stick when this returns false.
bool PovObjectSticks_cls::GetTubeFrame(const float* s, const float* e, float* up, float* side)
{
    float axis[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // The negated comparison also catches a NaN length, so coincident or non-finite ends leave
    // before the division below.
    if (!(len > 0.f) || !std::isfinite(len))
        return false;
    for (float& a : axis) a /= len;
    // Up is Z made orthogonal to the axis; a stick along Z takes X instead.
    const float candidates[2][3] = {{0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}};
    for (const auto& cand : candidates) {
        const float d = cand[0] * axis[0] + cand[1] * axis[1] + cand[2] * axis[2];
        float u[3] = {cand[0] - d * axis[0], cand[1] - d * axis[1], cand[2] - d * axis[2]};
        const float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // Here ul is the sine of the angle between the axis and the candidate, so a tiny value
        // means nearly parallel and a useless direction. For axis (0,0,1), Z leaves u = 0 and is
        // skipped; X gives up = (1,0,0) and side = (0,1,0).
        if (ul < 1e-3f) continue;
        for (int k = 0; k < 3; ++k) up[k] = u[k] / ul;
        side[0] = axis[1] * up[2] - axis[2] * up[1];
        side[1] = axis[2] * up[0] - axis[0] * up[2];
        side[2] = axis[0] * up[1] - axis[1] * up[0];
        return true;
    }
    return false;
}

// A stick is kept when its opacity reaches the table value at pass + stick: opacity 0.3 passes
// against 0.2 but not against 0.5. Since only the sum selects the entry, stick 5 in pass 2 and
// stick 4 in pass 3 read the same value.
bool PovObjectSticks_cls::CastsShadowInPass(float alpha, float factor, int pass, int stick)
{
    // The same table every run, so a still picture keeps its shadows from one paint to the next.
    static const RandomTable_cls table;
    return !(alpha * factor < table.GetValue(pass + stick));
}

// Gives the second end of stick i, moved by the shift of its image code; the first end is never
// shifted. False means the stick must be skipped, and e is then not written.
bool PovObjectSticks_cls::EndPoint(SnapData_cls* snap, int i, int imageMask, float* e) const
{
    const int c = stickImage[i];
    // The code indexes imageShift, so it must lie in 0..7 before use.
    if (c < 0 || c > 7) return false;
    // Every bit of the code must be enabled in the mask: code 5 passes with mask 7 but not with
    // mask 4. Code 0, a stick without a shift, ignores the mask.
    if (c != 0 && (imageMask & c) != c) return false;
    const float* p = snap->position[stickSecond[i]];
    for (int k = 0; k < 3; ++k) e[k] = p[k] + imageShift[c][k];
    return true;
}

void PovObjectSticks_cls::GLDraw(bool resort, SnapData_cls* snap, const ArrayAndIndex_cls* order, int orderCount,
                                 int stickType, float alpha, float radius, int lineWidth, int imageMask, int pass,
                                 const PositionAndDirection_cls& camera, const std::vector<ColorCurve_cls*>& curves,
                                 SceneObjTexture_cls* material, bool shadowPass)
{
    // Stick ends index the position and weight arrays without further range checks, so an
    // unvalidated list must stop here. CalcFromArrays clears listValid, which means new sticks are
    // not drawn until it is set again.
    if (!snap || !snap->position || !listValid || stickFirst.empty())
        return;
    // The weights of the current draw order: sticks fade with their particles, and sticks of
    // particles that are filtered out are neither drawn nor shadowed.
    if (resort || particleWeight.size() != static_cast<size_t>(snap->particleNum))
        BuildWeights(snap->particleNum, order, orderCount);
    if (shadowPass) {
        GLDrawAdj(snap, stickType == 0 ? -1.f : radius, alpha, imageMask, pass, material);
        return;
    }
    // With value 3 the sticks are left out of the visible pass, while the shadow pass above has
    // already been served.
    if (material && material->mCCastShadow.mValue == 3)
        return;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    GLDrawSort(resort, snap, stickType, alpha, radius, lineWidth, imageMask, camera, curves, material);
}

void PovObjectSticks_cls::GLDrawSort(bool resort, SnapData_cls* snap, int stickType, float alpha, float radius,
                                     int lineWidth, int imageMask, const PositionAndDirection_cls& camera,
                                     const std::vector<ColorCurve_cls*>& curves, SceneObjTexture_cls* material)
{
    const int n = GetCount();
    bool rebuild = sortOrder.size() != static_cast<size_t>(n);
    // A new snapshot or a new calculation makes the stored order meaningless, so it restarts from
    // list order. The snapshot branch records the calculation stamp too; otherwise the next paint
    // would rebuild once more.
    if (!hasDrawnSnapStamp || snap->timeStamp != drawnSnapStamp) {
        drawnSnapStamp = snap->timeStamp;
        hasDrawnSnapStamp = true;
        sortedCalcStamp = calcStamp;
        rebuild = true;
    } else if (calcStamp != sortedCalcStamp) {
        sortedCalcStamp = calcStamp;
        rebuild = true;
    }
    if (rebuild) {
        sortOrder.resize(static_cast<size_t>(n));
        std::iota(sortOrder.begin(), sortOrder.end(), 0);
    }
    // Otherwise the last order is reused, so a turned camera takes effect only when the caller
    // passes resort.
    if (resort || rebuild) {
        // Farthest first along the view direction, by the midpoints of the sticks.
        const double* v = camera.mCDirection.mView;
        std::vector<float> key(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float* a = snap->position[stickFirst[i]];
            const float* b = snap->position[stickSecond[i]];
            // The sign is flipped so that an ascending sort puts the farthest first: depths 10 and
            // 2 become keys -10 and -2.
            key[i] = -static_cast<float>(0.5 * ((a[0] + b[0]) * v[0] + (a[1] + b[1]) * v[1] + (a[2] + b[2]) * v[2]));
        }
        // Stability keeps sticks of equal depth in their previous order, so blended sticks do not
        // swap between paints.
        std::stable_sort(sortOrder.begin(), sortOrder.end(), [&](int l, int r) { return key[l] < key[r]; });
    }
    // Rows are ambient, diffuse and specular. A curve at the same index replaces the default; row
    // 1 also colours the lines.
    float colour[3][4] = {{0.2f, 0.16f, 0.04f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.7f, 0.7f, 0.7f, 1}};
    for (int k = 0; k < 3 && k < static_cast<int>(curves.size()); ++k)
        if (curves[k]) curves[k]->GetColor4fNormal(colour[k], 0.f);
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;

    if (stickType == 0) {
        glDisable(GL_LIGHTING);
        const int dissolve = material ? static_cast<int>(material->mCUseDissolveLine.mValue) : 0;
        if (shaders) {
            if (dissolve != 0)
                shaders->BeginBasicLineShader(true, dissolve);
            else
                shaders->EndShader(0);
        }
        GLfloat oldWidth = 1;
        glGetFloatv(GL_LINE_WIDTH, &oldWidth);
        // OpenGL rejects a width of zero or less, hence the lower limit of 1.
        glLineWidth(static_cast<float>(std::max(1, lineWidth)));
        glBegin(GL_LINES);
        float last = -1;
        for (int i : sortOrder) {
            const float ws = particleWeight[stickFirst[i]], we = particleWeight[stickSecond[i]];
            if (ws == 0.f || we == 0.f) continue;
            float e[3];
            if (!EndPoint(snap, i, imageMask, e)) continue;
            // Both particle weights and the stick factor multiply: weights 0.5 and 1 with factor
            // 0.8 give 0.4, and alpha 0.5 makes the final opacity 0.2.
            const float u = ws * stickFactor[i] * we;
            if (u != last) {
                glColor4f(colour[1][0], colour[1][1], colour[1][2], alpha * u);
                last = u;
            }
            glVertex3fv(snap->position[stickFirst[i]]);
            glVertex3fv(e);
        }
        glEnd();
        glLineWidth(oldWidth);
        if (shaders && dissolve != 0) shaders->EndShader(0);
        return;
    }

    glEnable(GL_LIGHTING);
    float last = -1;
    for (int i : sortOrder) {
        const float ws = particleWeight[stickFirst[i]], we = particleWeight[stickSecond[i]];
        if (ws == 0.f || we == 0.f) continue;
        float e[3];
        if (!EndPoint(snap, i, imageMask, e)) continue;
        const float u = we * ws * stickFactor[i];
        // Material state is sent only when the fade changes. It is set before the opacity test
        // below, so last matches what OpenGL holds even if this stick is then skipped.
        if (u != last) {
            float m[3][4];
            for (int k = 0; k < 3; ++k) {
                std::copy(colour[k], colour[k] + 3, m[k]);
                m[k][3] = alpha * u;
            }
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m[0]);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m[1]);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m[2]);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.f);
            glColor4f(colour[1][0], colour[1][1], colour[1][2], alpha * u);
            last = u;
        }
        if (alpha * u < 0.01f) continue;
        const float* s = snap->position[stickFirst[i]];
        float up[3], side[3];
        if (!GetTubeFrame(s, e, up, side)) continue;
        // One open strip: a translucent tube is blended once.
        glBegin(GL_QUAD_STRIP);
        // Thirteen steps close the twelve sides, the last ring point meeting the first. Both ends
        // share the radial normal because the radius is constant.
        for (int k = 0; k < 13; ++k) {
            const float nk[3] = {ringCos[k] * up[0] + ringSin[k] * side[0], ringCos[k] * up[1] + ringSin[k] * side[1],
                                 ringCos[k] * up[2] + ringSin[k] * side[2]};
            glNormal3fv(nk);
            glVertex3f(s[0] + radius * nk[0], s[1] + radius * nk[1], s[2] + radius * nk[2]);
            glNormal3fv(nk);
            glVertex3f(e[0] + radius * nk[0], e[1] + radius * nk[1], e[2] + radius * nk[2]);
        }
        glEnd();
    }
}

// Prepares the vertex array and shader, then draws the same volumes two or four times with
// different stencil operations. On return face culling is off and the last stencil operation stays
// set; the attribute push restores only client array state.
void PovObjectSticks_cls::GLDrawAdj(SnapData_cls* snap, float radius, float alpha, int imageMask, int pass,
                                    SceneObjTexture_cls* material)
{
    // Lines cast no shadow (radius < 0 marks them).
    if (!material || material->mCCastShadow.mValue == 0 || radius < 0.f || stickFirst.empty())
        return;
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    if (!shaders)
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // An array left enabled would be read by glDrawElements through whatever pointer it last had.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer is set once, and GLDrawAdjMain refills shadowVertices before each draw. This
    // works only while no buffer is bound to GL_ARRAY_BUFFER, which would turn the address into an
    // offset.
    glVertexPointer(3, GL_FLOAT, 0, shadowVertices);
    shaders->BeginShadowVolumeTriangleMeshOpt();
    glDisable(GL_CULL_FACE);
    const float length = material->mCShadowLength.mValue;
    // In a transparent ensemble each pass keeps a random share of the sticks, as large as their
    // opacity, so that the summed shadow of a translucent stick is as light as the stick.
    TimeCtrl_cls* clock = GLDrawBillboard_cls::mspCTimeCtrlLink;
    // A pass of -1 switches the random selection off.
    const int ensemblePass = clock && clock->IsUseEnsemble() && clock->mbTimeUseTransparentShadowEnsemble ? pass : -1;
    // Increments come before decrements because GL_DECR stops at zero, which would lose counts if
    // it ran first.
    if (ShadowVolume_cls::msShadowVolumeType != 0) {
        shaders->SetShaderParamShadowVolumeTriangleMeshOpt(length, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
        shaders->SetShaderParamShadowVolumeTriangleMeshOpt(length, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
    } else {
        // Four passes count the fragments hidden behind the scene using only the depth-pass
        // operation: all fragments are counted with the depth test off, and the visible ones are
        // taken away with it on. For setting 1, two fragments with one hidden give +2 - 1 = 1.
        // Setting 0 is counted with the opposite sign.
        shaders->SetShaderParamShadowVolumeTriangleMeshOpt(length, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glDisable(GL_DEPTH_TEST);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
        shaders->SetShaderParamShadowVolumeTriangleMeshOpt(length, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_DEPTH_TEST);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        glDisable(GL_DEPTH_TEST);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
        shaders->SetShaderParamShadowVolumeTriangleMeshOpt(length, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        glEnable(GL_DEPTH_TEST);
        GLDrawAdjMain(snap, radius, alpha, imageMask, ensemblePass);
    }
    shaders->EndShader(0);
    glPopClientAttrib();
}

// Each call must emit the same sticks with the same geometry, or the stencil counts would not
// cancel. Selection therefore depends on the list index i, not on sortOrder, and stays unchanged
// when the camera turns.
void PovObjectSticks_cls::GLDrawAdjMain(SnapData_cls* snap, float radius, float alpha, int imageMask,
                                        int ensemblePass)
{
    const unsigned* indices = GetShadowIndices();
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        // Sticks of particles that are not drawn cast no shadow either.
        if (particleWeight[stickFirst[i]] == 0.f || particleWeight[stickSecond[i]] == 0.f) continue;
        if (ensemblePass >= 0 && !CastsShadowInPass(alpha, stickFactor[i], ensemblePass, i)) continue;
        float e[3];
        if (!EndPoint(snap, i, imageMask, e)) continue;
        const float* s = snap->position[stickFirst[i]];
        float up[3], side[3];
        if (!GetTubeFrame(s, e, up, side)) continue;
        // Vertices 0..12 form the ring at the start and 13..25 the ring at the end; 26 and 27 are
        // the centres for the caps.
        for (int k = 0; k < 13; ++k) {
            for (int j = 0; j < 3; ++j) {
                const float nk = ringCos[k] * up[j] + ringSin[k] * side[j];
                shadowVertices[k][j] = s[j] + radius * nk;
                shadowVertices[13 + k][j] = e[j] + radius * nk;
            }
        }
        for (int j = 0; j < 3; ++j) {
            shadowVertices[26][j] = s[j];
            shadowVertices[27][j] = e[j];
        }
        // With adjacency a triangle takes six indices, so 288 make 48 triangles: as many as 24 for
        // the sides and 12 for each cap.
        glDrawElements(GL_TRIANGLES_ADJACENCY, 288, GL_UNSIGNED_INT, indices);
    }
}
