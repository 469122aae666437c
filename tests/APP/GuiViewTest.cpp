// The views inside the real main window (under Xvfb): four views on one shared GL context in
// the top half, the first paint setting up frame buffers, GL information and the shader program
// set, layouts by the View menu and the view panel's tool bar, the fifth view of the extra window,
// the views' settings travelling with the project, and what a paint draws or says it cannot.
#include "GuiViewFixture.h"

using namespace guiview;

TEST_F(GuiView, FirstPaintSetsUpGLForTheWholeProgram)
{
    ASSERT_NE(Top(), nullptr);
    MainGLCanvas_cls* v0 = View(0);
    ASSERT_TRUE(v0->IsShownOnScreen());
    EXPECT_GT(v0->miPaintCount, 0);
    EXPECT_TRUE(v0->mbGLInitialized);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
    // Through the owners: the main window's GL information and the registry's shader set.
    GLInfo_cls* info = mMain->mpCFrameMain->mpCGLInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mbInitialized);
    wxString text;
    info->GetAllGLInfo(text);
    EXPECT_TRUE(text.StartsWith("OpenGL ver. ")) << text;
    ShaderCtrl_cls* shaders = GCClassProvider.GetPCShaderCtrl();
    ASSERT_NE(shaders, nullptr);
    EXPECT_TRUE(shaders->mbInitialized);
    for (int p = 0; p < ShaderCtrl_cls::P_BUILTIN_COUNT; ++p)
        EXPECT_TRUE(shaders->IsBuilt(p)) << p;
    EXPECT_TRUE(FBO_cls::msbSupported);
    // The picture: black background, the grey ground grid somewhere.
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(PaintAndRead(v0, [&] { Pump(); }, rgb, w, h));
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    size_t grey = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        grey += rgb[i] > 40 && rgb[i] == rgb[i + 1] && rgb[i + 1] == rgb[i + 2];
    EXPECT_GT(grey, 100u);
}

TEST_F(GuiView, FourViewsShareOneContextAndFollowTheLayoutCommands)
{
    EXPECT_FALSE(View(1)->IsShownOnScreen());
    PostMenuCommand(MenuCommandId::SplitFirst + 3);  // "4 panelsA"
    Pump();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(View(i)->IsShownOnScreen()) << i;
        EXPECT_GT(View(i)->miPaintCount, 0) << i;
    }
    EXPECT_EQ(View(1)->GetDisplayMode(), 6);
    EXPECT_TRUE(View(1)->IsOrthographic());
    // A texture made in view 0's context exists in view 3's.
    View(0)->SetCurrent(*View(0)->mpCContext);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    View(3)->SetCurrent(*View(3)->mpCContext);
    EXPECT_TRUE(glIsTexture(tex));
    PostMenuCommand(MenuCommandId::SplitFirst);  // "1 panel"
    Pump();
    EXPECT_TRUE(View(0)->IsShownOnScreen());
    EXPECT_FALSE(View(2)->IsShownOnScreen());
}

TEST_F(GuiView, ViewSettingsTravelWithTheProject)
{
    MainGLCanvas_cls* v = View(2);
    v->SetDisplayMode(4, false);
    v->mCShowGrid.mValue = false;
    v->mCDistortion.mValue = true;
    v->mCCameraProperty.mCExpression.mStr = "return min, max * 3";
    wxString text = v->Serialize();
    EXPECT_TRUE(text.Contains("-BeginConfItemPanel2Camera\n"));
    EXPECT_TRUE(text.Contains("-BeginConfItemPanel2Canvas\n"));
    EXPECT_TRUE(text.Contains("\nDistortion1\n")) << text;
    wxString path = wxString::FromUTF8(mDir.File("v.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    v->SetDisplayMode(0, false);
    v->mCShowGrid.mValue = true;
    v->mCDistortion.mValue = false;
    v->mCCameraProperty.mCExpression.mStr = "return min, max";
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    EXPECT_EQ(v->GetDisplayMode(), 4);
    EXPECT_FALSE(v->mCShowGrid.mValue);
    EXPECT_TRUE(v->mCDistortion.mValue);
    EXPECT_EQ(v->mCCameraProperty.mCExpression.mStr, "return min, max * 3");
    EXPECT_EQ(v->mpCParentPanel->mpCPointOfView->GetValue(), "From +Y to -Y");
    EXPECT_EQ(v->Serialize(), text);
}

TEST_F(GuiView, ViewCommandsAndKeys)
{
    MainGLCanvas_cls* v = View(0);
    v->SetThisToBeActiveGL();
    // Toggle Perspective (the shortcut's command reaches the active view through the main window).
    PostMenuCommand(6144);
    Pump();
    EXPECT_EQ(v->mCGLGeometry.mValue, 1);
    EXPECT_TRUE(v->IsOrthographic());
    EXPECT_EQ(v->mpCParentPanel->mpCGeometry->GetValue(), "Orthographic");
    PostMenuCommand(6144);
    Pump();
    EXPECT_EQ(v->mCGLGeometry.mValue, 0);
    // Center Origin after a pan moved the pivot.
    MainGLCanvas_cls::msCAnchorPos.mPos[0] = 3;
    PostMenuCommand(6145);
    Pump();
    EXPECT_EQ(MainGLCanvas_cls::msCAnchorPos.mPos[0], 0);
    // Link to the camera: the view looks from the camera path (its default stands at (-3, 0, 3));
    // "Unlink but view remains here" returns to Free where the path had put it.
    v->ProcMenuCommand(6142);
    EXPECT_EQ(v->GetDisplayMode(), 8);
    EXPECT_EQ(v->mpCParentPanel->mpCPointOfView->GetValue(), "Cam0");
    EXPECT_NEAR(v->mCPathCamera.mCPosition.mPos[0], -3, 1e-9);
    EXPECT_NEAR(v->mCPathCamera.mCPosition.mPos[2], 3, 1e-9);
    PositionAndDirection_cls path = v->mCPathCamera;
    v->ProcMenuCommand(6143);
    EXPECT_EQ(v->GetDisplayMode(), 0);
    EXPECT_TRUE(v->mCFreeCamera == path);
    // On an axis view "Unlink but view remains here" does nothing.
    v->SetDisplayMode(3, false);
    v->ProcMenuCommand(6143);
    EXPECT_EQ(v->GetDisplayMode(), 3);
    // A key in the view reaches the main window's shortcut table: Right steps the frame.
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    int frame = time->miFrame;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RIGHT;
    key.SetEventObject(v);
    v->GetEventHandler()->ProcessEvent(key);
    Pump();
    EXPECT_EQ(time->miFrame, frame + 1);
}

TEST_F(GuiView, ANewFrameRepaintsAndALockedPaintDoesNotStallLaterOnes)
{
    MainGLCanvas_cls* v = View(0);
    // Let the start-up paints (layout, exposure) settle: a busy machine may still have some queued.
    int before = -1;
    for (int i = 0; i < 50 && before != v->miPaintCount; ++i) {
        before = v->miPaintCount;
        Pump();
        wxMilliSleep(20);
    }
    // Same time: the idle loop's check posts nothing.
    EXPECT_TRUE(v->CheckGLRefresh(v->miLastDrawnFrame, v->miLastDrawnStep));
    Pump();
    EXPECT_EQ(v->miPaintCount, before);
    // The clock moved: the idle loop asks for one paint, which draws that frame.
    mMain->mpCTimeCtrl->miFrame += 3;
    EXPECT_TRUE(WaitForPaints(v, before, [this] { Pump(1); }));
    EXPECT_EQ(v->miLastDrawnFrame, mMain->mpCTimeCtrl->miFrame);
    // A paint refused by a lock consumes its request, so the next request still paints.
    GbGLLockModalDialog = true;
    v->RefreshEX(true);
    Pump();
    GbGLLockModalDialog = false;
    EXPECT_EQ(GRefreshQueueCounter, 0);
    int locked = v->miPaintCount;
    v->RefreshEX(true);
    // Not asked again while waiting: the one request must paint.
    EXPECT_TRUE(WaitForPaints(v, locked, [this] { Pump(1); }));
}

// The shipped mesh is read at start-up; it bends fish-eye discs only (the frame-output tests), so
// a plain perspective view with the flag on shows the very same picture.
TEST_F(GuiView, DistortionFlagLeavesAPlainViewUnbent)
{
    ASSERT_NE(MainGLCanvas_cls::mspCDistortion, nullptr);
    EXPECT_TRUE(MainGLCanvas_cls::mspCDistortion->mbLoaded);
    EXPECT_EQ(MainGLCanvas_cls::mspCDistortion->miSkippedFaces, 0);
    MainGLCanvas_cls* v = View(0);
    v->mCShowMessage.mValue = false;  // the status line's timings differ from paint to paint
    std::vector<unsigned char> plain, flagged;
    int w = 0, h = 0;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, plain, w, h));
    size_t grey = 0;
    for (size_t i = 0; i + 2 < plain.size(); i += 3)
        grey += plain[i] > 40 && plain[i] == plain[i + 1] && plain[i + 1] == plain[i + 2];
    EXPECT_GT(grey, 100u);  // the ground grid
    v->mCDistortion.mValue = true;
    ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, flagged, w, h));
    EXPECT_EQ(plain, flagged);
    v->mCDistortion.mValue = false;
}

TEST_F(GuiView, ViewPanelToolbarTogglesMemoAndModes)
{
    PostMenuCommand(MenuCommandId::SplitFirst + 3);
    Pump();
    GLCanvasCtrl_cls* p0 = View(0)->mpCParentPanel;
    GLCanvasCtrl_cls* p1 = View(1)->mpCParentPanel;
    EXPECT_EQ(p1->mpCPointOfView->GetValue(), "From +Z to -Z");
    // The grid toggle switches the view's ShowGrid= off and on.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetId(p0->mpCToggle[3]->GetId());
    p0->mpCToggle[3]->SetStatus(1);
    p0->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(View(0)->mCShowGrid.mValue);
    // "From +Y to -Y" sets mode 4 with the orthographic geometry.
    p0->mpCPointOfView->SetValue("From +Y to -Y");
    p0->SyncDisplayModeToCombobox();
    EXPECT_EQ(View(0)->GetDisplayMode(), 4);
    EXPECT_EQ(View(0)->mCGLGeometry.mValue, 1);
    // MEMO hides the view and the toolbar but the chooser; typing shows in the other panels.
    p0->mpCPointOfView->SetValue("MEMO");
    p0->SyncDisplayModeToCombobox();
    Pump();
    EXPECT_FALSE(View(0)->IsShown());
    EXPECT_TRUE(p0->mpCMemo->IsShown());
    EXPECT_FALSE(p0->mpCGeometry->IsShown());
    EXPECT_TRUE(p0->mpCPointOfView->IsShown());
    p0->mpCMemo->SetValue("notes for the scene");
    EXPECT_EQ(p1->mpCMemo->GetValue(), "notes for the scene");
    EXPECT_EQ(mMain->mpCFrameMain->mCMemoString.mStr, "notes for the scene");
    // Back to Free: the view returns.
    p0->mpCPointOfView->SetValue("Free");
    p0->SyncDisplayModeToCombobox();
    Pump();
    EXPECT_TRUE(View(0)->IsShown());
    EXPECT_FALSE(p0->mpCMemo->IsShown());
}

TEST_F(GuiView, FifthViewInTheExtraWindowSharesTheContextAndKeepsItsSettings)
{
    GLExtraFrame_cls* extra = mMain->mpCFrameMain->mpCExtraFrame;
    ASSERT_NE(extra, nullptr);
    MainGLCanvas_cls* v4 = extra->mpCCanvasCtrl->mpCCanvas;
    EXPECT_EQ(v4->muPanelIndex, 4u);
    EXPECT_FALSE(v4->mCShowMessage.mValue);  // view 4 starts without messages
    PostMenuCommand(MenuCommandId::ExtraPanel);
    Pump();
    ASSERT_TRUE(v4->IsShownOnScreen());
    EXPECT_GT(v4->miPaintCount, 0);
    // Copy of View 0 (offered by view 4 only) draws from view 0's camera.
    EXPECT_EQ(extra->mpCCanvasCtrl->mpCPointOfView->GetCount(), 10u);
    EXPECT_EQ(View(0)->mpCParentPanel->mpCPointOfView->GetCount(), 9u);
    extra->mpCCanvasCtrl->mpCPointOfView->SetValue("Copy of View 0");
    extra->mpCCanvasCtrl->SyncDisplayModeToCombobox();
    Mouse(View(0), wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(View(0), wxEVT_MOTION, 130, 110, true);
    Mouse(View(0), wxEVT_LEFT_UP, 130, 110, false);
    Pump();
    EXPECT_TRUE(v4->mCCamera == View(0)->mCCamera);
    // One context: a texture of view 0 exists in view 4.
    View(0)->SetCurrent(*View(0)->mpCContext);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    v4->SetCurrent(*v4->mpCContext);
    EXPECT_TRUE(glIsTexture(tex));
    // Full screen and back.
    PostMenuCommand(MenuCommandId::FullScreen);
    Pump();
    EXPECT_TRUE(extra->IsFullScreen());
    PostMenuCommand(MenuCommandId::FullScreenOff);
    Pump();
    EXPECT_FALSE(extra->IsFullScreen());
    // Closing hides the window; reopening shows the same view with its settings.
    v4->mCShowGrid.mValue = false;
    extra->Close();
    Pump();
    EXPECT_FALSE(extra->IsShown());
    PostMenuCommand(MenuCommandId::ExtraPanel);
    Pump();
    EXPECT_TRUE(extra->IsShown());
    EXPECT_EQ(extra->mpCCanvasCtrl->mpCCanvas, v4);
    EXPECT_FALSE(v4->mCShowGrid.mValue);
    EXPECT_EQ(v4->GetDisplayMode(), 9);
    // Its blocks travel with the project.
    wxString path = wxString::FromUTF8(mDir.File("x.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    v4->mCShowGrid.mValue = true;
    v4->SetDisplayMode(0, false);
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    EXPECT_FALSE(v4->mCShowGrid.mValue);
    EXPECT_EQ(v4->GetDisplayMode(), 9);
}

TEST_F(GuiView, EachPaintHandsTheProgramsItsProjection)
{
    MainGLCanvas_cls* v = View(0);
    ShaderCtrl_cls* shaders = GCClassProvider.GetPCShaderCtrl();
    ASSERT_TRUE(shaders->mbInitialized);
    EXPECT_TRUE(shaders->mbEnabled);  // PREF_USE_SHADER= 1
    // The inverse projection is read by the smooth clipping, so the programs use it only then.
    shaders->mbSmoothClipping = true;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));  // the paint hands the uniforms over
    v->SetCurrent(*v->mpCContext);
    unsigned prog = shaders->mCItems[ShaderCtrl_cls::P_BASIC_POINT].mProgram;
    GLfloat inv11 = 0, inv15 = 0;
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV11], &inv11);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV15], &inv15);
    // 1 / eye distance = inv11 * z_ndc + inv15: the near plane at z_ndc = -1.
    EXPECT_NEAR(1.0 / (inv15 - inv11), v->mCPerspective.mNear, 1e-4);
    EXPECT_NEAR(1.0 / (inv15 + inv11), v->mCPerspective.mFar, v->mCPerspective.mFar * 1e-2);
    // An orthographic view hands over the exact inverse row, no division by zero.
    v->SetDisplayMode(5, false);
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));
    v->SetCurrent(*v->mpCContext);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV11], &inv11);
    glGetUniformfv(prog, shaders->mLocation[ShaderCtrl_cls::P_BASIC_POINT][ShaderCtrl_cls::U_PROJ_INV15], &inv15);
    EXPECT_EQ(inv11, 0.0f);
    EXPECT_EQ(inv15, 1.0f);
    // Switched off in the preferences: the programs are not used.
    mMain->GetPCPreference()->mCUseShader.mValue = 0;
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));
    EXPECT_FALSE(shaders->mbEnabled);
}

// The main road: a binary series opened through the data loader is drawn by the view's paint,
// through the active sequence's drawer, at the pixels gluProject gives for the view's matrices.
TEST_F(GuiView, PaintDrawsTheLoadedSeriesWhereGluProjectSaysInTheCurveColour)
{
    const int n = 16;
    std::vector<std::array<float, 3>> grid;
    for (int i = 0; i < n; ++i)
        grid.push_back({-1.5f + (i % 4), -1.5f + (i / 4), 0.5f});
    OpenPositionSeries(mMain, mDir, "v", SamePositions(grid));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    const float colour[4] = {1.0f, 0.25f, 0.5f, 1.0f};
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = colour[k];
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    // The first paint asks for the frame; the reader's completion is waited for here, not in the paint.
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { v->RefreshEX(true); }));
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    ASSERT_TRUE(v->mbParticlesReady);
    DrawnPicture picture;
    ASSERT_TRUE(picture.Read(v));
    const std::vector<unsigned char>& rgb = picture.rgb;
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char* p = picture.At(-1.5 + (i % 4), -1.5 + (i / 4), 0.5, 2);
        if (!p)
            continue;
        ++inside;
        EXPECT_NEAR(p[0], 255, 3) << "particle " << i;
        EXPECT_NEAR(p[1], 64, 3) << "particle " << i;
        EXPECT_NEAR(p[2], 128, 3) << "particle " << i;
    }
    EXPECT_GT(inside, 0) << "the default camera sees the particles";
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "the corner stays background";
}

// The view draws directly: what it cannot show is said in its message, and the picture goes on.
TEST_F(GuiView, DirectDrawingSaysWhatItCannotShow)
{
    StereoGram_cls* stereo = GCClassProvider.GetPCStereogram();
    stereo->mCStereogramType.mValue = 1;
    stereo->mCStereogramEye.mValue = 4;
    MainGLCanvas_cls* v = View(0);
    v->SetCurrent(*v->mpCContext);
    v->mStrMessage.clear();
    v->CheckWarningForDirectDraw();
    EXPECT_EQ(v->mStrMessage, "Direct Display Mode does not support stereogram.\n");
    stereo->mCStereogramType.mValue = 0;
    v->mStrMessage.clear();
    v->CheckWarningForDirectDraw();
    EXPECT_TRUE(v->mStrMessage.empty());
    // Through the paint with frame buffers off by the preference: each problem one line, in order.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    const wxString head = "Direct Display Mode does not support ";
    struct Case {
        int geometry;
        unsigned shadow, render;
        bool fbo;
        wxString expect;
    };
    const Case cases[] = {
        // The direct picture draws the shadow stages itself (the window has a stencil buffer).
        {3, 1, 0, true, head + "fisheye or panorama.\n"},
        {0, 0, 2, true, head + "depth buffer output\n"},
        {5, 0, 0, false,
         "FBO is not supported. Plase upgrade your OpenGL environment. You can not use most advanced openGL "
         "functions on remote desktop.\n" + head + "fisheye or panorama.\n"},
        {0, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        v->mCGLGeometry.mValue = c.geometry;
        ShadowVolume_cls::msCShadowType.mValue = c.shadow;
        MainGLCanvas_cls::msCRenderType.mValue = c.render;
        FBO_cls::msbSupported = c.fbo;
        const int before = v->miPaintCount;
        v->RefreshEX(true);
        for (int i = 0; i < 200 && v->miPaintCount == before; ++i)
            Pump(2);
        EXPECT_EQ(v->mStrLastMessage, c.expect) << "geometry " << c.geometry;
    }
    FBO_cls::msbSupported = true;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
}

// The depth-range expression editor from the view's menu: Cancel keeps the text; OK stores the
// text without its trailing blanks as one undo step, and the next paint takes its near and far
// planes from it.
TEST_F(GuiView, DepthRangeExpressionEditorStoresTrimmedTextAsOneUndoStep)
{
    MainGLCanvas_cls* v = View(0);
    ConfItemSTR_cls& expression = v->mCCameraProperty.mCExpression;
    ASSERT_EQ(expression.mStr, "return min, max");
    GCUndoList.Clear();
    wxString prompt;
    auto answer = [&prompt](bool ok, const wxString& text) {
        wxTheApp->CallAfter([ok, text, &prompt] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
                if (!d || !d->IsModal())
                    continue;
                EXPECT_EQ(d->GetTitle(), "Expression Editor");
                EXPECT_EQ(d->GetValue(), "return min, max");
                d->GetPCRichText()->SetValue(text);
                wxCommandEvent e(wxEVT_BUTTON, ok ? 6543 : 6544);
                d->GetEventHandler()->AddPendingEvent(e);
            }
        });
    };
    auto menu = [&] {
        wxCommandEvent e(wxEVT_MENU, 6147);
        e.SetEventObject(v);
        v->GetEventHandler()->ProcessEvent(e);
    };
    answer(false, "return 7, 8");
    menu();
    EXPECT_EQ(expression.mStr, "return min, max");
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    answer(true, "return 2, 40  \n\n");
    menu();
    EXPECT_EQ(expression.mStr, "return 2, 40");
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 2.0f);
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mFar), 40.0f);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(expression.mStr, "return min, max");
    v->GLDrawMain();
    EXPECT_FLOAT_EQ(float(v->mCPerspective.mNear), 0.03f);
}

TEST_F(GuiView, MissingFrameBuffersWantedByThePreferenceReplaceThePictureWithTheWarning)
{
    MainGLCanvas_cls* v = View(0);
    v->mCShowGrid.mValue = true;
    auto picture = [&] {
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
        return rgb;
    };
    // Counts of text-grey (212) and grid-grey (77) pixels, and the rows the text-grey ones use.
    auto census = [&](const std::vector<unsigned char>& rgb, int& warning, int& grid, int& top, int& bottom) {
        warning = grid = 0;
        top = -1;
        bottom = 1 << 30;
        const int w = v->mWidth;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2] && std::abs(rgb[i] - 212) <= 2) {
                ++warning;
                const int y = int(i / 3) / w;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
            grid += std::abs(rgb[i] - 77) <= 4 && rgb[i] == rgb[i + 2];
        }
    };
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
    FBO_cls::msbSupported = false;
    int warning = 0, grid = 0, top = 0, bottom = 0;
    census(picture(), warning, grid, top, bottom);
    EXPECT_GT(warning, 200) << "three lines of text";
    EXPECT_EQ(grid, 0) << "no scene behind the warning";
    // Centred: the text rows straddle the middle of the view.
    EXPECT_LT(bottom, v->mHeight / 2);
    EXPECT_GT(top, v->mHeight / 2);
    EXPECT_FALSE(GbGLLockDrawing);
    // Frame buffers off by the preference: the scene, with the reason in the message line.
    mMain->GetPCPreference()->mCUseFBO.mValue = 0;
    census(picture(), warning, grid, top, bottom);
    EXPECT_GT(grid, 100);
    EXPECT_TRUE(v->mStrLastMessage.StartsWith("FBO is not supported.")) << v->mStrLastMessage;
    FBO_cls::msbSupported = true;
    mMain->GetPCPreference()->mCUseFBO.mValue = 1;
}

TEST_F(GuiView, AChangedSelectionRedrawsTheOtherViewsOnce)
{
    MainGLCanvas_cls* v = View(0);
    MainGLCanvas_cls* other = View(1);
    mMain->mpCFrameMain->mpCTopHalfPanel->SplitPanel(4);  // all four views shown
    // Until the layout's own repaints have settled (a loaded machine delivers them late).
    auto settle = [&] {
        int last = -1;
        for (int i = 0; i < 100 && other->miPaintCount != last; ++i) {
            last = other->miPaintCount;
            Pump();
            wxMilliSleep(50);
            Pump();
        }
        return other->miPaintCount;
    };
    settle();
    ASSERT_TRUE(other->IsShownOnScreen());
    const int quiet = settle();
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));  // view 0 has painted before the others are counted
    EXPECT_EQ(settle(), quiet) << "a plain repaint of view 0 leaves the others alone";
    v->mbSelectionChanged = true;
    v->RefreshEX(true);
    for (int i = 0; i < 100 && other->miPaintCount == quiet; ++i)
        Pump(2);
    EXPECT_FALSE(v->mbSelectionChanged);
    EXPECT_GT(other->miPaintCount, quiet) << "the redraw request reached the other views";
    const int after = settle();
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(1); }));
    EXPECT_EQ(settle(), after) << "once";
}
