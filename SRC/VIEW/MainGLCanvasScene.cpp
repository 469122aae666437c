// The particles in a view's picture: the frame's time from the scene clock, the drawn snapshot
// of the active data sequence prepared for it, and the scene passes that draw it (the copies of
// the CopyBox filter, the shadow stencil stages and the per-light diffuse pass). Called by the
// paint of MainGLCanvasPaint.cpp and the off-screen passes.
#include "VIEW/MainGLCanvas.h"
#include "BASE/UpdateBits.h"
#include "SCENE/CameraPath.h"
#include "SCENE/AnchorPath.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/StereoGram.h"
#include "DRAW/ShadowVolume.h"
#include "VIEW/FBO.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PeriodicBoundary.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "DRAW/GLDrawBillboard.h"
#include "LUA/LuaReadSnapData.h"
#include "DRAW/Glyphs.h"
#include "DRAW/Grid.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>

PDataSequence_cls* MainGLCanvas_cls::GetActiveSequence()
{
    PDataSeqCtrl_cls* ctrl = Parameters_cls::GetPCPDataSeqCtrl();
    PDataSequence_cls* seq = ctrl ? ctrl->GetPCActiveFileSequence() : nullptr;
    return seq && seq->GetSeqLength() > 0 ? seq : nullptr;
}

void MainGLCanvas_cls::SetCurrentTimeParameter()
{
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    if (!clock) {
        miFrameNow = miStepNow = miRemappedIndex = 0;
        mdNormalisedTime = mdFraction = mdSceneTime = 0;
        return;
    }
    miFrameNow = clock->miFrame;
    miStepNow = clock->miInterpStep;
    mdNormalisedTime = clock->GetDoubleIndex(-1, 0, 0);
    miRemappedIndex = clock->GetRemappedIndex(-1, -1);
    TakeSceneTime();
    GLDrawData_cls::msCurrentIndex = miRemappedIndex;
    GLDrawData_cls::msCurrentDoubleIndex = mdNormalisedTime;
}

void MainGLCanvas_cls::TakeSceneTime()
{
    double base = 0;
    mdFraction = 0;
    PDataSequence_cls* seq = GetActiveSequence();
    if (mspCTimeCtrlLink && seq)
        seq->GetTimeInfo(base, mdFraction, miRemappedIndex, mspCTimeCtrlLink->GetRemappedInterpStepDouble(-1, -1, -1));
    mdSceneTime = base + mdFraction;
}

void MainGLCanvas_cls::RetakeSceneTime()
{
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mspCTimeCtrlLink || !seq)
        return;
    double base = 0, offset = 0;
    seq->GetTimeInfo(base, offset, miRemappedIndex, mspCTimeCtrlLink->GetRemappedInterpStepDouble(-1, -1, -1));
    // A following snapshot whose header is still unread gives no offset yet.
    if (offset != 0 && seq->GetTime(miRemappedIndex + 1) == -9999)
        offset = 0;
    mdSceneTime = base + offset;
}

void MainGLCanvas_cls::GLDrawPrepareParticleSnap()
{
    mbParticlesReady = false;
    mbWaitsForData = false;
    // The next frame's preparation may start below: its scripts find the next step's poses.
    UpdateSceneObjects();
    PublishSubThreadLinks();
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mCShowData.mValue || !seq || !seq->GetPCGLDrawData())
        return;
    // The frame's reader or interpolation is started and not waited for: a paint never blocks
    // on I/O; the main window's idle loop repaints the view once the frame is ready.
    const bool interpolate = mdFraction != 0.0;
    if (!seq->IsTheIndexReady(miRemappedIndex, mdFraction, interpolate)) {
        seq->PrepareIndex(miRemappedIndex, mdFraction, interpolate, false);
        // Starting the read has read the snapshot's header: its time is known only now, for the
        // status line, the filters' scripts and the depth range of this very paint.
        RetakeSceneTime();
        if (!seq->IsTheIndexReady(miRemappedIndex, mdFraction, interpolate)) {
            mbWaitsForData = true;
            return;
        }
    }
    PDataSnap_cls* snap = seq->GetSnap(miRemappedIndex);
    if (!snap || !snap->Block)
        return;
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    // Prepared before the camera is updated ("Particle First"), the drawer checks its prepared
    // depth order and starts the next frame's preparation when the paint gives it the cameras.
    drawer->GLDrawPrepareParticleSnap(snap->Block, seq->GetPPCGLAttribute(), mdFraction, mdNormalisedTime, miFrameNow,
                                      mspCTimeCtrlLink, msPrefUpdateOrderType == 0);
    mbParticlesReady = true;
    InformationGUI_cls::UpdateFromDraw(GLDrawData_cls::mspCSnapShot, snap->Block);  // the information panel
}

void MainGLCanvas_cls::RunAnalytics()
{
    // The first valid Analytics filter reads the drawn snapshot once per paint, after the
    // frame's poses are published: a script that reads the camera sees the one being drawn.
    if (!mbParticlesReady)
        return;
    if (FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2))
        if (auto* analytics = static_cast<FilterAnalytics_cls*>(world->GetPCAnalytics()))
            analytics->Analysis(GLDrawData_cls::mspCSnapShot);
}

void MainGLCanvas_cls::MakeLocusTrails()
{
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1);
    PDataSequence_cls* seq = GetActiveSequence();
    if (!objects || !seq)
        return;
    bool any = false;
    for (int i = 0; i < objects->GetCount() && !any; ++i)
        any = objects->GetPCLocus(i) != nullptr;
    if (!any)
        return;
    // A trail ends at the drawn time: the picture depends on the position.
    NoteFrameDependentUse();
    PDataSnap_cls* snap = seq->GetSnap(miRemappedIndex);
    if (!snap || !snap->Block || !snap->LoadingFinished.load(std::memory_order_acquire) ||
        snap->LoadingFailed.load(std::memory_order_acquire))
        return;
    // The head of a trail needs the step's rates: until they are there it ends at the snapshot.
    const bool interpolated = mdFraction == 0.0 || seq->IsTheIndexReady(miRemappedIndex, mdFraction, true);
    const float offset = interpolated ? static_cast<float>(mdFraction) : 0.0f;
    for (int i = 0; i < objects->GetCount(); ++i) {
        auto* locus = static_cast<FilterLocus_cls*>(objects->GetPCLocus(i));
        if (!locus)
            continue;
        locus->MakeLocusStructure(snap->Block, offset, mdNormalisedTime);
        if (!locus->GetStrWarning().empty())
            mStrMessage += locus->GetStrWarning() + "\n";
    }
}

int GDrawingStage = 0;

LightDataBox_cls MainGLCanvas_cls::GetLightDataBox() const
{
    LightDataBox_cls out;
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    auto* box = static_cast<FilterDataBoxData_cls*>(world ? world->GetPCDataBox() : nullptr);
    if (!box)
        return out;
    box->UpdateCurrentObj(-1.0);
    out.box = box;
    out.influence = static_cast<int>(box->mCDataBoxInfluence.mValue);
    out.anchor = box->mpCAnchor;
    const PositionAndDirection_cls& pose = box->currentPose;
    pose.GetGLMatrix(out.matrix);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.matrix[4 * c + r] *= pose.mCPosition.mScale[c];
    out.hasMatrix = true;
    return out;
}

int MainGLCanvas_cls::GetShadowLightCount() const
{
    if (ShadowVolume_cls::msCShadowType.mValue == 0)
        return 0;
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    return lights ? lights->GetNumberLightWithShadow() : 0;
}

void MainGLCanvas_cls::SetShadowLightInfo(int light, int ensemble)
{
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    PDataSequence_cls* seq = GetActiveSequence();
    GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr;
    if (!lights || !drawer)
        return;
    // The set gives the direction towards the light; the shadow volumes run along the light.
    float towards[4], angles[2];
    lights->GetLightInfo(mdNormalisedTime, towards, angles, light, ensemble, true);
    const float along[3] = {-towards[0], -towards[1], -towards[2]};
    drawer->SetLightSourceInfo(light, along, angles[0], angles[1]);
}

void MainGLCanvas_cls::DrawDataMain(int part, int shadowLights, int ensemble)
{
    if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance)
        SetShadowLightInfo(lights->GetFirstShadowedLight(), ensemble);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    DrawObjectAndData(part, ensemble);
    if (shadowLights <= 0)
        return;
    DrawShadowStages(part, ensemble, shadowLights, -1);
}

void MainGLCanvas_cls::DrawShadowStages(int part, int ensemble, int lightCount, int light)
{
    const unsigned type = ShadowVolume_cls::msCShadowType.mValue;
    if (type == 3) {
        // Light shafts: the volumes themselves, translucent, without stencil work.
        ShadowVolume_cls::msbCrepuscularRay = true;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glColor4f(1, 0, 0, 0.5f);
        glPushMatrix();
        DrawDataCopyLoop(part, ensemble, light < 0 ? lightCount : 0, true);
        glPopMatrix();
        DrawRealObjectCopyLoopShadow(light < 0 ? 0 : light, ensemble);
        glPopAttrib();
        ShadowVolume_cls::msbCrepuscularRay = false;
        return;
    }
    ShadowVolume_cls::msbCrepuscularRay = false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (light >= 0)
        glDisable(GL_FOG);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(255);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 255);
    const GLboolean colour = type == 2 ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    glDisable(GL_BLEND);
    // Stage 1: the volumes count into the stencil; the drawer's shadow pass draws them.
    GDrawingStage = 1;
    glPushMatrix();
    DrawDataCopyLoop(part, ensemble, light < 0 ? lightCount : 0, true);
    glPopMatrix();
    DrawRealObjectCopyLoopShadow(light < 0 ? 0 : light, ensemble);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(light < 0 ? GL_TRUE : GL_FALSE);
    glStencilMask(0);
    glStencilFunc(GL_LESS, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Stage 2: only the pixels inside a volume.
    GDrawingStage = 2;
    if (type == 4) {
        glColor4f(0, 1, 0, 1);
        ShadowVolume_cls::PaintShadow();
    } else if (light < 0) {
        DrawGridFilters();
        // Inside the shadows the casting lights give only their ambient part.
        if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
            const LightDataBox_cls box = GetLightDataBox();
            lights->SetBasicLight(mdNormalisedTime, ensemble, 1, &box);
        }
        glEnable(GL_LIGHTING);
        DrawObjectAndData(part, ensemble);
    } else {
        // The shadowed pixels are drawn again unlit by this light.
        if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance)
            lights->GLDisableAllLight();
        else
            for (int i = 0; i < 7; ++i)
                glDisable(GL_LIGHT0 + i);
        glColor4f(0, 0, 0, 1);
        DrawGridFilters();
        DrawObjectAndData(part, ensemble);
    }
    glPopAttrib();
    GDrawingStage = 0;
}

void MainGLCanvas_cls::DrawDataLitDiffuse(int part, int ensemble, int light, bool dark)
{
    if (!mCShowData.mValue)
        return;
    // Only light i lights this pass; dark, the same pass with light i giving nothing, so that
    // what no light lights can be taken off again.
    if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
        SetShadowLightInfo(light, ensemble);
        const LightDataBox_cls box = GetLightDataBox();
        lights->GLSetSingleDiffuse(light, mdNormalisedTime, ensemble, &box);
        if (dark)
            lights->GLDisableAllLight();
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    DrawObjectAndData(part, ensemble);
    if (ShadowVolume_cls::msCShadowType.mValue == 3) {
        DrawShadowStages(part, ensemble, GetShadowLightCount(), -1);
        return;
    }
    DrawShadowStages(part, ensemble, 0, light);
}

bool MainGLCanvas_cls::IsDrawingAborted()
{
    return GLDrawData_cls::msfnDrawProgress && GLDrawData_cls::msfnDrawProgress(-1, 0);
}

bool MainGLCanvas_cls::DrawingProgressPoint(int index, int count)
{
    // A draw call returns long before its points are drawn: the work queued so far is set going,
    // so that the drawing's clock and the abort button are read while it runs, not all at once
    // when the picture is swapped after the loops have ended.
    glFlush();
    if (GLDrawData_cls::msfnDrawProgress && GLDrawData_cls::msfnDrawProgress(index, count))
        return true;
    return IsDrawingAborted();
}

void MainGLCanvas_cls::DrawObjectAndData(int part, int ensemble)
{
    if (IsDrawingAborted())
        return;
    // Objects and sticks take the lights of the light set, as the particles do, whatever the
    // shadow setting; a single light's pass lights with that one light in the programs' first
    // slot.
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    const int lightCount =
        ShaderCtrl_cls::msbSingleLightingMode || !lights ? 1 : std::max(1, lights->GetLightNumber());
    // Opaque scene objects, the particles and their copies, then the translucent scene objects.
    glPushMatrix();
    DrawRealObjectCopyLoop(lightCount, 0);
    glPopMatrix();
    glPushMatrix();
    DrawDataCopyLoop(part, ensemble, lightCount, false);
    glPopMatrix();
    glPushMatrix();
    DrawRealObjectCopyLoop(lightCount, 1);
    glPopMatrix();
}

void MainGLCanvas_cls::DrawRealObjectCopyLoop(int lightCount, int pass)
{
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1);
    if (!objects || objects->GetCount() == 0)
        return;
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    FilterData_cls* dataBox = world ? world->GetPCDataBox() : nullptr;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    const float offset = static_cast<float>(mdFraction);
    FilterCopy_cls* copy = world ? world->GetPCCopy() : nullptr;
    if (!copy) {
        objects->GLDrawRealObject(dataBox, miRemappedIndex, mdNormalisedTime, offset, lightCount, false, pass,
                                  mCCamera);
    } else {
        copy->ZSortBegin(mCCamera.mCPosition.mPos, mCCamera.mCDirection.mView, mdSceneTime);
        for (int k = 0; k < copy->GetNumber(); ++k) {
            if (!copy->GetBValidity(k, mdSceneTime, true, 1))
                continue;
            glPushMatrix();
            copy->GLTranslate(k, mdSceneTime);
            objects->GLDrawRealObject(dataBox, miRemappedIndex, mdNormalisedTime, offset, lightCount,
                                      copy->IsCopyInstance(k, true), pass, mCCamera);
            glPopMatrix();
        }
        copy->ZSortEnd();
    }
    glPopAttrib();
}

void MainGLCanvas_cls::DrawRealObjectCopyLoopShadow(int light, int ensemble)
{
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1);
    if (!objects || objects->GetCount() == 0)
        return;
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    FilterData_cls* dataBox = world ? world->GetPCDataBox() : nullptr;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    if (FilterCopy_cls* copy = world ? world->GetPCCopy() : nullptr) {
        copy->ZSortBegin(mCCamera.mCPosition.mPos, mCCamera.mCDirection.mView, mdSceneTime);
        for (int k = 0; k < copy->GetNumber(); ++k) {
            if (!copy->GetBValidity(k, mdSceneTime, true, 1))
                continue;
            glPushMatrix();
            copy->GLTranslate(k, mdSceneTime);
            objects->GLDrawShadow(dataBox, mdNormalisedTime, light, ensemble, true, mCCamera);
            glPopMatrix();
        }
        copy->ZSortEnd();
    }
    objects->GLDrawShadow(dataBox, mdNormalisedTime, light, ensemble, false, mCCamera);
    glPopMatrix();
    glPopAttrib();
}

void MainGLCanvas_cls::DrawGridFilters()
{
    if (FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1))
        objects->GLDrawRealGrid(mdNormalisedTime, mCCamera, &mCTagCtrl.mvCTags);
}

void MainGLCanvas_cls::DrawDataCopyLoop(int part, int ensemble, int lightCount, bool shadowStage)
{
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mCShowData.mValue || !mbParticlesReady || !seq || !seq->GetPCGLDrawData())
        return;
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    // The programs light with every light in use, or, in a single light's pass, with the one
    // light placed in the first slot.
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    drawer->SetLightNumber(ShaderCtrl_cls::msbSingleLightingMode || !lights ? 1 : std::max(1, lights->GetLightNumber()));
    GLAttribute_cls** attrs = seq->GetPPCGLAttribute();
    for (int t = 0; t < 4; ++t)
        if (attrs[t])
            attrs[t]->SetGLCanvasInfo(IsOrthographic() ? 1 : 0, static_cast<float>(mCPerspective.mViewAngle), mWidth,
                                      mHeight);
    // The shadow stage draws the particles' shadow volumes through the drawer's shadow pass.
    auto draw = [&](bool repeat) {
        if (shadowStage)
            drawer->GLDrawShadowPass(part, ensemble, repeat, attrs);
        else
            drawer->GLDraw(part, ensemble, repeat, attrs);
    };
    miDrawnCopies = 0;
    const int passes = mspCTimeCtrlLink ? std::max(1, mspCTimeCtrlLink->GetEnsembleSampleNum()) : 1;
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    FilterCopy_cls* copy = world ? world->GetPCCopy() : nullptr;
    FilterCtrl_cls* objects = FilterCtrl_cls::GetPCCtrl(1);
    const std::vector<FilterBase_cls*> sticks = objects ? objects->GetVpCSticks() : std::vector<FilterBase_cls*>();
    // The BoxCulling list depends on the matrices: rebuilt for every copy drawn.
    FilterCtrl_cls* filtering = FilterCtrl_cls::GetPCCtrl(0);
    auto* culling = filtering ? static_cast<FilterBoxCulling_cls*>(filtering->GetPCBoxCulling()) : nullptr;
    // The data box places the particles (and their copies) in the world, posed at this frame.
    glPushMatrix();
    if (FilterData_cls* box = world ? world->GetPCDataBox() : nullptr) {
        box->UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
        box->GLSetMatrix();
    }
    if (copy) {
        // Copies back to front; a copy hidden by the script or outside the view is skipped.
        copy->ZSortBegin(mCCamera.mCPosition.mPos, mCCamera.mCDirection.mView, mdSceneTime);
        const int copies = copy->GetNumber();
        if (copies == 0 && copy->GetRequestedNumber() > FilterCopy_cls::kMaxCopies && !shadowStage)
            mStrMessage += wxString::Format("%s asks for %lld copies; at most %d are drawn, so none is.\n",
                                            copy->mpCData->GetName(), copy->GetRequestedNumber(),
                                            FilterCopy_cls::kMaxCopies);
        else if (copies == 0 && !shadowStage)
            mStrMessage += wxString::Format("%s: the copy range is empty (Max is not above Min); nothing is drawn.\n",
                                            copy->mpCData->GetName());
        bool earlier = false;
        std::vector<int> drawnCopies;
        // Each copy (with its sticks) is its share of the paint's progress, over the ensemble passes.
        const int shares = static_cast<int>(sticks.size()) + 1;
        for (int k = 0; k < copies; ++k) {
            if (GLDrawData_cls::msfnDrawFactor)
                GLDrawData_cls::msfnDrawFactor((ensemble * copies + k) * shares, copies * passes * shares);
            // An abort ends the loop.
            if (earlier && DrawingProgressPoint(0, 1))
                break;
            if (!copy->GetBValidity(k, mdSceneTime, true, 0))
                continue;
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glPushMatrix();
            copy->GLTranslate(k, mdSceneTime);
            if (copy->IsBoxInFrustum()) {
                if (culling)
                    culling->MakeValidityList();
                float shift[3] = {0, 0, 0};
                copy->GetCopyTranslate(shift, k, mdSceneTime);
                drawer->SetCopyTranslateInfo(shift);
                draw(earlier);
                earlier = true;
                ++miDrawnCopies;
                drawnCopies.push_back(k);
            }
            glPopMatrix();
            glPopAttrib();
        }
        // The sticks of every drawn copy, each copy with its periodic images by its boundary bits.
        if (!sticks.empty() && !IsDrawingAborted()) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            bool first = true;
            for (int k : drawnCopies) {
                glPushMatrix();
                copy->GLTranslate(k, mdSceneTime);
                DrawSticks(sticks, first, copy->GetBitBoundary(copy->GetCopyIndex(k)), lightCount, shadowStage,
                           ensemble);
                first = false;
                glPopMatrix();
            }
            glPopAttrib();
        }
        copy->ZSortEnd();
    } else {
        if (GLDrawData_cls::msfnDrawFactor)
            GLDrawData_cls::msfnDrawFactor(ensemble, passes);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        if (culling)
            culling->MakeValidityList();
        const float noTranslation[3] = {0, 0, 0};
        drawer->SetCopyTranslateInfo(noTranslation);
        draw(false);
        ++miDrawnCopies;
        glPopAttrib();
        if (!sticks.empty() && !IsDrawingAborted()) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glEnable(GL_DEPTH_TEST);
            DrawSticks(sticks, true, 0, lightCount, shadowStage, ensemble);
            glPopAttrib();
        }
    }
    glPopMatrix();
    drawer->GLDrawEnd();
}

void MainGLCanvas_cls::DrawSticks(const std::vector<FilterBase_cls*>& sticks, bool firstCopy, int boundaryBits,
                                  int lightCount, bool shadowStage, int ensemble)
{
    PDataSequence_cls* seq = GetActiveSequence();
    GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    wxString message;
    // The list is refreshed once per frame: in the first ensemble pass, for the first copy.
    const bool update = firstCopy && ensemble == 0 && !shadowStage;
    for (FilterBase_cls* f : sticks)
        static_cast<FilterStick_cls*>(f)->GLDrawStick(update, drawer, PeriodicBoundary_cls::GetPCPeriodic(),
                                                      boundaryBits, miRemappedIndex, mCCamera, lightCount,
                                                      shadowStage, ensemble, &message);
    if (update && mStrMessage.Find(message) == wxNOT_FOUND)
        mStrMessage += message;
}

void MainGLCanvas_cls::WaitParticlePreparation()
{
    if (PDataSequence_cls* seq = GetActiveSequence())
        if (GLDrawData_cls* drawer = seq->GetPCGLDrawData())
            if (drawer->IsPreparingNext())
                drawer->WaitThreadPreparingNext();
}

void MainGLCanvas_cls::CheckWarningForDirectDraw()
{
    // In this order; the exposure line comes with the overlays.
    if (!FBO_cls::msbSupported)
        mStrMessage += "FBO is not supported. Plase upgrade your OpenGL environment. You can not use most advanced "
                       "openGL functions on remote desktop.\n";
    const wxString head = "Direct Display Mode does not support ";
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
        if (stereo->GetStereoNum() == 2)
            mStrMessage += head + "stereogram.\n";
    if (GetMultiPanelMode() > 0)
        mStrMessage += head + "fisheye or panorama.\n";
    // The direct picture draws the shadow stages itself; only a window without a stencil
    // buffer cannot.
    if (ShadowVolume_cls::msCShadowType.mValue != 0) {
        GLint stencilBits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        if (stencilBits <= 0)
            mStrMessage += head + "shadow volume.\n";
    }
    if (mspCTimeCtrlLink && mspCTimeCtrlLink->mbTimeUseEnsemble)
        mStrMessage += head + "ensemble averaging\n";
    if (msCRenderType.mValue == 2)
        mStrMessage += head + "depth buffer output\n";
}

namespace {
// The scripts' "rotation" is brought up to date from the pose's vectors first: a pose turned by
// its vectors (navigation, a path) may hold yaw, pitch and roll of an earlier moment.
LuaPose_cls ToLuaPose(const PositionAndDirection_cls& pose)
{
    PositionAndDirection_cls p = pose;
    p.mCDirection.UpdateYPR(false);
    LuaPose_cls out;
    for (int k = 0; k < 3; ++k) {
        out.mPosition[k] = static_cast<float>(p.mCPosition.mPos[k]);
        out.mDirection[k] = static_cast<float>(p.mCDirection.mView[k]);
        out.mTop[k] = static_cast<float>(p.mCDirection.mUp[k]);
        out.mRight[k] = static_cast<float>(p.mCDirection.mRight[k]);
    }
    out.mYPR[0] = static_cast<float>(p.mCDirection.mYaw);
    out.mYPR[1] = static_cast<float>(p.mCDirection.mPitch);
    out.mYPR[2] = static_cast<float>(p.mCDirection.mRoll);
    return out;
}
}  // namespace

std::function<void(std::vector<wxString>&, std::vector<PositionAndDirection_cls*>&,
                   std::vector<PositionAndDirection_cls*>&)>
    MainGLCanvas_cls::msfnSceneObjectLinks;

namespace {
// One tagged pose of a list being built; a tag given twice keeps the later pose.
void PutPose(std::vector<LuaPose_cls>& poses, std::vector<wxString>& tags, const LuaPose_cls& pose,
             const wxString& tag)
{
    for (size_t t = 0; t < tags.size(); ++t)
        if (tags[t] == tag) {
            poses[t] = pose;
            return;
        }
    poses.push_back(pose);
    tags.push_back(tag);
}

// The pivot as scripts see it: its place, with no direction of its own.
LuaPose_cls AnchorPose()
{
    LuaPose_cls anchor;
    for (int k = 0; k < 3; ++k)
        anchor.mPosition[k] = static_cast<float>(MainGLCanvas_cls::msCAnchorPos.mPos[k]);
    return anchor;
}
}  // namespace

PositionAndDirection_cls MainGLCanvas_cls::GetNextCamera() const
{
    // A path camera the user moved with the mouse stays where it is until the frame changes.
    const CameraPath_cls* path = mspCCameraPathLink;
    if (GetDisplayMode() != 8 || !path || !mCPathCamera.mCPosition.IsNearPosition(mCPathTaken.mCPosition))
        return mCCamera;
    PositionAndDirection_cls next = mCCamera;
    next.mCPosition.mPos[0] = path->nextPose.mCPosition.mPos[0];
    next.mCPosition.mPos[1] = path->nextPose.mCPosition.mPos[1];
    next.mCPosition.mPos[2] = path->nextPose.mCPosition.mPos[2];
    next.mCDirection = path->nextPose.mCDirection;
    ModifyByDomeTilt(&next);
    return next;
}

void MainGLCanvas_cls::PublishSubThreadLinks()
{
    // The next frame's preparation runs its scripts at the next step: they see the poses of
    // that step, and the whole set is replaced at once.
    std::vector<LuaPose_cls> poses;
    std::vector<wxString> tags;
    const LuaPose_cls anchor = AnchorPose();
    PutPose(poses, tags, ToLuaPose(GetNextCamera()), "camera");
    PutPose(poses, tags, mspCCameraPathLink ? ToLuaPose(mspCCameraPathLink->nextPose) : ToLuaPose(mCPathCamera),
            "camerapath");
    PutPose(poses, tags, anchor, "anchor");
    PutPose(poses, tags, mspCAnchorPathLink ? ToLuaPose(mspCAnchorPathLink->nextPose) : anchor, "anchorpath");
    std::vector<wxString> names;
    std::vector<PositionAndDirection_cls*> current, next;
    if (msfnSceneObjectLinks)
        msfnSceneObjectLinks(names, current, next);
    // From the third on: the lights, then the Object filters (the first two are the paths).
    for (size_t i = 2; i < names.size() && i < next.size(); ++i)
        if (next[i])
            PutPose(poses, tags, ToLuaPose(*next[i]), names[i]);
    LuaReadSnapData_cls::ReplacePositionLinkSub(std::move(poses), std::move(tags));
}

void MainGLCanvas_cls::PrepareDrawOrPovOut()
{
    // The poses scripts read this frame ("camera", "camerapath", "anchor", "anchorpath", then every
    // light and Object filter under its name): the frame's own for the drawing thread, the next
    // step's for the next frame's preparation.
    const LuaPose_cls anchor = AnchorPose();
    LuaReadSnapData_cls::ClearPositionLink();
    LuaReadSnapData_cls::SetPositionLink(ToLuaPose(mCCamera), "camera");
    LuaReadSnapData_cls::SetPositionLink(
        mspCCameraPathLink ? ToLuaPose(mspCCameraPathLink->currentPose) : ToLuaPose(mCPathCamera), "camerapath");
    LuaReadSnapData_cls::SetPositionLink(anchor, "anchor");
    LuaReadSnapData_cls::SetPositionLink(
        mspCAnchorPathLink ? ToLuaPose(mspCAnchorPathLink->currentPose) : anchor, "anchorpath");
    std::vector<wxString> names;
    std::vector<PositionAndDirection_cls*> current, next;
    if (msfnSceneObjectLinks)
        msfnSceneObjectLinks(names, current, next);
    for (size_t i = 2; i < names.size() && i < current.size(); ++i)
        if (current[i])
            LuaReadSnapData_cls::SetPositionLink(ToLuaPose(*current[i]), names[i]);
    PublishSubThreadLinks();
    // A light's pose for the frame's scripts is where it shines from and the way it faces as the
    // light set works them out (a light aimed at a target faces the target).
    if (const LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
        for (int i = 0; i < lights->GetLightNumber(); ++i) {
            float position[4] = {0, 0, 0, 1}, back[4] = {0, 0, 1, 0};
            lights->GetLightInfo(-1, position, nullptr, i, 0, false);
            lights->GetLightInfo(-1, back, nullptr, i, 0, true);
            const double view[3] = {-back[0], -back[1], -back[2]};
            // Up is the world's z unless the light looks straight along it.
            const bool vertical = std::fabs(view[2]) > 0.999 * std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
            const double up[3] = {0, vertical ? 1.0 : 0.0, vertical ? 0.0 : 1.0};
            PositionAndDirection_cls pose;
            for (int k = 0; k < 3; ++k)
                pose.mCPosition.mPos[k] = position[k];
            pose.mCDirection.Setv(view, up);
            const LuaPose_cls light = ToLuaPose(pose);
            LuaReadSnapData_cls::SetPositionLink(light, lights->lights[i]->GetLabel());
            // Without the main object's lists the next frame's scripts get the light as it is now.
            if (!msfnSceneObjectLinks)
                LuaReadSnapData_cls::SetPositionLinkSub(light, lights->lights[i]->GetLabel());
        }
    }
}

void MainGLCanvas_cls::PrepareBaseObjectSettings()
{
    // The manipulator's guide and start values follow the time (a frame step, undo of a drag's keys
    // that posted a redraw): read the selected object again when the time moved. A drag in progress
    // keeps its own values until it ends.
    const double now = mdNormalisedTime;
    if (!(mpCMoveItem && mpCMoveItem->mbDragging) &&
        (now != mdManipulatorTime || std::isnan(now) || std::isnan(mdManipulatorTime))) {
        MoveItem_cls::InitializeMoveItem();
        mdManipulatorTime = now;
    }
    MakeRelativeCameras();
}

void MainGLCanvas_cls::MakeRelativeCameras()
{
    // The particles are drawn inside the data box: the depth sort and the glyphs facing the
    // camera take the camera in the box's coordinates, and glyphs undo the box's scale. The next
    // step's camera goes into the box as it stands at the next step, so that the next frame's
    // preparation sorts for the very camera that frame will draw from.
    mCRelativeCamera = mCCamera;
    mCRelativeNextCamera = GetNextCamera();
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    double scaleInv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (auto* box = static_cast<FilterDataBoxData_cls*>(world ? world->GetPCDataBox() : nullptr)) {
        const double next = GetNextStepTime();
        box->UpdateCurrentObj(next);
        box->CalcRelativePositionAll(mCRelativeNextCamera, next);
        box->UpdateCurrentObj(-1.0);
        box->CalcRelativePositionAll(mCRelativeCamera, -1.0);
        world->GetMatrixDataboxScaleInvd(scaleInv);
    }
    bool scaled = false;
    for (int i = 0; i < 16; ++i) {
        GLDrawBillboard_cls::msDataBoxScaleInvMatrix[i] = static_cast<float>(scaleInv[i]);
        scaled |= scaleInv[i] != ((i % 5 == 0) ? 1.0 : 0.0);
    }
    GLDrawBillboard_cls::msbDataBoxScaleInvNecessary = scaled;
}

double MainGLCanvas_cls::GetGridStep(double distance)
{
    // The largest power of ten from 1e-3 up that is below the distance to the pivot; 1e-4 close to it.
    if (!(distance > 1e-3))
        return 1e-4;
    double step = 1e-3;
    while (step * 10 < distance && step < 1e30)
        step *= 10;
    return step;
}

void MainGLCanvas_cls::DrawOtherObjects(double distance, double gridStep)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPointSize(6);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    if (mCShowItems.mValue)
        DrawSceneObjectGizmos(false);
    DrawGridFilters();
    glDepthMask(GL_FALSE);
    if (mCShowGrid.mValue) {
        glColor4f(0.3f, 0.3f, 0.3f, 1);
        if (mCGridType.mValue == 0)
            Grid_cls::DrawGridFlat(gridStep, 3);
        else
            Grid_cls::DrawGridCircular(gridStep, 2);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    if (mCShowItems.mValue) {
        // The anchor cross, a constant size on screen whatever the distance.
        Camera_cls::InitializeIfNot();
        const double* a = GetPivot()->mPos;
        glColor4f(0.2f, 1, 1, 1);
        glPushMatrix();
        glTranslated(a[0], a[1], a[2]);
        const double s = 0.02 * distance;
        glScaled(s, s, s);
        glCallList(static_cast<GLuint>(Camera_cls::mDListCrosshair));
        glPopMatrix();
    }
    glPopAttrib();
}

void MainGLCanvas_cls::DrawSceneObjectGizmos(bool picking)
{
    // The poses are this frame's (a pick pass follows its paint).
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);  // fixed function, also in selection mode
    glMatrixMode(GL_MODELVIEW);  // a pick pass leaves the projection current
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
        if (!picking) {
            // The lights' own objects sit where the lights shine from: in the box with influence 2.
            const LightDataBox_cls box = GetLightDataBox();
            glPushMatrix();
            if (box.Placing())
                glMultMatrixd(box.matrix);
            lights->GLDrawRealObj();
            glPopMatrix();
        }
        lights->GLDraw(picking);
    }
    // The filters' gizmos, under their pick names: Filtering, Object, then World.
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    if (!picking)
        for (int c : {0, 2, 1})
            if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(c))
                ctrl->UpdateInterpolatedValue(-1);
    FilterData_cls* dataBox = world ? world->GetPCDataBox() : nullptr;
    for (int c : {0, 1, 2})
        if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(c))
            ctrl->GLDraw(dataBox);
    // A view in camera-path mode looks through the camera: it draws neither it nor its path.
    // Picks take the glyphs under their names (camera 0, anchor 1) without the paths.
    if (CameraPath_cls* camera = mspCCameraPathLink; camera && GetDisplayMode() != 8) {
        glPushName(GLuint(camera->pickId));
        camera->GLDraw(picking);
        glPopName();
        // Where the path camera's toe-in eyes converge, sized by the anchor distance.
        StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
        if (!picking && stereo && camera->IsVisible()) {
            const double* eye = mCCamera.mCPosition.mPos;
            const double* anchor = msCAnchorPos.mPos;
            const double distance = std::sqrt((eye[0] - anchor[0]) * (eye[0] - anchor[0]) +
                                              (eye[1] - anchor[1]) * (eye[1] - anchor[1]) +
                                              (eye[2] - anchor[2]) * (eye[2] - anchor[2]));
            stereo->DrawFocus(camera->currentPose, mdNormalisedTime, distance);
        }
    }
    if (AnchorPath_cls* anchor = mspCAnchorPathLink; anchor && anchor->IsVisible()) {
        glPushName(GLuint(anchor->pickId));
        anchor->GLDraw(picking);
        glPopName();
    }
    glPopAttrib();
}
