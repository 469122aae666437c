// The next-frame preparation's build: the spare snapshot (with the scripts' sub-thread link),
// its Pseudo Object atlas cells and its depth order under the same rules as the shown one.
#include "DRAW/ThreadPrepareNextStep.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/ThreadCommon.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/ObjectGlyph.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"

void ThreadPrepareNextStep_cls::SetParameters(std::atomic<bool>* finish, GLDrawData_cls* drawer,
                                              const float* cameraPos, const float* cameraDir, PDataBlock_cls* block,
                                              GLAttribute_cls** attrs, double offset, double normalisedTime,
                                              int downSizing, int frame, int keyMode, int downsizeType)
{
    mpbFinish = finish;
    mpCDrawer = drawer;
    mpCBlock = block;
    // The block, and the next one its interpolation reads, keep their arrays until the end.
    mvReadBlocks.clear();
    if (block) {
        mvReadBlocks.push_back(block);
        if (offset != 0 && block->Owner && block->Owner->PNextSnap && block->Owner->PNextSnap->Block &&
            block->Owner->PNextSnap->Block != block)
            mvReadBlocks.push_back(block->Owner->PNextSnap->Block);
    }
    for (PDataBlock_cls* b : mvReadBlocks)
        b->BeginWorkerRead();
    for (int i = 0; i < 4; ++i)
        mpCAttrs[i] = attrs[i];
    mdOffset = offset;
    mdNormalisedTime = normalisedTime;
    miDownSizing = downSizing;
    miFrame = frame;
    mbMakeZSort = true;
    for (int i = 0; i < 3; ++i) {
        mfCameraPos[i] = cameraPos[i];
        mfCameraDir[i] = cameraDir[i];
    }
    miKeyMode = keyMode;
    miDownsizeType = downsizeType;
    miSortAlgorithm = ZSort_cls::msPrefSortType.load(std::memory_order_acquire);
    // The panels write filter settings and the paint poses the filters on the GUI thread without
    // the list lock: the worker gets them as they are now.
    DrawFilterSource_cls* filtering = GLDrawBillboard_cls::mspCFilterCtrlFilteringLink;
    mpCFilters = filtering ? filtering->CopyDrawFilterFrame(normalisedTime) : nullptr;
    mvAtlasJobs.clear();
    for (int i = 0; i < 4; ++i) {
        GLAttribute_cls* a = attrs[i];
        if (!a || !a->IsAtrasNeeded() || !GLDrawSphere_cls::msfnGetObject)
            continue;
        const int index = a->mCObjectIndex.mValue;
        if (ObjectGlyph_cls* o = GLDrawSphere_cls::msfnGetObject(index))
            mvAtlasJobs.push_back({a->miType, index, o, o->GetTexGridSize(), o->GetSubIndexExpression()});
    }
}

void ThreadPrepareNextStep_cls::Run()
{
    ThreadCommon_cls::StartDetached([this] { Entry(); });
}

void ThreadPrepareNextStep_cls::Entry()
{
    MakeSnapshotData();
    MarkAtlasCells();
    if (mbMakeZSort)
        MakeZSortData();
    // The drawn snapshot points into the block (IDs, types): released only now.
    for (PDataBlock_cls* b : mvReadBlocks)
        b->EndWorkerRead();
    // The last touch of this object: the drawer may delete it as soon as it sees the flag.
    mpbFinish->store(true, std::memory_order_release);
}

void ThreadPrepareNextStep_cls::MakeSnapshotData()
{
    SnapData_cls*& spare = mpCDrawer->mpCSnapShotPrepare;
    if (spare && spare->particleNum == mpCBlock->ParticleNumber) {
        spare->ReconstructData(mpCBlock, mpCAttrs, mdOffset, miDownSizing, mdNormalisedTime, miFrame, false);
    } else {
        delete spare;
        spare = new SnapData_cls(mpCBlock, mpCAttrs, mdOffset, miDownSizing, mdNormalisedTime, miFrame, false);
    }
    // The cells are placed where the GUI thread had posed the filters when the job was made.
    if (mpCFilters)
        mpCFilters->FoldAndMark(spare);
}

void ThreadPrepareNextStep_cls::MarkAtlasCells()
{
    SnapData_cls* s = mpCDrawer->mpCSnapShotPrepare;
    if (mvAtlasJobs.empty() || !s || !ObjectGlyph_cls::msfnHoldGlyphs)
        return;
    // No glyph is deleted meanwhile.
    const std::shared_ptr<void> hold = ObjectGlyph_cls::msfnHoldGlyphs();
    if (!hold)
        return;
    s->AllocateAtrasIndex();
    if (!s->atrasIndex)
        return;
    for (const AtlasJob& job : mvAtlasJobs) {
        ObjectGlyph_cls* o = GLDrawSphere_cls::msfnGetObject(job.objectIndex);
        if (o != job.object || job.type < 0 || job.type >= 4)
            continue;  // the list changed since the start: the paint marks this type itself
        o->OpenLuaSubThread(job.script);
        for (int i = 0; i < s->particleNum; ++i)
            if (!s->type || s->type[i] == job.type)
                s->atrasIndex[i] =
                    GLDrawData_cls::AtlasCell(o->CallLuaSubIndexSubThread(i, s->time, s->normalizedTime), job.grid);
        o->CloseLuaSubThread();
        s->atrasMemo[job.type] = GLDrawData_cls::AtlasMemo(o, job.grid, job.script, s->timeStamp);
    }
}

void ThreadPrepareNextStep_cls::MakeZSortData()
{
    SnapData_cls* s = mpCDrawer->mpCSnapShotPrepare;
    DrawOption_cls* option = GLAttribute_cls::mspCDrawOptionLink;
    const int classify = option ? static_cast<int>(option->mCClassify.mValue) : 0;
    const uint8_t* classes = classify == 2 && s->ownType ? s->ownType : s->type;
    const int dtype = s->id ? miDownsizeType : 0;
    // A refresh request stays pending for the GUI thread's own check (clearRefresh false).
    mpCDrawer->mpCZSortPrepare->BuildOrder(*GLDrawBillboard_cls::mspIndexAndZPrepare, s, option, classes,
                                           mfCameraPos, mfCameraDir, miKeyMode, dtype,
                                           mpCFilters.get(), nullptr, false, miSortAlgorithm,
                                           &mpCDrawer->mCPrepareSortWork);
}
