// The particle drawer: construction and teardown, the frame preparation with the swap of the
// next-frame preparation's results, the per-part dispatch, the depth-sort step, the stepping
// factors and the cached GL switches.
#include "DRAW/GLDrawData.h"
#include "DRAW/DrawFilters.h"
#include "DRAW/Sphere.h"
#include "DRAW/ThreadPrepareNextStep.h"
#include "BASE/WorkerPool.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "LUA/LuaReadSnapData.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include "BASE/MenuCommandId.h"

int GLDrawData_cls::msPrefUseDisplayList = 0;
int GLDrawData_cls::msPrefDisplayListMax = 10000000;
int GLDrawData_cls::msPrefBeforeInterp = 1;
int GLDrawData_cls::msCurrentIndex = 0;
double GLDrawData_cls::msCurrentDoubleIndex = 0;

namespace {

DrawOption_cls* Options()
{
    return GLAttribute_cls::mspCDrawOptionLink;
}

}  // namespace

void GLDrawData_cls::RegisterWithSequences()
{
    PDataSequence_cls::msfnNewDrawer = [](PDataSequence_cls* sequence) { return new GLDrawData_cls(sequence); };
    PDataSequence_cls::msfnDeleteDrawer = [](GLDrawData_cls* drawer) { delete drawer; };
}

GLDrawData_cls::GLDrawData_cls(PDataSequence_cls* sequence)
    : mpCSequence(sequence), mpCZSort(std::make_unique<ZSort_cls>()), mpCZSortPrepare(std::make_unique<ZSort_cls>())
{
    mllFrameUsesAtStart = FrameDependentUses();
    // Every construction writes the same values into the shared quad arrays.
    if (!mspIndices)
        mspIndices = new int[QUAD_BLOCK * 4];
    if (!msTexCoordArray)
        msTexCoordArray = new float[QUAD_BLOCK * 8];
    static const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int q = 0; q < QUAD_BLOCK; ++q)
        for (int k = 0; k < 4; ++k) {
            mspIndices[4 * q + k] = 4 * q + k;
            msTexCoordArray[8 * q + 2 * k] = corners[2 * k];
            msTexCoordArray[8 * q + 2 * k + 1] = corners[2 * k + 1];
        }
    if (!mspIndexAndZ)
        mspIndexAndZ = new ZSortOrder_cls;
    if (!mspIndexAndZPrepare)
        mspIndexAndZPrepare = new ZSortOrder_cls;
    // The shadow volumes follow the current draw order through its holder, across swaps.
    mpCShadowVolume = std::make_unique<ShadowVolume_cls>(&mspIndexAndZ);
    // Every loop of this drawer reports to the installed progress, counted over the drawn entries.
    mfnAbort = [this](int index) { return msfnDrawProgress && msfnDrawProgress(index, miDrawnEntryCount); };
}

GLDrawData_cls::~GLDrawData_cls()
{
    // The preparation writes into the spare snapshot and order: it ends first.
    if (mpCThreadPrepare)
        WaitThreadPreparingNext();
    mpCThreadPrepare.reset();
    delete mpCSnapShotPrepare;
    mpCSnapShotPrepare = nullptr;
    if (mspCSnapShot) {
        LuaReadSnapData_cls::SetSnapshotLink(nullptr);
        delete mspCSnapShot;
        mspCSnapShot = nullptr;
    }
    delete mspIndexAndZ;
    mspIndexAndZ = nullptr;
    delete mspIndexAndZPrepare;
    mspIndexAndZPrepare = nullptr;
    delete[] mspIndicesForMulti;
    mspIndicesForMulti = nullptr;
    delete[] mspTexBasicCoord;
    mspTexBasicCoord = nullptr;
    FreePointIndexList();
    DeletePointDisplayLists();
    if (muSequentialPointBuffers[0])
        glDeleteBuffers(3, muSequentialPointBuffers);
    if (muGatherBuffers[0])
        glDeleteBuffers(2, muGatherBuffers);
    if (muSliceGatherBuffers[0])
        glDeleteBuffers(2 * GATHER_RING, muSliceGatherBuffers);
}

void GLDrawData_cls::SetCameraPos(const double* p)
{
    mbNextCamera = false;  // a camera given alone: the next frame is prepared for it too
    for (int i = 0; i < 3; ++i)
        mfCameraPos[i] = mfCameraPosTranslated[i] = static_cast<float>(p[i]);
}

void GLDrawData_cls::SetCameraDir(const double* v)
{
    for (int i = 0; i < 3; ++i)
        mfCameraDir[i] = static_cast<float>(v[i]);
}

void GLDrawData_cls::SetCameraBaseDir(const double* forward, const double* up)
{
    for (int i = 0; i < 3; ++i) {
        mfCameraBaseForward[i] = static_cast<float>(forward[i]);
        mfCameraBaseUp[i] = static_cast<float>(up[i]);
    }
}

void GLDrawData_cls::SetCopyTranslateInfo(const float* t)
{
    for (int i = 0; i < 3; ++i)
        mfCameraPosTranslated[i] = mfCameraPos[i] - t[i];
}

void GLDrawData_cls::SetLightSourceInfo(int light, const float* v, double p1, double p2)
{
    // The light pose itself belongs to the shadow volumes, which read the vector and parameters.
    miLightIndex = light;
    for (int i = 0; i < 3; ++i)
        mdLightVector[i] = v[i];
    mdLightParam[0] = p1;
    mdLightParam[1] = p2;
}

void GLDrawData_cls::SetLightSourceInfo(int light, const float* v)
{
    double a1 = 0, a2 = 0;
    ShadowVolume_cls::GetLightAngles(v, a1, a2);
    SetLightSourceInfo(light, v, a1, a2);
}

float GLDrawData_cls::GetSteppingAlphaFactor(int k)
{
    const float kf = static_cast<float>(k);
    float a = static_cast<float>(0.8 - kf * 0.6 / 100.0);
    if (a < 0.2f)
        a = 0.2f;
    return 1.0f + a * (kf - 1.0f);
}

float GLDrawData_cls::GetSteppingRadiusFactor(int k)
{
    const float kf = static_cast<float>(k);
    float b = static_cast<float>(kf * 0.6 / 100.0 + 0.2);
    if (b > 0.8f)
        b = 0.8f;
    return std::sqrt(1.0f + b * (kf - 1.0f));
}

void GLDrawData_cls::EnableLight(bool on)
{
    if (on == mbLightOn)
        return;
    on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    mbLightOn = on;
}

void GLDrawData_cls::EnableTexture2D(bool on)
{
    if (on == mbTexture2DOn)
        return;
    on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    mbTexture2DOn = on;
}

void GLDrawData_cls::EnableDepthMask(bool on)
{
    if (on == mbDepthMaskOn)
        return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    mbDepthMaskOn = on;
}

void GLDrawData_cls::PostLog(wxString& text)
{
    if (!text.empty())
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);  // the main window's log line
    text.clear();
}

void GLDrawData_cls::WaitThreadPreparingNext()
{
    // Polled every 3 ms, and woken by the worker pool as the preparation's task ends (it runs
    // there): the frame goes on as soon as its snapshot is ready.
    WorkerPool_cls::WaitUntil([this] { return mbPrepareDone.load(std::memory_order_acquire); }, 3);
}

void GLDrawData_cls::ForgetPrepared()
{
    mpCThreadPrepare.reset();
    mbPrepareDone.store(false, std::memory_order_relaxed);
    miPreparedFrame = -1;
    mdPreparedTime = -1;
    mdPreparedOffset = -1;
}

bool GLDrawData_cls::PreparedIsOf(const PDataBlock_cls* block)
{
    WaitThreadPreparingNext();
    return mpCSnapShotPrepare && mpCSnapShotPrepare->block == block && mpCSnapShotPrepare->IsBlockCurrent();
}

void GLDrawData_cls::SetCameraInfo(const DrawCameras_cls& cameras)
{
    SetCameraPos(cameras.position);
    SetCameraDir(cameras.view);
    SetCameraBaseDir(cameras.view, cameras.up);
    for (int i = 0; i < 3; ++i) {
        mfNextCameraPos[i] = static_cast<float>(cameras.nextPosition[i]);
        mfNextCameraDir[i] = static_cast<float>(cameras.nextView[i]);
    }
    mbNextCamera = true;
    if (mCPendingFinish.pending)
        FinishPreparation();
}

void GLDrawData_cls::GLDrawPrepareParticleSnap(PDataBlock_cls* block, GLAttribute_cls** attrs, double offset,
                                               double time, int frame, TimeCtrl_cls* clock, bool cameraFollows)
{
    // A paint that never gave its camera: its half is finished with the camera there is.
    if (mCPendingFinish.pending)
        FinishPreparation();
    wxString log;
    DrawOption_cls* option = Options();
    const int downSizing = option ? std::max(1, option->mCDownSizing.mValue) : 1;
    const bool playing = clock && clock->mbPlaying;

    bool changed = !mspCSnapShot || !mspCSnapShot->IsItSameSnap(block, offset, downSizing, frame);
    for (int i = 0; i < 4; ++i)
        if (attrs[i])
            changed |= attrs[i]->IsDifferenceExistThenMemorize();  // every attribute is asked
    // A change of the filtering (settings, keys, order, count) makes a new snapshot too.
    if (DrawFilterSource_cls* filtering = mspCFilterCtrlFilteringLink) {
        changed |= filtering->IsDifferenceExist();
        filtering->Memorize();
    }
    bool orderWaiting = false;
    if (changed) {
        if (playing && miPreparedFrame == frame && mdPreparedTime == time && mdPreparedOffset == offset &&
            mpCThreadPrepare && PreparedIsOf(block)) {
            log = wxString::Format("Precalc Sccess%d and %d  DT %g and %g", frame, miPreparedFrame, offset,
                                   mdPreparedOffset);
            WaitThreadPreparingNext();
            std::swap(mpCSnapShotPrepare, mspCSnapShot);
            LuaReadSnapData_cls::SetSnapshotLink(mspCSnapShot);
            ForgetPrepared();
            ++miPrecalcSuccess;
            // Its depth order is checked against this frame's camera (below or when it comes).
            orderWaiting = true;
        } else {
            if (playing && msPrefBeforeInterp == 1) {
                log = wxString::Format("Precalc Fail%d and %d  DT %g and %g", frame, miPreparedFrame, offset,
                                       mdPreparedOffset);
                ++miPrecalcFail;
                PostLog(log);
            }
            if (!mspCSnapShot) {
                mspCSnapShot = new SnapData_cls(block, attrs, offset, downSizing, time, frame, true);
            } else if (mspCSnapShot->particleNum == block->ParticleNumber) {
                mspCSnapShot->ReconstructData(block, attrs, offset, downSizing, time, frame, true);
            } else {
                delete mspCSnapShot;
                mspCSnapShot = new SnapData_cls(block, attrs, offset, downSizing, time, frame, true);
            }
            // The Periodic filters fold the new positions before anything reads them.
            if (DrawFilterSource_cls* filtering = mspCFilterCtrlFilteringLink) {
                filtering->UpdateInterpolatedValue(time);
                filtering->CopyDrawFilterFrame(time)->FoldAndMark(mspCSnapShot);
            }
        }
    }

    // A finished preparation that was not used is forgotten.
    if (mpCThreadPrepare && mbPrepareDone.load(std::memory_order_acquire))
        ForgetPrepared();
    // A frame that is not played needs no next one: the preparation's work array goes.
    if (!playing && !mpCThreadPrepare) {
        mCPrepareSortWork.ReleaseWork();
        // An order sorted frame after frame while playing keeps its indices alone again.
        if (mspIndexAndZ && mpCZSort)
            mpCZSort->KeepIndicesAtRest(*mspIndexAndZ);
        // The next playback's paints tell again what they read.
        mbPlayedOrderEntriesRead = false;
        for (ZSortOrder_cls* o : {mspIndexAndZ, mspIndexAndZPrepare})
            if (o)
                o->mbEntriesMadeFromIndices = false;
    }

    mCPendingFinish.pending = true;
    mCPendingFinish.orderWaiting = orderWaiting;
    mCPendingFinish.block = block;
    mCPendingFinish.attrs = attrs;
    mCPendingFinish.offset = offset;
    mCPendingFinish.frame = frame;
    mCPendingFinish.clock = clock;
    mCPendingFinish.log = log;
    if (!cameraFollows)
        FinishPreparation();
}

void GLDrawData_cls::FinishPreparation()
{
    PendingFinish job = mCPendingFinish;
    mCPendingFinish = PendingFinish();
    wxString log = job.log;
    DrawOption_cls* option = Options();
    const int downSizing = option ? std::max(1, option->mCDownSizing.mValue) : 1;
    if (job.orderWaiting && mspCSnapShot) {
        // The prepared order was built for the camera the view expected at this frame: it is
        // used when this frame's camera is that one.
        const int downsizeType = mspCSnapShot->id ? SnapData_cls::msPrefDownsizeType.load() : 0;
        if (mpCZSortPrepare->IsConditionSame(mspCSnapShot, option, mfCameraPos, mfCameraDir, miKeyMode,
                                             downsizeType) &&
            mpCZSortPrepare->IsAlgorithmSame(ZSort_cls::msPrefSortType.load(std::memory_order_acquire))) {
            std::swap(mspIndexAndZ, mspIndexAndZPrepare);
            std::swap(mpCZSort, mpCZSortPrepare);
            msDownsizedAtFBO0 = mpCZSort->GetKeptCount();
            mOrderSnapStamp = mspCSnapShot->timeStamp;
            mbOrderHasStamp = true;
            ++miPreparedOrderUsed;
            log += wxString::Format(" : ZSort Success Sorted - type %d", miKeyMode);
        } else {
            log += wxString::Format(" Zsort Failed :%d @ ", mpCZSortPrepare->GetReason()) +
                   mpCZSortPrepare->GetReasonText();
        }
    }
    PDataBlock_cls* block = job.block;
    GLAttribute_cls** attrs = job.attrs;
    TimeCtrl_cls* clock = job.clock;
    const bool playing = clock && clock->mbPlaying;
    if (!block || !attrs || !playing || mpCThreadPrepare || msPrefBeforeInterp == 0 || !mpCSequence)
        return PostLog(log);
    int nextFrame = 0, nextStep = 0;
    if (!clock->GetNextStepInfo(nextFrame, nextStep))
        return PostLog(log);
    const int nextIndex = clock->GetRemappedIndex(nextFrame, nextStep);
    const int sample = clock->mCMotionBlur.GetNextStep();
    const double nextTime = clock->GetDoubleIndex(nextFrame, nextStep, sample);
    double snapTime = 0, nextOffset = 0;
    mpCSequence->GetTimeInfo(snapTime, nextOffset, nextIndex,
                             clock->GetRemappedInterpStepDouble(nextFrame, nextStep, sample));
    PDataSnap_cls* nextSnap = mpCSequence->GetSnap(nextIndex);
    if (!nextSnap || !nextSnap->IsItReady(nextOffset != 0))
        return PostLog(log);
    PDataBlock_cls* nextBlock = nextSnap->Block;
    const int classify = option ? static_cast<int>(option->mCClassify.mValue) : 0;
    if (!(nextBlock != block || nextOffset != job.offset || (classify == 2 && nextFrame != job.frame)))
        return PostLog(log);

    // Key kind and downsize type as the depth sort of that frame will ask for them.
    int keyMode = 1;
    if (attrs[0]) {
        const int t = attrs[0]->GetDrawType();
        if ((t == 1 || t == 4 || t == 5) && attrs[0]->mCDrawQuality.mValue != 0)
            keyMode = 0;
    }
    if (!mspIndexAndZPrepare)
        mspIndexAndZPrepare = new ZSortOrder_cls;
    // A paint that read a played order's entries (a draw kind other than points) would have them
    // made from the indices again at every frame: the preparations keep entries from then on.
    for (ZSortOrder_cls* o : {mspIndexAndZ, mspIndexAndZPrepare})
        if (o && o->mbEntriesMadeFromIndices) {
            mbPlayedOrderEntriesRead = true;
            o->mbEntriesMadeFromIndices = false;
        }
    mpCZSortPrepare->mbSortsToIndices = !mbPlayedOrderEntriesRead;
    // Sorted for the camera of that frame as the view expects it; without one, for this one.
    const float* cameraPos = mbNextCamera ? mfNextCameraPos : mfCameraPos;
    const float* cameraDir = mbNextCamera ? mfNextCameraDir : mfCameraDir;
    mbPrepareDone.store(false, std::memory_order_relaxed);
    mpCThreadPrepare = std::make_unique<ThreadPrepareNextStep_cls>();
    mpCThreadPrepare->SetParameters(&mbPrepareDone, this, cameraPos, cameraDir, nextBlock, attrs, nextOffset,
                                    nextTime, downSizing, nextFrame, keyMode,
                                    SnapData_cls::msPrefDownsizeType.load(std::memory_order_relaxed));
    mdPreparedTime = nextTime;
    miPreparedFrame = nextFrame;
    mdPreparedOffset = nextOffset;
    mpCThreadPrepare->Run();
    log += wxString::Format("PrepareNextStep %d", nextFrame);
    PostLog(log);
}

int GLDrawData_cls::ZSortExec(SnapData_cls* snap, GLAttribute_cls* attr)
{
    (void)attr;
    if (mCPendingFinish.pending)
        FinishPreparation();  // the prepared order first, if it fits the camera there is
    if (!mspIndexAndZ)
        mspIndexAndZ = new ZSortOrder_cls;  // another sequence's drawer went with the shared orders
    DrawOption_cls* option = Options();
    const int classify = option ? static_cast<int>(option->mCClassify.mValue) : 0;
    const uint8_t* classes = snap ? (classify == 2 && snap->ownType ? snap->ownType : snap->type) : nullptr;
    const float* scale = nullptr;
    float diag[3];
    if (msbDataBoxScaleInvNecessary) {
        diag[0] = msDataBoxScaleInvMatrix[0];
        diag[1] = msDataBoxScaleInvMatrix[5];
        diag[2] = msDataBoxScaleInvMatrix[10];
        scale = diag;
    }
    std::unique_ptr<DrawFilterFrame_cls> filters;
    if (mspCFilterCtrlFilteringLink)
        filters = mspCFilterCtrlFilteringLink->CopyDrawFilterFrame(msCurrentDoubleIndex);
    // A sorted order at rest keeps its indices alone; while playing it keeps its entries.
    mpCZSort->mbSortsAgainSoon = mspCTimeCtrlLink && mspCTimeCtrlLink->mbPlaying;
    msDownsizedAtFBO0 = mpCZSort->BuildOrder(*mspIndexAndZ, snap, option, classes, mfCameraPosTranslated,
                                             mfCameraDir, miKeyMode, miDownsizeType, filters.get(), scale, true,
                                             miSortAlgorithm);
    mOrderSnapStamp = snap ? snap->timeStamp : 0;
    mbOrderHasStamp = snap != nullptr;
    return msDownsizedAtFBO0;
}

void GLDrawData_cls::GLDraw(int part, int sample, bool repeat, GLAttribute_cls** attrs)
{
    miLastPath = 0;
    SnapData_cls* snap = mspCSnapShot;
    GLAttribute_cls* attr = attrs[0];
    if (!snap || !attr)
        return;
    if (msfnDrawProgress && msfnDrawProgress(-1, 0))
        return;  // the paint was aborted: no part draws
    ++miParticleDrawCount;
    // A draw into a half-float buffer takes the wide colours: bytes would lose the small alphas
    // that many blended particles add up (once per snapshot object; it keeps the form).
    if (SnapData_cls::msWideColorTargets.load(std::memory_order_acquire) > 0)
        snap->EnsureWideColor(attrs);
    // The cached switches start from GL's state: the view sets and restores state around the
    // parts (attribute stacks, its own depth writes), so a cache kept from the last part may lie.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    mbDepthMaskOn = depthMask == GL_TRUE;
    mbLightOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    mbTexture2DOn = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    if (ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl)
        shaders->ClearStatus();
    const int drawType = attr->GetDrawType();
    miKeyMode = ((drawType == 1 || drawType == 4 || drawType == 5) && attr->mCDrawQuality.mValue != 0) ? 0 : 1;
    miDownsizeType = snap->id ? SnapData_cls::msPrefDownsizeType.load(std::memory_order_relaxed) : 0;
    miSortAlgorithm = ZSort_cls::msPrefSortType.load(std::memory_order_acquire);

    // The shadow pass and later parts keep the order of part 0, unless it was made for other
    // particles (a shadow pass first after a new snapshot).
    const bool orderStale = !mbOrderHasStamp || mOrderSnapStamp != snap->timeStamp;
    if ((sample == 0 && ((!repeat && part == 0 && !mbShadowPass) || (repeat && miKeyMode == 0))) || orderStale)
        ZSortExec(snap, attr);
    miDrawnEntryCount = msDownsizedAtFBO0;
    if (miDrawnEntryCount <= 0 || snap->particleNum <= 0)
        return;
    // Every kind draws from the order without the culled sub-boxes; the depth order itself stays
    // for the next copy and the next pass.
    miCulledEntryCount = 0;
    struct RestoreOrder {
        GLDrawData_cls* self;
        ZSortOrder_cls* full;
        ~RestoreOrder()
        {
            mspIndexAndZ = full;
            self->mbCulledOrder = false;
        }
    } restoreOrder{this, mspIndexAndZ};
    const int kept = CullOrderByBoxes(snap, miDrawnEntryCount);
    if (kept >= 0) {
        miCulledEntryCount = miDrawnEntryCount - kept;
        miDrawnEntryCount = kept;
        mspIndexAndZ = &mCCulledOrder;
        mbCulledOrder = true;
        ++mCulledBuilds;
        if (kept == 0)
            return;
    }

    DrawOption_cls* option = Options();
    const int classify = option ? static_cast<int>(option->mCClassify.mValue) : 0;
    if (!mbShadowPass)
        RefreshTextures(attrs, classify != 0 ? 4 : 1);
    // The shared sphere lists are made at the first draw that has a context.
    if (mspCSphereLink && !mspCSphereLink->IsInitialized())
        mspCSphereLink->InitializeIfNot();
    if (classify != 0 || drawType == 6 || drawType == 7) {
        GLDrawSequential(part, sample, repeat, attrs);
        return;
    }
    // A shadow-only type is drawn in the shadow pass alone; points cast no shadows.
    if ((!mbShadowPass && attr->IsShadowOnly()) || drawType > 5)
        return;
    if (mbShadowPass && drawType == GLAttribute_cls::DRAW_POINT)
        return;
    switch (drawType) {
    case GLAttribute_cls::DRAW_POINT: {
        const bool perParticleSize =
            snap->radius && attr->mCRadiusType.mValue == 0 && attr->mCPointShader.mValue != 0;
        if (attr->GetAlphaType() != 0 || attr->GetColorCurve(0)->IsUse() || perParticleSize)
            GLDrawPointAllUseCache(miDrawnEntryCount, sample, snap, attr);
        else
            GLDrawPointArrayElement(miDrawnEntryCount, sample, snap, attr);
        break;
    }
    case GLAttribute_cls::DRAW_PSEUDO_OBJECT:
        // A pseudo object shows its Object filter's picture: with no filter at its index there is
        // nothing to show (and no shadow to cast), as for an object glyph.
        if (!msfnGetObject || !msfnGetObject(attr->mCObjectIndex.mValue))
            break;
        GLDrawBillboardAll(miDrawnEntryCount, snap, attr, sample);
        break;
    case GLAttribute_cls::DRAW_BILLBOARD:
    case GLAttribute_cls::DRAW_PSEUDO_SPHERE:
        GLDrawBillboardAll(miDrawnEntryCount, snap, attr, sample);
        break;
    case GLAttribute_cls::DRAW_SPHERE:
        GLDrawSphereAll(miDrawnEntryCount, snap, attr, sample);
        break;
    case GLAttribute_cls::DRAW_OBJECT:
        GLDrawObjectAll(miDrawnEntryCount, snap, attr, sample);
        break;
    default:
        break;
    }
}

void GLDrawData_cls::RefreshTextures(GLAttribute_cls** attrs, int count)
{
    // The textures follow the material's file names; an unchanged name costs a comparison.
    for (int t = 0; t < count; ++t) {
        GLAttribute_cls* a = attrs[t];
        if (!a)
            continue;
        const int d = a->GetDrawType();
        if (d == GLAttribute_cls::DRAW_BILLBOARD || d == GLAttribute_cls::DRAW_BILL_SPHERE ||
            d == GLAttribute_cls::DRAW_BILL_OBJECT)
            a->RefreshTex(0);
        if (d == GLAttribute_cls::DRAW_SPHERE || d == GLAttribute_cls::DRAW_BILL_SPHERE ||
            d == GLAttribute_cls::DRAW_PSEUDO_SPHERE)
            a->RefreshTex(1);
        // Pseudo spheres: the lit sphere seen from this view's direction, as a billboard image.
        if (d == GLAttribute_cls::DRAW_PSEUDO_SPHERE || d == GLAttribute_cls::DRAW_PSEUDO_OBJECT)
            a->UpdateBillboardTexture(mfCameraDir, mfCameraBaseUp, miLightNumber);
    }
}

void GLDrawData_cls::GLDrawEnd()
{
    if (ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl)
        if (shaders->mbInitialized)
            shaders->CloseShader();
}

// The billboard, sphere and object entries are in GLDrawEntries.cpp.
