// The particle drawer reached through the main object: a binary series opened by the data
// loader, the drawer of the active sequence, every point path drawn into a frame buffer and read
// back at the pixels gluProject gives, in the curve's colours; the buffer cache's keys; the
// next-frame preparation swapped in during playback; the point path the preferences choose;
// progress and abort.
#include "GuiParticleDrawFixture.h"

using namespace particledraw;

TEST_F(GuiParticleDraw, EveryPointPathDrawsAtTheProjectedPixelsInTheCurvesColours)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(2));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr) << "the sequence owns its drawer";
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    ASSERT_NE(options, nullptr);
    attrs[0]->mCPointSize.mValue = 3;
    ColorCurve_cls* curve = attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL);

    struct Case {
        const char* name;
        int useDisplayList;
        bool useCurve;
        int classify;
        int path;
        float rgb[3];
    };
    const Case cases[] = {
        {"index array, constant colour", 0, false, 0, 1, {1.0f, 0.5f, 0.25f}},
        {"client arrays, curve", 0, true, 0, 11, {0.0f, 1.0f, 0.5f}},
        {"display list, curve", 1, true, 0, 2, {0.25f, 0.75f, 1.0f}},
        {"buffer objects, curve", 2, true, 0, 3, {1.0f, 1.0f, 0.0f}},
        {"by type, curve", 0, true, 1, 4, {0.5f, 0.25f, 1.0f}},
    };
    int litFirst = -1;
    for (const Case& c : cases) {
        GLDrawData_cls::msPrefUseDisplayList = c.useDisplayList;
        options->mCClassify.mValue = static_cast<unsigned>(c.classify);
        curve->mCUseColorCurve.mValue = c.useCurve;
        if (c.useCurve) {
            // One key row: every data value maps to the same colour.
            ColorCurveKeyRow row = {0.0, c.rgb[0], c.rgb[1], c.rgb[2], 1.0};
            curve->SetKeysDirect(1, &row);
        } else {
            for (int k = 0; k < 3; ++k)
                curve->mCConstantColor.mValues[k] = c.rgb[k];
            curve->mCConstantColor.mValues[3] = 1.0f;
        }
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        EXPECT_EQ(drawer->miLastPath, c.path) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        ExpectParticlesAt(c.rgb, c.name);
        // The same point size on every path: the same number of lit pixels.
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int lit = 0;
        for (int i = 0; i < kSize * kSize; ++i)
            lit += px[4 * i] + px[4 * i + 1] + px[4 * i + 2] > 0;
        if (litFirst < 0)
            litFirst = lit;
        EXPECT_EQ(lit, litFirst) << c.name;
        EXPECT_EQ(lit, kGrid * kGrid * 9) << c.name << ": 3 x 3 pixels per particle";
        // A second paint replays the cache (lists, buffers) and draws the same picture.
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        ExpectParticlesAt(c.rgb, c.name);
    }
}

// The snapshot's colours drawn from either form: bytes while the curve stays in [0, 1], the
// 16-bit channels once the alpha factor takes alpha above 1; on the default path (client arrays of
// the bytes, immediate points of the 16-bit channels), the buffer-object and the by-type paths the
// pixels gluProject gives show the curve's colour. Drawn into a half-float
// buffer, the drawer takes the 16-bit channels, and the read-back shows them: 0.3 is 1228/4096
// there, 77/255 = 0.302 in bytes.
TEST_F(GuiParticleDraw, BothColourFormsDrawTheCurvesColours)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    ASSERT_NE(options, nullptr);
    attrs[0]->mCPointSize.mValue = 3;
    ColorCurve_cls* curve = attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = true;
    const float rgb[3] = {0.3f, 0.6f, 0.9f};
    ColorCurveKeyRow row = {0.0, rgb[0], rgb[1], rgb[2], 1.0};
    curve->SetKeysDirect(1, &row);
    auto paint = [&] {
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
    };
    struct Case {
        const char* name;
        int useDisplayList, classify, path;
        float alphaFactor;
        bool compact;
    };
    // Bytes first: a snapshot object starts a build in the form its last build needed.
    const Case cases[] = {
        {"client arrays, bytes", 0, 0, 11, 1.0f, true}, {"buffer objects, bytes", 2, 0, 3, 1.0f, true},
        {"by type, bytes", 0, 1, 4, 1.0f, true},          {"immediate points, 16-bit", 0, 0, 2, 2.0f, false},
        {"buffer objects, 16-bit", 2, 0, 3, 2.0f, false}, {"by type, 16-bit", 0, 1, 4, 2.0f, false},
    };
    for (const Case& c : cases) {
        GLDrawData_cls::msPrefUseDisplayList = c.useDisplayList;
        options->mCClassify.mValue = static_cast<unsigned>(c.classify);
        attrs[0]->mCAlphaFactor.mValue = c.alphaFactor;
        SetCamera(drawer);
        paint();
        EXPECT_EQ(drawer->miLastPath, c.path) << c.name;
        const SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetColor().IsCompact(), c.compact) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        ExpectParticlesAt(rgb, c.name);
    }

    // Back in range: two builds to bytes (the first keeps the last build's form).
    GLDrawData_cls::msPrefUseDisplayList = 0;
    options->mCClassify.mValue = 0;
    attrs[0]->mCAlphaFactor.mValue = 1.0f;
    for (int build = 0; build < 2; ++build) {
        GbSnapDataRefresh.store(true);
        SetCamera(drawer);
        paint();
    }
    ASSERT_TRUE(GLDrawBillboard_cls::mspCSnapShot->GetColor().IsCompact());
    ASSERT_TRUE(FBO_cls::Initialize());
    FBO_cls half(kSize, kSize);
    half.SetDepth(16);
    ASSERT_TRUE(half.MakeFBO(true, false)) << FBO_cls::msStrLastError;
    half.Begin(true, false);
    SetCamera(drawer);
    paint();
    std::vector<float> px(kSize * kSize * 4);
    glFinish();
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, px.data());
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    half.End();
    const SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
    EXPECT_FALSE(s->GetColor().IsCompact()) << "a draw into a half-float buffer takes the 16-bit channels";
    EXPECT_EQ(s->GetWideColorReasons(), SnapData_cls::WIDE_READER);
    for (int i = 0; i < s->particleNum; ++i) {
        double wx, wy, wz;
        gluProject(s->position[i][0], s->position[i][1], s->position[i][2], model, proj, view, &wx, &wy, &wz);
        const float* p = &px[4 * (static_cast<int>(wy) * kSize + static_cast<int>(wx))];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], std::floor(rgb[c] * 4096.0f) / 4096.0f, 4e-4) << "particle " << i << " channel " << c;
    }
}

TEST_F(GuiParticleDraw, BufferCacheFollowsTheDrawOrderNotOnlyTheSnapshot)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    options->mCClassify.mValue = 0;
    options->mCSortOrder.mValue = 2;  // ascending keys: the projection on the view direction
    attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    GLDrawData_cls::msPrefUseDisplayList = 2;
    const double dirs[2][3] = {{1, 0, 0}, {-1, 0, 0}};
    const float firstX[2] = {-1.0f, 1.0f};
    for (int k = 0; k < 2; ++k) {
        SetCamera(drawer);
        drawer->SetCameraDir(dirs[k]);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        ASSERT_EQ(drawer->miLastPath, 3);
        float first[3] = {0, 0, 0};
        glBindBuffer(GL_ARRAY_BUFFER, drawer->mCPointVBO.muPosition[0]);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof first, first);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_FLOAT_EQ(first[0], firstX[k]) << "view direction " << k;
    }
}

TEST_F(GuiParticleDraw, BufferCacheRefilledFrameAfterFrameDrawsEachFramesPointsColoursAndSizes)
{
    // The buffers of one set count are refilled in place from frame to frame: each frame must
    // show its own positions and colours, and the size buffer must follow the point size.
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(2));
    ASSERT_TRUE(LoadAndWait(0));
    ASSERT_TRUE(LoadAndWait(1));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    options->mCClassify.mValue = 0;
    options->mCSortOrder.mValue = 0;
    ColorCurve_cls* curve = attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = true;
    GLDrawData_cls::msPrefUseDisplayList = 2;
    struct Frame {
        int snap;
        int pointSize;
        float rgb[3];
    };
    const Frame frames[] = {
        {0, 3, {1.0f, 1.0f, 0.0f}},
        {1, 3, {0.0f, 1.0f, 1.0f}},
        {1, 2, {1.0f, 0.0f, 1.0f}},
        {0, 1, {0.5f, 1.0f, 0.25f}},
    };
    for (const Frame& f : frames) {
        const std::string what = "snapshot " + std::to_string(f.snap) + " size " + std::to_string(f.pointSize);
        attrs[0]->mCPointSize.mValue = f.pointSize;
        ColorCurveKeyRow row = {0.0, f.rgb[0], f.rgb[1], f.rgb[2], 1.0};
        curve->SetKeysDirect(1, &row);
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(f.snap)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        ASSERT_EQ(drawer->miLastPath, 3) << what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        ExpectParticlesAt(f.rgb, what.c_str());
        ASSERT_FLOAT_EQ(GLDrawBillboard_cls::mspCSnapShot->position[0][0], -1.0f + 0.1f * f.snap) << what;
        const int n = kGrid * kGrid;
        std::vector<float> sizes(n, -1.0f);
        std::vector<GLuint> elements(n, 0);
        glBindBuffer(GL_ARRAY_BUFFER, drawer->mCPointVBO.muSize[0]);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, n * sizeof(float), sizes.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, drawer->mCPointVBO.muElement);
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, n * sizeof(GLuint), elements.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(sizes[i], static_cast<float>(f.pointSize)) << what << " entry " << i;
            EXPECT_EQ(elements[i], static_cast<GLuint>(i)) << what;
        }
    }
}

TEST_F(GuiParticleDraw, PlaybackSwapsInThePreparedNextFrame)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(3));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LoadAndWait(i));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    GLAttribute_cls::mspCDrawOptionLink->mCSortOrder.mValue = 1;
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->miFrame = 0;
    clock->miInterpStep = 0;
    clock->mbPlaying = true;
    const float white[3] = {1, 1, 1};
    for (int k = 0; k < 4; ++k)
        attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCConstantColor.mValues[k] = 1.0f;

    // What the view asks for at a frame: the block, the offset within its step and the time.
    auto paint = [&](int frame) {
        const int index = clock->GetRemappedIndex(frame, 0);
        double snapTime = 0, offset = 0;
        Seq()->GetTimeInfo(snapTime, offset, index, clock->GetRemappedInterpStepDouble(frame, 0, 0));
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(index)->Block, attrs, offset,
                                          clock->GetDoubleIndex(frame, 0, 0), frame, clock);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
    };
    paint(0);
    EXPECT_EQ(drawer->miPrecalcFail, 1) << "playing, nothing prepared for the first frame";
    ASSERT_TRUE(drawer->IsPreparingNext()) << "playing: the next frame is prepared in the background";
    drawer->WaitThreadPreparingNext();
    clock->miFrame = 1;
    paint(1);
    EXPECT_EQ(drawer->miPrecalcSuccess, 1);
    EXPECT_EQ(drawer->miPrecalcFail, 1);
    EXPECT_FLOAT_EQ(GLDrawBillboard_cls::mspCSnapShot->position[0][0], -0.9f) << "frame 1's positions";
    EXPECT_EQ(GLDrawBillboard_cls::mspCSnapShot->frame, 1);
    // The swapped-in order is the one of the shown snapshot: all particles, each once.
    std::vector<int> seen(kGrid * kGrid, 0);
    for (int j = 0; j < GLDrawBillboard_cls::msDownsizedAtFBO0; ++j)
        ++seen[GLDrawBillboard_cls::mspIndexAndZ->Entries()[j].index];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kGrid * kGrid);
    ExpectParticlesAt(white, "prepared frame");

    // A depth-sort refresh asked for while the next frame is prepared is not lost: the snapshot
    // is taken, the prepared order is not, and the paint sorts afresh.
    ASSERT_TRUE(drawer->IsPreparingNext());
    GbZSortRefresh.store(true);
    drawer->WaitThreadPreparingNext();
    ZSort_cls* currentSort = drawer->mpCZSort.get();
    clock->miFrame = 2;
    paint(2);
    EXPECT_EQ(drawer->miPrecalcSuccess, 2);
    EXPECT_EQ(drawer->mpCZSort.get(), currentSort) << "the prepared order was made before the request";
    EXPECT_FALSE(GbZSortRefresh.load()) << "answered by this paint's sort";
    EXPECT_FLOAT_EQ(GLDrawBillboard_cls::mspCSnapShot->position[0][0], -0.8f);
    ExpectParticlesAt(white, "frame after a refresh request");

    // A jump to another frame than the prepared one rebuilds, and says so.
    if (drawer->IsPreparingNext())
        drawer->WaitThreadPreparingNext();
    clock->miFrame = 0;
    paint(0);
    EXPECT_EQ(drawer->miPrecalcFail, 2);
    EXPECT_FLOAT_EQ(GLDrawBillboard_cls::mspCSnapShot->position[0][0], -1.0f);
    ExpectParticlesAt(white, "rebuilt frame");
    clock->mbPlaying = false;
    if (drawer->IsPreparingNext())
        drawer->WaitThreadPreparingNext();
}

TEST(ParticleDrawer, SteppingFactorsCompensateDownsizing)
{
    struct Row {
        int k;
        float alpha, radius;
    };
    const Row rows[] = {{1, 1.0f, 1.0f}, {10, 7.66f, std::sqrt(3.34f)}, {101, 21.0f, 9.0f}, {200, 40.8f, std::sqrt(160.2f)}};
    for (const Row& r : rows) {
        EXPECT_NEAR(GLDrawData_cls::GetSteppingAlphaFactor(r.k), r.alpha, 1e-4f) << r.k;
        EXPECT_NEAR(GLDrawData_cls::GetSteppingRadiusFactor(r.k), r.radius, 1e-4f) << r.k;
    }
    const uint16_t in[4] = {4096, 2048, 0, 1024};
    float out[4];
    SnapColor_cls(&in).Get4f(0, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.25f);
}

// A large point draw goes in slices that cover its points once, in order, and ends in
// TAIL_SLICES small ones (so llvmpipe's scenes keep little binned data after it).
TEST(ParticleDrawer, SlicesCoverTheDrawAndEndSmall)
{
    struct Row {
        int count, slice;
    };
    const Row rows[] = {{10000000, 524288}, {524289, 524288}, {3 * 524288 + 5, 524288}, {100, 7}, {9, 7}, {40, 16}};
    for (const Row& r : rows) {
        std::vector<int> lengths;
        for (int done = 0; done < r.count && lengths.size() < 100000;) {
            const int length = GLDrawData_cls::SliceLength(done, r.count, r.slice);
            ASSERT_GE(length, 1) << r.count << " at " << done;
            ASSERT_LE(length, r.slice);
            lengths.push_back(length);
            done += length;
        }
        long long sum = 0;
        for (int l : lengths)
            sum += l;
        EXPECT_EQ(sum, r.count) << r.count << " in slices of " << r.slice;
        const int tail = std::max(1, r.slice / 16);
        const size_t small = std::min<size_t>(GLDrawData_cls::TAIL_SLICES, lengths.size());
        for (size_t k = lengths.size() - small; k < lengths.size(); ++k)
            EXPECT_LE(lengths[k], tail) << r.count << ": slice " << k << " of the tail";
        EXPECT_LE(lengths.size(), size_t((r.count + r.slice - 1) / r.slice + GLDrawData_cls::TAIL_SLICES));
    }
}

TEST_F(GuiParticleDraw, PreferenceFromTheConfigurationChoosesThePointPath)
{
    mMain.reset();
    GLDrawData_cls::msPrefUseDisplayList = 0;
    mDir.Write("Pelistra3Configure.txt", "-BeginConfItemPREF_PARAM\nPREF_USE_DISPLAYLIST=2\n-EndConfItem\n");
    mMain = std::make_unique<Main_cls>(false);
    EXPECT_EQ(GLDrawData_cls::msPrefUseDisplayList, 2);
    GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
    g.SetDataType(0);
    g.SetHeaderGrammer({0, 1});
    g.SetBodyGrammer({0});
    mMain->mpCDataLoader->mReadAsSequence = 1;
    mMain->mpCDataLoader->SetLoadInfo();
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    SetCamera(drawer);
    drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
    drawer->GLDraw(0, 0, false, attrs);
    drawer->GLDrawEnd();
    EXPECT_EQ(drawer->miLastPath, 3) << "buffer objects, as the configuration says";
}

// Progress and abort through the main object's reporter: the drawing loops report their place to
// the status (at most every 200 ms), an abort (the abort button's flag) stops every part of the
// paint with the shell's warning, and the next paint draws again.
TEST_F(GuiParticleDraw, AnAbortStopsThePaintUntilTheNextOneAndLoopsReportProgress)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    attrs[0]->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
    attrs[0]->mCRadiusType.mValue = 1;
    attrs[0]->mCRadiusFactorForConst.mValue = 0.1f;
    ASSERT_NE(GLDrawBillboard_cls::msfnDrawProgress, nullptr) << "the main object installs the reporter";
    auto litPixels = [&] {
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int lit = 0;
        for (size_t k = 0; k < px.size(); k += 4)
            lit += px[k] > 0;
        return lit;
    };
    UpdateStatusBar_cls::msstrWarning.clear();
    GbForceAbort = true;  // pressed during the last paint
    for (int paint = 0; paint < 2; ++paint) {
        GLDrawBillboard_cls::msfnDrawProgress(-2, 0);  // what the view does as each paint begins
        EXPECT_FALSE(GbForceAbort) << "a paint starts without the last one's abort";
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        EXPECT_FALSE(GbForceAbort);
        if (paint == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(220));  // the status is due
            GDrawingPercentage.store(100);
        } else {
            GbForceAbort = true;  // the abort button during this paint
        }
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDraw(1, 0, false, attrs);
        drawer->GLDrawEnd();
        if (paint == 0) {
            EXPECT_EQ(drawer->miLastPath, 6);
            EXPECT_GT(litPixels(), 0);
            EXPECT_EQ(GDrawingPercentage.load(), 0) << "the billboard loop reported its first block";
            EXPECT_TRUE(UpdateStatusBar_cls::msstrWarning.empty());
        } else {
            EXPECT_EQ(drawer->miLastPath, 0) << "no part of an aborted paint draws";
            EXPECT_EQ(litPixels(), 0);
            EXPECT_EQ(UpdateStatusBar_cls::msstrWarning, "Forced Abort. ");
        }
    }
    UpdateStatusBar_cls::ClearAbort();
    UpdateStatusBar_cls::msstrWarning.clear();
    attrs[0]->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
}
