// Mixed classes and stencil shadows of the particle drawer reached through the main object:
// the mixed path's points under a point program, one point size on every road, classes drawn in
// depth order with their state changes, and the particles' shadow on the analytic ellipse in both
// paths.
#include "GuiParticleDrawFixture.h"

using namespace particledraw;

// Points of the mixed path with a point program and per-particle radii: each point is
// PointSize= x its radius pixels wide (radii 1 and 3 at size 3: 3 x 3 and 9 x 9 pixels); with
// fixed-function points ("PointShader=" 0) both are PointSize= wide.
TEST_F(GuiParticleDraw, MixedPathPointsTakeTheirRadiusUnderAPointProgram)
{
    RestartWithRunTimeData({0, 5});
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    ASSERT_NO_FATAL_FAILURE(BuildProgramSet());
    {
        FILE* out = std::fopen(mDir.File("r0000.dat").c_str(), "wb");
        float t = 0;
        int32_t n = 2;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&n, 4, 1, out);
        const float rows[2][4] = {{-1, 0, 0, 1}, {1, 0, 0, 3}};
        std::fwrite(rows, 4, 8, out);
        std::fclose(out);
    }
    mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("r0000.dat")));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 1;
    GLAttribute_cls* a = attrs[0];
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
    a->mCPointSize.mValue = 3;
    a->mCRadiusType.mValue = 0;
    ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = 1.0f;
    struct Case {
        unsigned pointShader;
        int left, right;  // lit pixels around each particle
    } cases[] = {{1, 9, 81}, {0, 9, 9}};
    for (const Case& c : cases) {
        a->mCPointShader.mValue = c.pointShader;
        SetCamera(drawer, true);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        EXPECT_EQ(drawer->miLastPath, 4);
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int left = 0, right = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (px[4 * (y * kSize + x)] > 128)
                    ++(x < kSize / 2 ? left : right);
        EXPECT_EQ(left, c.left) << "point shader " << c.pointShader;
        EXPECT_EQ(right, c.right) << "point shader " << c.pointShader;
    }
    a->mCPointShader.mValue = 0;
}

// One type's points keep their drawn size whichever road draws them: alone (one type, the
// point paths) or among classes (the mixed path, per particle or from point arrays). With
// DownSizing= 10 the radius factor 1.83 makes size 3 five pixels wide (25 lit pixels) on every
// road; a size of 0 read from a file is drawn one pixel wide, with no GL error.
TEST_F(GuiParticleDraw, PointSizeIsTheSameOnEveryRoad)
{
    RestartWithRunTimeData({0, 5});
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    {
        FILE* out = std::fopen(mDir.File("s0000.dat").c_str(), "wb");
        float t = 0;
        int32_t n = 2;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&n, 4, 1, out);
        const float rows[2][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}};
        std::fwrite(rows, 4, 8, out);
        std::fclose(out);
    }
    mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("s0000.dat")));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    GLAttribute_cls* a = attrs[0];
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
    a->mCPointShader.mValue = 0;
    a->mCRadiusType.mValue = 1;
    ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = 1.0f;
    struct Case {
        int pointSize, downSizing, lit;
    } cases[] = {{3, 1, 9}, {3, 10, 25}, {0, 1, 1}};
    struct Road {
        const char* name;
        unsigned classify;
        bool pointArrays;
    } roads[] = {{"one type", 0, true}, {"mixed, point arrays", 1, true}, {"mixed, per particle", 1, false}};
    for (const Case& c : cases)
        for (const Road& r : roads) {
            SCOPED_TRACE(std::string(r.name) + ", size " + std::to_string(c.pointSize) + ", downsizing " +
                         std::to_string(c.downSizing));
            a->mCPointSize.mValue = c.pointSize;
            options->mCDownSizing.mValue = c.downSizing;
            options->mCClassify.mValue = r.classify;
            drawer->mbPointArrays = r.pointArrays;
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            while (glGetError() != GL_NO_ERROR) {
            }
            SetCamera(drawer, true);
            drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
            drawer->GLDraw(0, 0, false, attrs);
            drawer->GLDrawEnd();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_EQ(drawer->miLastPath == 4, r.classify != 0);
            glFinish();
            std::vector<unsigned char> px(kSize * kSize * 4);
            glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            int lit = 0;
            for (size_t i = 0; i < px.size(); i += 4)
                lit += px[i] > 128;
            EXPECT_EQ(lit, c.lit * (c.downSizing == 1 ? 2 : 1));
        }
    options->mCDownSizing.mValue = 1;
    options->mCClassify.mValue = 0;
    drawer->mbPointArrays = true;
}

// Four classes in one depth order through the sequence's drawer: a point, a billboard, a sphere
// and a billboard with other blending, interleaved in depth. Every particle is drawn once in depth
// order with blending set only when it changes and batches closed on class changes; with the
// hold-back a particle waits for the next one of its class, trading order for fewer changes.
TEST_F(GuiParticleDraw, MixedClassesDrawInDepthOrderWithTheirStateChangesAndHoldBack)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    // Eight particles on a row, each nearer the camera than the one before; classes by file order.
    const int kClasses[8] = {0, 0, 1, 2, 1, 3, 3, 2};
    {
        FILE* out = std::fopen(mDir.File("m0000.dat").c_str(), "wb");
        float t = 0;
        int32_t n = 8;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&n, 4, 1, out);
        for (int i = 0; i < n; ++i) {
            float p[3] = {-1.4f + 0.4f * i, 0.0f, -1.0f + 0.25f * i};
            int32_t type = kClasses[i];
            std::fwrite(p, 4, 3, out);
            std::fwrite(&type, 4, 1, out);
        }
        std::fclose(out);
    }
    mMain->mpCDataLoader->GetGrammer().SetBodyGrammer({0, 7});
    mMain->mpCDataLoader->SetLoadInfo();
    mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("m0000.dat")));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    GCClassProvider.GetGPCSphere()->InitializeIfNot();
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 1;  // each particle takes its type's attributes
    const unsigned kinds[4] = {GLAttribute_cls::DRAW_POINT, GLAttribute_cls::DRAW_BILLBOARD,
                               GLAttribute_cls::DRAW_SPHERE, GLAttribute_cls::DRAW_BILLBOARD};
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 1}};
    for (int t = 0; t < 4; ++t) {
        ASSERT_NE(attrs[t], nullptr);
        attrs[t]->mCDrawType.mValue = kinds[t];
        attrs[t]->mCBlendType.mValue = t == 3 ? 1 : 0;
        attrs[t]->mCBlendTypeObj.mValue = 1;
        attrs[t]->mCAlphaFactor.mValue = 1.0f;
        attrs[t]->mCAlphaFactorObj.mValue = 1.0f;
        attrs[t]->mCRadiusType.mValue = 1;
        attrs[t]->mCRadiusFactorForConst.mValue = 0.1f;
        attrs[t]->mCPointSize.mValue = 3;
        attrs[t]->mCDrawQuality.mValue = 0;
        ColorCurve_cls* curve = attrs[t]->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 3; ++k)
            curve->mCConstantColor.mValues[k] = colours[t][k];
        curve->mCConstantColor.mValues[3] = 1.0f;
    }
    Preference_cls* prefs = mMain->GetPCPreference();
    ASSERT_NE(prefs, nullptr);
    struct Case {
        int hold;
        const char* log;
    } cases[] = {
        // Far to near: 0 1 2 3 4 5 6 7 (classes 0 0 1 2 1 3 3 2).
        {0, "b0 d0.0 d0.1 c1 d1.2 b2 d2.3 b1 d1.4 b3 d3.5 d3.6 c2 d2.7 "},
        // Held: 0 until 1, 2 until 4, 5 until 6, 7 until the end.
        {1, "b0 d0.0 d0.1 b2 d2.3 b1 d1.2 d1.4 b3 d3.5 d3.6 c2 d2.7 "},
    };
    for (const Case& c : cases) {
        prefs->mCCachedSort.mValue = unsigned(c.hold);  // the preferences dialog's change
        prefs->ApplyToConsumers();
        SetCamera(drawer, true);
        glEnable(GL_LIGHT0);  // a headlight for the sphere
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        glDisable(GL_LIGHT0);
        EXPECT_EQ(drawer->miLastPath, 4);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(drawer->mstrLastSequentialLog, c.log) << "hold-back " << c.hold;
        // Every particle is where gluProject puts it: points and billboards in their class's colour,
        // the sphere lit; half-way between neighbours stays black.
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        ASSERT_EQ(s->particleNum, 8);
        for (int i = 0; i < 8; ++i) {
            double wx, wy, wz;
            gluProject(s->position[i][0], s->position[i][1], s->position[i][2], model, proj, view, &wx, &wy, &wz);
            const unsigned char* p = &px[4 * (int(wy) * kSize + int(wx))];
            const int t = kClasses[i];
            if (t == 2) {
                EXPECT_GT(p[0] + p[1] + p[2], 60) << "sphere " << i;
            } else {
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(p[k], colours[t][k] * 255, 3) << "particle " << i << " channel " << k;
            }
            gluProject(s->position[i][0] + 0.2, 0.5, 0, model, proj, view, &wx, &wy, &wz);
            const unsigned char* q = &px[4 * (int(wy) * kSize + int(wx))];
            EXPECT_EQ(q[0] + q[1] + q[2], 0) << "between " << i;
        }
    }

    // One class drawn as billboard plus sphere: each particle a billboard of twice the size in
    // its colour with the sphere inside; the state is unknown after each, so blending is set again.
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    attrs[0]->mCDrawType.mValue = GLAttribute_cls::DRAW_BILL_SPHERE;
    prefs->mCCachedSort.mValue = 0;
    prefs->ApplyToConsumers();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHT0);
    drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
    drawer->GLDraw(0, 0, false, attrs);
    drawer->GLDrawEnd();
    glDisable(GL_LIGHT0);
    EXPECT_EQ(drawer->miLastPath, 4);
    EXPECT_EQ(drawer->mstrLastSequentialLog, "b0 d0.0 b0 d0.1 b0 d0.2 b0 d0.3 b0 d0.4 b0 d0.5 b0 d0.6 b0 d0.7 ");
    glFinish();
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
    for (int i = 0; i < 8; ++i) {
        double wx, wy, wz;
        // Outside the sphere (radius 0.1), inside the billboard (half-width 0.2): the billboard's red.
        gluProject(s->position[i][0] + 0.15, 0, s->position[i][2], model, proj, view, &wx, &wy, &wz);
        const unsigned char* p = &px[4 * (int(wy) * kSize + int(wx))];
        EXPECT_NEAR(p[0], 255, 3) << "billboard of " << i;
        EXPECT_NEAR(p[1] + p[2], 0, 3) << "billboard of " << i;
        // Outside both.
        gluProject(s->position[i][0], 0.3, s->position[i][2], model, proj, view, &wx, &wy, &wz);
        p = &px[4 * (int(wy) * kSize + int(wx))];
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << "above " << i;
    }
    attrs[0]->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
}

// The shadow pass through the sequence's drawer with the program set built from GL/ as the views
// build it: one sphere between an oblique light and a white plane darkens exactly the analytic
// ellipse where its cylinder meets the plane, in the single-type and in the mixed-class path. A
// "Shadow Only" type ("CastShadow=" 3, read from the project's attribute text) casts the same
// shadow and is not drawn itself; "CastShadow=" 0 and a light the type does not receive cast none.
TEST_F(GuiParticleDraw, ParticleShadowDarkensTheAnalyticEllipseInBothPaths)
{
    RestartWithRunTimeData({0, 7});
    const int kPix = 200;  // 50 pixels a unit
    GLTestContext gl(kPix, kPix);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kPix, kPix);
    ASSERT_TRUE(fbo.Complete());
    ASSERT_NO_FATAL_FAILURE(BuildProgramSet());
    {
        // One particle of type 1 at (-0.5, 0, 0).
        FILE* out = std::fopen(mDir.File("one0000.dat").c_str(), "wb");
        float t = 0, p[3] = {-0.5f, 0, 0};
        int32_t n = 1, type = 1;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&n, 4, 1, out);
        std::fwrite(p, 4, 3, out);
        std::fwrite(&type, 4, 1, out);
        std::fclose(out);
    }
    mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("one0000.dat")));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    // The sphere lists are left to the drawer, which makes them at its first draw.
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    ASSERT_NE(drawer->GetShadowVolume(), nullptr) << "the drawer owns its shadow volumes";
    ShadowVolume_cls::msCShadowLength.mValue = 20;  // 5 units at size 0.25: through the plane
    ShadowVolume_cls::msCShadowQuality.mValue = 1;  // 16 sides

    // The light falls at 45 degrees: down and toward +x. The shadow's centre on the plane z = -1
    // is one unit right of the particle; its cross-section is stretched by sqrt(2) along x.
    const float light[3] = {std::sqrt(0.5f), 0, -std::sqrt(0.5f)};
    double angle1 = 0, angle2 = 0;
    ShadowVolume_cls::GetLightAngles(light, angle1, angle2);
    EXPECT_NEAR(angle1, 0, 1e-9);
    EXPECT_NEAR(angle2, 45, 1e-3);
    const double r = 0.98 * 0.25 * 50;  // the cylinder's radius in pixels
    const double ellipse = std::sqrt(2.0) * 0.5 * 16 * r * r * std::sin(2 * M_PI / 16);
    const double shadowX = (0.5 + 2) * 50, sphereX = (-0.5 + 2) * 50, centreY = 100;

    struct Case {
        const char* name;
        int classify;
        int castShadow;
        bool receive;
        bool wantShadow, wantSphere;
        int drawType = GLAttribute_cls::DRAW_SPHERE;
    } cases[] = {
        {"single type, casts", 0, 1, true, true, true},
        {"single type, shadow only", 0, 3, true, true, false},
        {"mixed classes, casts", 1, 1, true, true, true},
        {"mixed classes, shadow only", 1, 3, true, true, false},
        {"single type, no shadow", 0, 0, true, false, true},
        {"mixed classes, light not received", 1, 1, false, false, true},
        // Billboards cast from a point moved back toward the light: the same ground shadow.
        // A billboard writes no depth ("UseDepthMask=" 0), so it takes no shadow of its own
        // volume, even after the view wrote depth itself.
        {"single type billboard, casts", 0, 1, true, true, true, GLAttribute_cls::DRAW_BILLBOARD},
        {"mixed billboard classes, shadow only", 1, 3, true, true, false, GLAttribute_cls::DRAW_BILLBOARD},
    };
    for (const Case& c : cases) {
        GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = unsigned(c.classify);
        // Classify 0 draws every particle with type 0's attributes, 1 with its own type's.
        for (int t = 0; t < 2; ++t) {
            GLAttribute_cls* a = attrs[t];
            // The material keys as a project file holds them.
            wxString text = "-BeginConfItem" + a->mStrPrefix + "GLAttrib\n" + a->mStrPrefix + wxString::Format("DrawType=%d\n", c.drawType) +
                            a->mStrPrefix + "RadiusType=1\n" + a->mStrPrefix + "RadiusFactorForConst=0.25\n" +
                            a->mStrPrefix + wxString::Format("CastShadow=%d\n", c.castShadow) + a->mStrPrefix +
                            "LightRecieve=" + (c.receive ? "1" : "0") + " 1 1 1 1 1 1\n-EndConfItem\n";
            std::wistringstream in(text.ToStdWstring());
            std::wstring line;
            while (std::getline(in, line))
                a->ReadStrLine(in, line);
            ASSERT_EQ(a->GetDrawType(), c.drawType) << c.name;
            for (int m = GLAttribute_cls::CURVE_AMBIENT; m <= GLAttribute_cls::CURVE_SPECULAR; ++m) {
                float* blue = a->GetColorCurve(m)->mCConstantColor.mValues;  // a blue sphere on white
                blue[0] = blue[1] = 0, blue[2] = blue[3] = 1;
            }
            ASSERT_EQ(a->mCMaterial.GetCastShadow(), c.castShadow) << c.name;
        }
        // The view's scene: camera above looking down, a white plane, then the particles.
        glViewport(0, 0, kPix, kPix);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 30);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const double eye[3] = {0, 0, 10}, dir[3] = {0, 0, -1}, up[3] = {0, 1, 0};
        drawer->SetCameraPos(eye);
        drawer->SetCameraDir(dir);
        drawer->SetCameraBaseDir(dir, up);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(-3, -3, -1), glVertex3f(3, -3, -1), glVertex3f(3, 3, -1), glVertex3f(-3, 3, -1);
        glEnd();
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        const int singlePath = c.drawType == GLAttribute_cls::DRAW_SPHERE ? 8 : 6;
        EXPECT_EQ(drawer->miLastPath, c.classify ? 4 : c.wantSphere ? singlePath : 0) << c.name;
        EXPECT_TRUE(GCClassProvider.GetGPCSphere()->IsInitialized());

        // The shadow pass: stencil counting with depth and colour writes off.
        drawer->GetShadowVolume()->mbUsed = false;
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xff);
        glDepthMask(GL_FALSE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        if (c.classify)
            drawer->SetLightSourceInfo(0, light, angle1, angle2);
        else
            drawer->SetLightSourceInfo(0, light);  // the angles from the vector
        drawer->GLDrawShadowPass(0, 0, false, attrs);
        drawer->GLDrawEnd();
        EXPECT_EQ(drawer->GetShadowVolume()->mbUsed, c.wantShadow) << c.name;
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_DEPTH_TEST);
        ShadowVolume_cls::PaintShadow();
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;

        std::vector<unsigned char> px(kPix * kPix * 4);
        glReadPixels(0, 0, kPix, kPix, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // Black pixels inside the ellipse of the shadow, and anywhere else than the sphere.
        int inEllipse = 0, elsewhere = 0;
        const double a = r * std::sqrt(2.0) + 1.5, b = r + 1.5, sphereR = 0.25 * 50 + 1.5;
        for (int y = 0; y < kPix; ++y)
            for (int x = 0; x < kPix; ++x) {
                if (px[4 * (y * kPix + x)] >= 128)
                    continue;
                const double ex = (x + 0.5 - shadowX) / a, ey = (y + 0.5 - centreY) / b;
                const double sx = x + 0.5 - sphereX, sy = y + 0.5 - centreY;
                if (ex * ex + ey * ey <= 1)
                    ++inEllipse;
                else if (sx * sx + sy * sy > sphereR * sphereR)
                    ++elsewhere;
            }
        EXPECT_NEAR(inEllipse, c.wantShadow ? ellipse : 0, 0.06 * ellipse) << c.name;
        EXPECT_EQ(elsewhere, 0) << c.name;
        // The particle's centre: the blue sphere (or the grey billboard) where it is drawn, the
        // white plane where not.
        const unsigned char* centre = &px[4 * (int(centreY) * kPix + int(sphereX))];
        if (c.wantSphere)
            EXPECT_LT(centre[0], c.drawType == GLAttribute_cls::DRAW_SPHERE ? 30 : 250) << c.name;
        else
            EXPECT_EQ(centre[0], 255) << c.name;
    }
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
}
