// What the views of the real main window (under Xvfb) put on and around the picture: snapshots
// and rendered images, text tags, the overlay legend and exposure, Copy Box copies, the data
// export run and the view grid.
#include "GuiViewFixture.h"

using namespace guiview;

TEST_F(GuiView, SnapshotOfTheActiveViewAndItsFailure)
{
    MainGLCanvas_cls* v = View(0);
    wxString path = wxString::FromUTF8(mDir.File("shot.png"));
    GCImgIO.mStrSnapshotName = path;
    v->RequestSaveImage();
    Pump();
    GCImgIO.WaitAll();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path));
    EXPECT_EQ(image.GetWidth(), v->GetClientSize().x);  // the full width, not rounded down
    EXPECT_EQ(image.GetHeight(), v->GetClientSize().y);
    EXPECT_EQ(image.GetRed(0, 0), 0);  // black background in the corner
    // A missing folder: nothing written, the reason in the log and the view's message line, and
    // the box after the paint.
    GCImgIO.mStrSnapshotName = "/nonexistent-folder/shot.png";
    v->RequestSaveImage();
    Pump();
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Image save failed: /nonexistent-folder/shot.png: the folder does not exist");
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
    EXPECT_EQ(boxes[0].caption, "Error");
}

TEST_F(GuiView, TextTagsAreDrawnAtTheirProjectedPointsForOneFrame)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;  // its buttons would count as white pixels
    mMain->mpCOverlay->ReadStrLine("OverLayShowLegend=0 0 0 0");  // the default legend has white tick labels
    TagObjectCtrl_cls::msCTagFontIndex.mValue = 4;  // Times Roman 24
    // The tags last one paint: let other paints settle first, then read the picture of the
    // one paint that drew them before anything paints again.
    int painted = -1;
    for (int i = 0; i < 50 && painted != v->miPaintCount; ++i) {
        painted = v->miPaintCount;
        Pump();
        wxMilliSleep(20);
    }
    v->mCTagCtrl.AddItem("XXXX", 0, 0, 0);
    v->RefreshEX(true);
    // Not asked again while waiting: a second paint would draw no tags.
    ASSERT_TRUE(WaitForPaints(v, painted, [&] { Pump(1); }));
    EXPECT_TRUE(v->mCTagCtrl.mvCTags.empty());
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
    // White text right of and above the projection of the origin, nothing far from it.
    double mv[16], pr[16], wx, wy, wz;
    GLint vp[4] = {0, 0, w, h};
    PositionAndDirection_cls cam = v->mCCamera;
    (void)cam;
    size_t nearText = 0, elsewhere = 0;
    GLdouble ox = 0, oy = 0;
    {
        v->SetCurrent(*v->mpCContext);
        glMatrixMode(GL_MODELVIEW);
        GLPerspective_cls::SetModelOrProjectionViewOnGL(v->mCCamera, GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        v->mCPerspective.SetPerspectiveOnGL(v->mCCamera, true);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        gluProject(0, 0, 0, mv, pr, vp, &wx, &wy, &wz);
        ox = wx, oy = wy;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                if (x >= ox - 1 && x <= ox + 90 && y >= oy - 8 && y <= oy + 30)
                    ++nearText;
                else
                    ++elsewhere;
            }
        }
    EXPECT_GT(nearText, 40u);
    EXPECT_EQ(elsewhere, 0u);
    // The tag settings travel with the views' shared settings.
    wxString text = MainGLCanvas_cls::SerializeStaticMember();
    EXPECT_TRUE(text.Contains("TagFontIndex=4\n"));
    EXPECT_TRUE(text.Contains("TagScale="));
}

// ---- overlays and exposure through the main object and the real views

TEST_F(GuiView, OverlayLegendAndExposureReachTheViewsThroughTheMainObject)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowNavigator.mValue = false;  // its axis image and buttons sit in the lower left corner
    ASSERT_TRUE(PaintAndWait(v, [&] { Pump(); }));
    // The first GL set-up built the exposure program of the main object's exposure pass.
    ASSERT_EQ(MainGLCanvas_cls::mspCExposureLink, mMain->mpCExposure);
    EXPECT_TRUE(mMain->mpCExposure->IsActive());
    EXPECT_TRUE(mMain->mpCExposure->mCShader.mbBuilt);
    // Default overlay: the legend of type 0 at the bottom right, 20 pixels from the edges, its
    // strip in the type's colours.
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
    int bw = 0, bh = 0;
    DrawClrLegend_cls::GetBoxSize(w, h, bw, bh);
    ColorCurve_cls* curve = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0)->GetColorCurve(
        GLAttribute_cls::CURVE_COL);
    ASSERT_NE(curve, nullptr);
    int x0 = w - bw - 20, y0 = 20;
    auto px = [&](int x, int y, int c) { return int(rgb[(size_t(y) * w + x) * 3 + c]); };
    int row = y0 + bh / 4;  // inside the lower (strip) part of the box
    int matching = 0;
    for (int i = 20; i < 200; i += 10) {
        float t = float(1.1 * i / (bw - 1.0));
        uint8_t want[3];
        uint8_t checker[3] = {0, 0, 0};
        curve->GetRGBBytes(want, checker, t, true);
        bool ok = true;
        for (int c = 0; c < 3; ++c)
            ok = ok && std::abs(px(x0 + i, row, c) - int(want[c])) <= 80;
        int sum = px(x0 + i, row, 0) + px(x0 + i, row, 1) + px(x0 + i, row, 2);
        if (ok && sum > 30)
            ++matching;
    }
    EXPECT_GT(matching, 12) << "legend strip at the bottom right";
    int lit = 0;
    for (int y = 0; y < h - 30; ++y)  // the top rows hold the view's status line
        for (int x = 0; x < w; ++x)
            if (px(x, y, 0) + px(x, y, 1) + px(x, y, 2) > 60 && !(x >= x0 && x < x0 + bw && y >= y0 && y < y0 + bh))
                ++lit;
    EXPECT_EQ(lit, 0) << "nothing but the legend is drawn";

    // Switched off through the main object's overlay settings, the legend goes.
    mMain->mpCOverlay->ReadStrLine("OverLayShowLegend=0 0 0 0");
    // Exposure away from its defaults cannot act on the direct picture (frame buffers off in the
    // preferences): the view says so.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    mMain->mpCExposure->ReadStrLine("ExposureGamma=2");
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
    int left = 0;
    for (size_t k = 0; k < rgb.size(); ++k)
        left += rgb[k] > 20 && (k / 3) % size_t(w) >= size_t(x0) && (k / 3) / size_t(w) < size_t(y0 + bh + 4);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(v->mStrLastMessage.Contains("Direct Display Mode does not support exposure.")) << v->mStrLastMessage;
}

// Render Snap writes one image of the current frame; Render Anim writes one numbered image per
// frame of the working area; a refused start leaves both buttons usable.
TEST_F(GuiView, RenderSnapAndRenderAnimWriteNumberedImages)
{
    PositionFrames moving;
    for (int f = 0; f < 5; ++f)
        moving.push_back({{0.2f * f, 0, 0}});
    OpenPositionSeries(mMain, mDir, "r", moving);
    ASSERT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 4);
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    ASSERT_EQ(seq, ImgSequence_cls::mspCInstance);
    std::filesystem::create_directory(mDir.File("out"));
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/preview%04d.png")), 0, 1);
    auto runUntilIdle = [&]() {
        // Bounded by time, not by rounds: the machine may be busy.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seq->mbRunning && std::chrono::steady_clock::now() < until)
            Pump(1);
        GCImgIO.WaitAll();
    };

    // Too large for the GL texture limit: refused, and the tool is idle again.
    seq->miOutputWidth = 100000;
    seq->miOutputHeight = 48;
    ASSERT_TRUE(seq->RenderSnap());
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/preview0000.png")));

    // Through the main window's menu command and the dialog's buttons.
    PostMenuCommand(MenuCommandId::SaveImageSequence);
    Pump();
    auto* dialog = static_cast<ImgSequenceGUI_cls*>(seq->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    dialog->mpCPattern->ChangeValue(wxString::FromUTF8(mDir.File("out/preview%04d.png")));
    dialog->mpCWidth->SetValue(64);
    dialog->mpCHeight->SetValue(48);
    auto click = [&](wxButton* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(e);
    };
    mMain->mpCTimeCtrl->SetFrameNative(2, 0x4006);
    click(dialog->mpCRenderSnap);
    EXPECT_TRUE(seq->mbRunning);
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_EQ(testproc::Identify(mDir.File("out/preview0002.png")), "PNG 64x48") << "the current frame's number";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.File("out")), {}), 1);
    std::filesystem::remove(mDir.File("out/preview0002.png"));

    click(dialog->mpCRenderAnim);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Abort Anim");
    runUntilIdle();
    EXPECT_FALSE(seq->mbRunning);
    EXPECT_EQ(dialog->mpCRenderAnim->GetLabel(), "Render Anim");
    for (int f = 0; f < 5; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "out/preview%04d.png", f);
        EXPECT_EQ(testproc::Identify(mDir.File(name)), "PNG 64x48") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out/preview0005.png")));
    EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 4);

    // Stereo with one file per eye: the left and right images carry "L" and "R" before the number.
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    ASSERT_EQ(stereo, StereoGram_cls::mspCInstance);
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 6;
    stereo->mCDualOutput.mValue = 1;
    ASSERT_TRUE(seq->RenderSnap());
    runUntilIdle();
    EXPECT_EQ(testproc::Identify(mDir.File("out/previewL0004.png")), "PNG 64x48");
    EXPECT_EQ(testproc::Identify(mDir.File("out/previewR0004.png")), "PNG 64x48");
    stereo->mCStereogramType.mValue = 0;

    // A pattern without a number field is refused before anything starts.
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/still.png")), 0, 1);
    wxString reason;
    EXPECT_FALSE(seq->RenderAnim(&reason));
    EXPECT_EQ(reason, "Not Sequence. Append 4-digit tag ?");
    EXPECT_FALSE(seq->mbRunning);
}

TEST_F(GuiView, CopyBoxCopiesAreDrawnWhereGluProjectPutsEachShiftedCell)
{
    const float colour[4] = {0.25f, 1.0f, 0.5f, 1.0f};
    const std::vector<std::array<float, 3>> points = {{-0.6f, -0.6f, 0}, {0.6f, -0.6f, 0}, {0, 0.6f, 0}};
    MainGLCanvas_cls* v = View(0);
    ASSERT_TRUE(LoadPointSeries(mMain, mDir, points, colour, v, [&] { Pump(2); }));
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    // A skewed periodic cell; the World menu command makes the CopyBox filter.
    PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic();
    ASSERT_NE(box, nullptr);
    const float e[3][3] = {{2.5f, 0, 0}, {0.5f, 2.0f, 0}, {0, 0, 3}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            box->mCBaseVector[k].mValues[j] = e[k][j];
            box->mCBoxSize.mValues[j] = 1;
        }
    wxCommandEvent add(wxEVT_MENU, 6106);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(add);
    FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
    ASSERT_NE(world, nullptr);
    FilterCopy_cls* copy = world->GetPCCopy();
    ASSERT_NE(copy, nullptr) << "6106 adds a CopyBox filter to the World controller";
    FilterCopyData_cls* d = copy->GetPCData();
    d->mCArrayMin[0].mValue = -1;
    d->mCArrayMax[0].mValue = 1;
    d->mCArrayMin[1].mValue = 0;
    d->mCArrayMax[1].mValue = 2;
    // Cells (-1,0) (0,0) (-1,1) (0,1); the script hides the particles of copy 3 (cell (0,1)).
    auto draw = [&](std::vector<unsigned char>& rgb, GLdouble* model, GLdouble* proj, GLint* view, int& w, int& h) {
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
    };
    auto lit = [&](const std::vector<unsigned char>& rgb, int w, int h, double x, double y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 2 || py < 2 || px >= w - 2 || py >= h - 2)
            return -1;
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        return std::abs(p[0] - 64) <= 3 && std::abs(p[1] - 255) <= 3 && std::abs(p[2] - 128) <= 3 ? 1 : 0;
    };
    struct Case {
        const char* script;  // null: no script
        std::vector<std::array<int, 2>> shown, hidden;  // cells (nx, ny)
    };
    const Case cases[] = {
        {nullptr, {{-1, 0}, {0, 0}, {-1, 1}, {0, 1}}, {{1, 0}, {0, -1}, {-2, 0}}},
        {"return nx, ny, nz, not (nx == 0 and ny == 1), true", {{-1, 0}, {0, 0}, {-1, 1}}, {{0, 1}, {1, 0}}},
        // The paint hands scripts the drawing camera's pose.
        {"local x, y, z = C.GetObjectInfo('camera', 'position')\n"
         "return nx, ny, nz, z ~= nil and math.abs(z - CAMZ) < 1e-3 and nx == -1, true",
         {{-1, 0}, {-1, 1}}, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "plain cells");
        d->mCUseExpression.mValue = c.script != nullptr;
        wxString body = c.script ? c.script : "";
        body.Replace("CAMZ", wxString::Format("%.6f", v->mCCamera.mCPosition.mPos[2]));
        d->mCExpression.mStr = body;
        std::vector<unsigned char> rgb;
        GLdouble model[16], proj[16];
        GLint view[4];
        int w = 0, h = 0;
        draw(rgb, model, proj, view, w, h);
        EXPECT_EQ(v->miDrawnCopies, int(c.shown.size()));
        int inside = 0;
        for (bool expectLit : {true, false})
            for (const auto& cell : expectLit ? c.shown : c.hidden)
                for (const auto& p : points) {
                    double wx, wy, wz;
                    gluProject(p[0] + cell[0] * e[0][0] + cell[1] * e[1][0], p[1] + cell[0] * e[0][1] + cell[1] * e[1][1],
                               p[2], model, proj, view, &wx, &wy, &wz);
                    const int state = lit(rgb, w, h, wx, wy);
                    if (state < 0)
                        continue;
                    ++inside;
                    EXPECT_EQ(state, expectLit ? 1 : 0) << "cell " << cell[0] << "," << cell[1];
                }
        EXPECT_GE(inside, 9) << "the default camera sees most copies";
    }
    // The status line counts the shown copies.
    EXPECT_TRUE(v->mStrStatusLine.Contains(":N=[3:0:0:0:]:3*2=6:")) << v->mStrStatusLine;

    // A wide block with the frustum test: only the copies whose cell can be seen are drawn. The
    // oracle projects each cell's eight corners with gluProject.
    d->mCUseExpression.mValue = false;
    d->mCArrayMin[0].mValue = -30;
    d->mCArrayMax[0].mValue = 30;
    d->mCArrayMin[1].mValue = -30;
    d->mCArrayMax[1].mValue = 30;
    for (bool culling : {false, true}) {
        d->mCUseBoxCulling.mValue = culling;
        std::vector<unsigned char> rgb;
        GLdouble model[16], proj[16];
        GLint view[4];
        int w = 0, h = 0;
        draw(rgb, model, proj, view, w, h);
        if (!culling) {
            EXPECT_EQ(v->miDrawnCopies, 3600);
            continue;
        }
        int seen = 0;
        for (int ny = -30; ny < 30; ++ny)
            for (int nx = -30; nx < 30; ++nx) {
                const double o[3] = {nx * e[0][0] + ny * e[1][0], nx * e[0][1] + ny * e[1][1], 0};
                bool left = true, right = true, below = true, above = true, nearer = true, beyond = true;
                for (int c = 0; c < 8; ++c) {
                    const double f[3] = {(c & 1) ? 0.5 : -0.5, (c & 2) ? 0.5 : -0.5, (c & 4) ? 0.5 : -0.5};
                    const double sum[3] = {e[0][0] + e[1][0] + e[2][0], e[0][1] + e[1][1] + e[2][1],
                                           e[0][2] + e[1][2] + e[2][2]};
                    double wx, wy, wz;
                    gluProject(o[0] + f[0] * sum[0], o[1] + f[1] * sum[1], o[2] + f[2] * sum[2], model, proj, view,
                               &wx, &wy, &wz);
                    left = left && wx < view[0];
                    right = right && wx > view[0] + view[2];
                    below = below && wy < view[1];
                    above = above && wy > view[1] + view[3];
                    nearer = nearer && wz < 0;
                    beyond = beyond && wz > 1;
                }
                seen += !(left || right || below || above || nearer || beyond);
            }
        EXPECT_EQ(v->miDrawnCopies, seen);
        EXPECT_GT(seen, 4);
        EXPECT_LT(seen, 3600);
    }
    // A block no view could draw (as a broken project might ask): nothing drawn, and said so.
    d->mCArrayMax[0].mValue = 1000000;
    ASSERT_TRUE(PaintAndWait(v, [&] { Pump(2); }));
    EXPECT_EQ(v->miDrawnCopies, 0);
    EXPECT_TRUE(v->mStrLastMessage.Contains("asks for 60001800 copies; at most 100000 are drawn")) << v->mStrLastMessage;
}

namespace {
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    return bytes;
}
}  // namespace

TEST_F(GuiView, DataExportRunWritesEveryFrameOfTheWorkingAreaThroughTheView)
{
    const float colour[4] = {1, 1, 1, 1};
    MainGLCanvas_cls* v = View(0);
    ASSERT_TRUE(LoadPointSeries(mMain, mDir, {{0, 0, 0}, {1, 2, 3}, {-1, 0.5f, 2}}, colour, v, [&] { Pump(2); }));
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0));
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    clock->SetFrameNative(1, 0x4006);  // the run starts at the working area's start wherever the clock is
    DataExporter_cls* ex = mMain->mpCDataExporter;
    ex->CopyFromLoader();
    ex->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out%04d.dat").c_str()), 0, 1);
    ex->mbRun = true;
    bool finished = false;
    ex->mExportFinishHook = [&] { finished = true; };
    const int paintsBefore = v->miPaintCount;
    wxCommandEvent start(wxEVT_MENU, MenuCommandId::BeginDataExport);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(start);
    EXPECT_TRUE(v->mbRequestExportData);
    for (int i = 0; i < 300 && !finished; ++i)
        Pump(2);
    ASSERT_TRUE(finished) << "the run ends by itself at the working area's end";
    EXPECT_FALSE(v->mbRequestExportData);
    EXPECT_FALSE(ex->mbRun);
    EXPECT_EQ(v->miPaintCount, paintsBefore) << "an export paint draws nothing and does not swap";
    // The exporter's layout is the loader's, so each written file equals its source frame.
    EXPECT_EQ(ex->miFileCounter, 2);
    for (int f = 0; f < 2; ++f) {
        const std::string written = ReadAll(mDir.File("out000" + std::to_string(f) + ".dat"));
        EXPECT_FALSE(written.empty()) << "frame " << f;
        EXPECT_EQ(written, ReadAll(mDir.File("c000" + std::to_string(f) + ".dat"))) << "frame " << f;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.File("out0002.dat")));
    // A stop request (6083) ends a run that has just started; nothing more is written.
    finished = false;
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(start);
    wxCommandEvent stop(wxEVT_MENU, MenuCommandId::StopPlayback);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(stop);
    EXPECT_FALSE(v->mbRequestExportData);
    EXPECT_TRUE(finished);
    Pump(20);
    EXPECT_EQ(ex->miFileCounter, 0);
    // Drawing goes on as before.
    v->RefreshEX(true);
    Pump();
    EXPECT_GT(v->miPaintCount, paintsBefore);
}

TEST_F(GuiView, SnapshotButtonsRecordThePictureAndShowItWhileHeld)
{
    MainGLCanvas_cls* v = View(0);
    MainGLCanvas_cls::mspCActiveCanvas = v;
    v->mCShowGrid.mValue = true;
    auto picture = [&] {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(2); }, rgb, w, h));
        // Below the status line, whose paint time changes.
        rgb.resize(size_t(w) * (h - 30) * 3);
        return rgb;
    };
    auto menu = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(e);
    };
    const std::vector<unsigned char> before = picture();
    menu(MenuCommandId::TakeSnapshot);
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(v->mbRequestSnapshotTake);
    // The camera turns: the view now shows something else.
    v->mCFreeCamera.mCPosition.mPos[0] += 3;
    const std::vector<unsigned char> turned = picture();
    ASSERT_NE(turned, before);
    menu(MenuCommandId::ShowSnapshot);
    EXPECT_EQ(picture(), before) << "held: the recorded picture";
    menu(MenuCommandId::ShowSnapshotReleased);
    EXPECT_EQ(picture(), turned) << "released: the scene again";
}

TEST_F(GuiView, ViewGridIsSpacedByTheDecadeBelowThePivotDistance)
{
    const struct {
        double distance, step;
    } steps[] = {{0.0005, 1e-4}, {0.001, 1e-4}, {0.002, 1e-3}, {0.5, 0.1}, {5, 1}, {10, 1}, {10.5, 10}, {std::nan(""), 1e-4}};
    for (const auto& c : steps)
        EXPECT_DOUBLE_EQ(MainGLCanvas_cls::GetGridStep(c.distance), c.step) << c.distance;

    MainGLCanvas_cls* v = View(0);
    v->mCShowItems.mValue = false;
    v->mCShowGrid.mValue = true;
    for (int k = 0; k < 3; ++k)
        MainGLCanvas_cls::msCAnchorPos.mPos[k] = 0;
    // Grey at the projected point of a line (within a pixel), black halfway between lines.
    auto check = [&](double height, unsigned type, const std::vector<std::array<double, 2>>& grey,
                     const std::vector<std::array<double, 2>>& black) {
        v->mCGridType.mValue = type;
        v->mCFreeCamera.mCPosition.mPos[0] = 0.05 * height;
        v->mCFreeCamera.mCPosition.mPos[1] = -0.1 * height;
        v->mCFreeCamera.mCPosition.mPos[2] = height;
        v->RefreshEX(true);
        Pump();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
        auto at = [&](int x, int y) { return int(rgb[3 * (size_t(y) * w + x)]); };
        for (bool wantGrey : {true, false})
            for (const auto& p : wantGrey ? grey : black) {
                double wx, wy, wz;
                gluProject(p[0], p[1], 0, model, proj, view, &wx, &wy, &wz);
                const int x = int(wx), y = int(wy);
                ASSERT_TRUE(x > 2 && y > 2 && x < w - 2 && y < h - 40) << p[0] << "," << p[1];
                int best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::max(best, at(x + dx, y + dy));
                if (wantGrey)
                    EXPECT_NEAR(best, 77, 4) << "line at " << p[0] << "," << p[1] << " height " << height;
                else
                    EXPECT_EQ(best, 0) << "gap at " << p[0] << "," << p[1] << " height " << height;
            }
    };
    // About 4 units away: lines every 0.1 near the pivot.
    check(4, 0, {{0.3, 0.05}, {-0.2, 0.25}, {0.45, 0.6}}, {{0.35, 0.05}, {-0.25, 0.15}});
    // Ten times farther: lines every 1, and 0.3 is now a gap.
    check(40, 0, {{3, 0.5}, {-2, 2.5}}, {{3.5, 0.5}, {0.3, 0.55}});
    // Circular: rings every 0.1 of the step, none on the straight lines' gaps.
    const double r = 0.3 / std::sqrt(2.0);
    check(4, 1, {{r, r}, {0.5, 0}}, {{0.25 / std::sqrt(2.0), 0.25 / std::sqrt(2.0)}});
}
