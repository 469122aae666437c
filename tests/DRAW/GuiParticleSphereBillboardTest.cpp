// Billboards and spheres of the particle drawer reached through the main object: both drawn
// through the sequence's drawer, sphere material curves, textures and pseudo spheres, colour
// scripts calling the programs' functions, point sprites against the quads, and the types'
// programs shading them.
#include "GuiParticleDrawFixture.h"

using namespace particledraw;

// Billboards, spheres and the threaded billboard path through the sequence's drawer: each kind
// takes its own path and covers the projected particle positions; the threaded path (chosen by
// the preferences the main object copies in) draws the same picture as the block path.
TEST_F(GuiParticleDraw, BillboardsAndSpheresDrawThroughTheSequenceDrawer)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    ASSERT_EQ(GLDrawSphere_cls::mspCSphereLink, GCClassProvider.GetGPCSphere()) << "the registry links the spheres";
    GCClassProvider.GetGPCSphere()->InitializeIfNot();  // the views' GL start-up does this
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    ColorCurve_cls* curve = attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = 1.0f;
    attrs[0]->mCRadiusType.mValue = 1;
    attrs[0]->mCRadiusFactorForConst.mValue = 0.1f;
    struct Case {
        int drawType, multi, path;
    } cases[] = {{GLAttribute_cls::DRAW_BILLBOARD, 0, 6}, {GLAttribute_cls::DRAW_BILLBOARD, 1, 7},
                 {GLAttribute_cls::DRAW_SPHERE, 0, 8}};
    std::vector<std::vector<unsigned char>> pictures;
    for (const Case& c : cases) {
        attrs[0]->mCDrawType.mValue = unsigned(c.drawType);
        BillboardThreaded_cls::msPrefBillboardMulti = c.multi;
        BillboardThreaded_cls::msPrefBillboardBufferMax = 4;  // 25 particles: chunks of 4
        SetCamera(drawer);
        glEnable(GL_LIGHT0);  // a headlight for the spheres
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        EXPECT_EQ(drawer->miLastPath, c.path) << c.drawType << c.multi;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        int covered = 0;
        for (int i = 0; i < s->particleNum; ++i) {
            double wx, wy, wz;
            gluProject(s->position[i][0], s->position[i][1], s->position[i][2], model, proj, view, &wx, &wy, &wz);
            covered += px[4 * (int(wy) * kSize + int(wx))] > 40;
            double bx, by, bz;  // half-way to the neighbour stays black
            gluProject(s->position[i][0] + 0.25, s->position[i][1] + 0.25, 0, model, proj, view, &bx, &by, &bz);
            EXPECT_EQ(px[4 * (int(by) * kSize + int(bx))], 0);
        }
        EXPECT_EQ(covered, s->particleNum) << c.drawType << c.multi;
        pictures.push_back(px);
    }
    EXPECT_EQ(pictures[0], pictures[1]) << "threaded and block billboards";
    EXPECT_FALSE(drawer->mstrLastBillboardLog.empty());
    BillboardThreaded_cls::msPrefBillboardMulti = 0;
    BillboardThreaded_cls::msPrefBillboardBufferMax = 400000;
}

// A sphere's diffuse curve keyed green to red and fed by "Distance to origin" over 0..Max, in
// both drawing paths: the centre of every sphere (lit head-on by a headlight, ambient and specular
// black) shows the colour of its distance, and a new Max changes it. The mixed path draws first,
// so it must scale its curves itself.
TEST_F(GuiParticleDraw, SphereMaterialCurvesFollowTheirDependenceAndScaleInBothPaths)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls* a = attrs[0];
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    a->mCRadiusType.mValue = 1;
    a->mCRadiusFactorForConst.mValue = 0.1f;
    a->mCAlphaFactorObj.mValue = 1.0f;
    for (int k : {GLAttribute_cls::CURVE_AMBIENT, GLAttribute_cls::CURVE_SPECULAR}) {
        ColorCurve_cls* black = a->GetColorCurve(k);
        black->mCUseColorCurve.mValue = false;
        for (int c = 0; c < 3; ++c)
            black->mCConstantColor.mValues[c] = 0.0f;
    }
    ColorCurve_cls* diffuse = a->GetColorCurve(GLAttribute_cls::CURVE_DIFFUSE);
    diffuse->mCUseColorCurve.mValue = true;
    const ColorCurveKeyRow rows[2] = {{0.0, 0, 1, 0, 1}, {1.0, 1, 0, 0, 1}};
    diffuse->SetKeysDirect(2, rows);
    diffuse->mCDependType.mValue = 2;  // "Distance to origin"
    diffuse->mCScalingType.mValue = 0;
    diffuse->mCScalingMin.mValue = 0.0f;
    struct Case {
        int classify, path;
        float max;
    } cases[] = {{1, 4, 1.0f}, {1, 4, 2.0f}, {0, 8, 1.0f}, {0, 8, 2.0f}};
    for (const Case& c : cases) {
        GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = unsigned(c.classify);
        diffuse->mCScalingMax.mValue = c.max;
        SetCamera(drawer, true);
        glEnable(GL_LIGHT0);  // a headlight: the centre of a sphere shows its diffuse colour
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        EXPECT_EQ(drawer->miLastPath, c.path);
        const DrawnPixels picture;
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        ASSERT_EQ(s->particleNum, kGrid * kGrid);
        for (int i = 0; i < s->particleNum; ++i) {
            const float* p = s->position[i];
            const double d = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
            const double t = std::min(1.0, d / c.max);  // beyond the last key its colour holds
            const unsigned char* q = picture.At(p[0], p[1], p[2]);
            // Lit at about N.L = 1 (the facets of the sphere tilt it a little): red over red +
            // green is the curve position.
            const double sum = q[0] + q[1];
            EXPECT_GT(sum, 230) << "classify " << c.classify << " particle " << i;
            EXPECT_NEAR(q[0] / sum, t, 0.03) << "classify " << c.classify << " max " << c.max << " particle " << i;
            EXPECT_LE(q[2], 8);
        }
    }
    diffuse->mCUseColorCurve.mValue = false;
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
}

// A single-type sphere shows its own texture ("TexFormat1=", here a red image) from the first
// paint on, without billboards having loaded the billboard texture before.
TEST_F(GuiParticleDraw, SingleTypeSpheresShowTheirTexture)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(wxString::FromUTF8(mDir.File("red.png")), wxBITMAP_TYPE_PNG));
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    GLAttribute_cls* a = attrs[0];
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
    a->mCRadiusType.mValue = 1;
    a->mCRadiusFactorForConst.mValue = 0.1f;
    a->mCTexFormat1.mStr = wxString::FromUTF8(mDir.File("red.png"));
    SetCamera(drawer, true);
    glEnable(GL_LIGHT0);
    drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
    drawer->GLDraw(0, 0, false, attrs);
    drawer->GLDrawEnd();
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(drawer->miLastPath, 8);
    const DrawnPixels picture;
    SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
    for (int i = 0; i < s->particleNum; ++i) {
        const unsigned char* q = picture.At(s->position[i][0], s->position[i][1], 0);
        EXPECT_GT(q[0], 100) << "particle " << i;
        EXPECT_LT(q[1] + q[2], 10) << "the red texture modulates the material, particle " << i;
    }
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
}

// Pseudo spheres draw billboards of a lit sphere seen from the view: bright inside the disc the
// quad's inscribed circle bounds, nothing in the quad's corners; both drawing paths, and the
// image made again at every paint.
TEST_F(GuiParticleDraw, PseudoSpheresDrawTheImageOfALitSphere)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls* a = attrs[0];
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_PSEUDO_SPHERE;
    a->mCRadiusType.mValue = 1;
    a->mCRadiusFactorForConst.mValue = 0.2f;  // quads of half-width 0.2
    a->mCGasShader.mValue = 0;
    a->mCTextureSize.mValue = 0;  // 128 x 128 images
    ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = 1.0f;
    for (int classify : {0, 1, 0}) {
        GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = unsigned(classify);
        SetCamera(drawer, true);
        glEnable(GL_LIGHT0);  // the view's headlight lights the sphere of the image too
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        EXPECT_NE(a->muBillboardTexture[0], 0u);
        EXPECT_EQ(a->miBillboardSize[0], 128);
        const DrawnPixels picture;
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        auto at = [&](double x, double y) {
            const unsigned char* q = picture.At(x, y, 0);
            return q[0] + q[1] + q[2];
        };
        for (int i = 0; i < s->particleNum; ++i) {
            const float* p = s->position[i];
            EXPECT_GT(at(p[0], p[1]), 150) << "classify " << classify << " centre of " << i;
            EXPECT_EQ(at(p[0] + 0.17, p[1] + 0.17), 0) << "classify " << classify << " corner of " << i;
        }
    }
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
}

// A colour dependence script reaches the program's functions: "return C.GetDataValue1(index)"
// colours every point by its value1 (a grey ramp over 0..1), as "return value1" would.
TEST_F(GuiParticleDraw, ColourDependenceScriptsCallTheProgramsFunctions)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    {
        // The grid with value1 = index / 24.
        FILE* out = std::fopen(mDir.File("v0000.dat").c_str(), "wb");
        float t = 0;
        int32_t n = kGrid * kGrid;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&n, 4, 1, out);
        for (int i = 0; i < n; ++i) {
            float p[4] = {-1.0f + 0.5f * (i % kGrid), -1.0f + 0.5f * (i / kGrid), 0.0f, i / 24.0f};
            std::fwrite(p, 4, 4, out);
        }
        std::fclose(out);
    }
    mMain->mpCDataLoader->GetGrammer().SetBodyGrammer({0, 8});
    mMain->mpCDataLoader->SetLoadInfo();
    mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("v0000.dat")));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 0;
    attrs[0]->mCPointSize.mValue = 3;
    ColorCurve_cls* curve = attrs[0]->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = true;
    const ColorCurveKeyRow rows[2] = {{0.0, 0, 0, 0, 1}, {1.0, 1, 1, 1, 1}};
    curve->SetKeysDirect(2, rows);
    curve->mCScalingMin.mValue = 0.0f;
    curve->mCScalingMax.mValue = 1.0f;
    curve->mCDependType.mValue = ColorCurve_cls::DEPEND_EXPRESSION;
    curve->mCDependExpression.mStr = "return C.GetDataValue1(index)";
    SetCamera(drawer, true);
    drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
    drawer->GLDraw(0, 0, false, attrs);
    drawer->GLDrawEnd();
    const DrawnPixels picture;
    SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_EQ(s->particleNum, kGrid * kGrid);
    for (int i = 0; i < s->particleNum; ++i) {
        const unsigned char* q = picture.At(s->position[i][0], s->position[i][1], 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(q[c], 255.0 * i / 24.0, 3) << "particle " << i << " channel " << c;
    }
    curve->mCUseColorCurve.mValue = false;
}

// Point-sprite billboards ("GasShader=" 4) through the sequence's drawer with the program set:
// the sprite program expands each kept particle into the same textured quad that the block path
// draws, in the single-type and in the mixed-class path; a thinned order (every second particle)
// draws only its kept particles, never the first ones of the snapshot.
TEST_F(GuiParticleDraw, PointSpriteBillboardsMatchTheQuadsAndDrawOnlyKeptParticles)
{
    RestartWithRunTimeData({0});
    wxInitAllImageHandlers();  // as the program's start-up
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    ASSERT_NO_FATAL_FAILURE(BuildProgramSet());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = attrs[t];
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
        a->mCDrawQuality.mValue = 0;
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.12f;
        a->SetGLCanvasInfo(0, 45.0f, kSize, kSize);
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = 1.0f;
    }
    struct Case {
        const char* name;
        int gas, classify, downSizing, path, quality;
    } cases[] = {
        {"quads", 0, 0, 1, 6, 0},
        {"sprites", 4, 0, 1, 10, 0},
        {"sprites, mixed classes", 4, 1, 1, 4, 0},
        {"quads, every second particle", 0, 0, 2, 6, 0},
        {"sprites, every second particle", 4, 0, 2, 10, 0},
        {"quads facing the camera", 0, 0, 1, 6, 1},
        {"sprites facing the camera", 4, 0, 1, 10, 1},
    };
    std::vector<std::vector<unsigned char>> pictures;
    for (const Case& c : cases) {
        options->mCClassify.mValue = unsigned(c.classify);
        options->mCDownSizing.mValue = c.downSizing;
        options->mCSortOrder.mValue = 0;
        for (int t = 0; t < 4; ++t) {
            attrs[t]->mCGasShader.mValue = unsigned(c.gas);
            attrs[t]->mCDrawQuality.mValue = unsigned(c.quality);
        }
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        EXPECT_EQ(drawer->miLastPath, c.path) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        EXPECT_NE(attrs[0]->muTexture[0], 0u) << "the drawer loads the material's particle texture";
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // Kept particles are lit at their projected centre, dropped ones and the gaps stay black.
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        std::vector<bool> kept(size_t(s->particleNum), false);
        for (int j = 0; j < GLDrawBillboard_cls::msDownsizedAtFBO0; ++j)
            kept[size_t(GLDrawBillboard_cls::mspIndexAndZ->Entries()[j].index)] = true;
        EXPECT_EQ(GLDrawBillboard_cls::msDownsizedAtFBO0, c.downSizing == 1 ? 25 : 13) << c.name;
        for (int i = 0; i < s->particleNum; ++i) {
            double wx, wy, wz;
            gluProject(s->position[i][0], s->position[i][1], s->position[i][2], model, proj, view, &wx, &wy, &wz);
            const unsigned char* p = &px[4 * (int(wy) * kSize + int(wx))];
            if (kept[size_t(i)])
                EXPECT_GT(p[0], 100) << c.name << " particle " << i;
            else
                EXPECT_EQ(p[0], 0) << c.name << " dropped particle " << i;
            gluProject(s->position[i][0] + 0.25, s->position[i][1] + 0.25, 0, model, proj, view, &wx, &wy, &wz);
            EXPECT_EQ(px[4 * (int(wy) * kSize + int(wx))], 0) << c.name << " between " << i;
        }
        pictures.push_back(px);
    }
    // The sprites are the quads: the same texels at the same pixels, up to rounding at the edges.
    auto compare = [&](size_t a, size_t b) {
        int lit = 0, differ = 0;
        for (size_t k = 0; k < pictures[a].size(); k += 4) {
            lit += pictures[a][k] > 0;
            differ += std::abs(int(pictures[a][k]) - int(pictures[b][k])) > 24;
        }
        EXPECT_GT(lit, 0);
        if (differ > lit / 20 && std::getenv("P3_DUMP"))
            for (size_t w : {a, b}) {
                FILE* f = std::fopen(("/tmp/i20_pic" + std::to_string(w) + ".pgm").c_str(), "wb");
                std::fprintf(f, "P5 %d %d 255\n", kSize, kSize);
                for (size_t k = 0; k < pictures[w].size(); k += 4)
                    std::fputc(pictures[w][k], f);
                std::fclose(f);
            }
        EXPECT_LE(differ, lit / 20) << cases[a].name << " and " << cases[b].name << ": " << differ << " of " << lit;
    };
    compare(0, 1);
    compare(1, 2);
    compare(3, 4);
    compare(5, 6);
    options->mCDownSizing.mValue = 1;
    options->mCClassify.mValue = 0;
}

// The type's programs shade what the drawer draws, in the single-type and the mixed-class path:
// the "Alpha Clip" billboard program ("GasShader=" 2) keeps exactly the texels whose alpha
// reaches "AlphaClipping=" (the quads' pixels of at least half intensity over black, with the
// white particle texture); the Phong program of a sphere with no lights in use shades it flat,
// while the fixed pipeline ("ShaderType=" 0) with a light shades it round.
TEST_F(GuiParticleDraw, TheTypesProgramsShadeBillboardsAndSpheres)
{
    RestartWithRunTimeData({0});
    wxInitAllImageHandlers();
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    ASSERT_NO_FATAL_FAILURE(BuildProgramSet());
    mMain->mpCDataLoader->OpenDataFile(MakeSeries(1));
    ASSERT_TRUE(LoadAndWait(0));
    if (!GCClassProvider.GetGPCSphere())
        ClassProvider_cls::CreateInstances();
    GCClassProvider.GetGPCSphere()->InitializeIfNot();
    GLDrawData_cls* drawer = Seq()->GetPCGLDrawData();
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = attrs[t];
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.2f;
        a->mCDrawQuality.mValue = 0;
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = 1.0f;
    }
    auto paint = [&](int classify) {
        options->mCClassify.mValue = unsigned(classify);
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        drawer->GLDraw(0, 0, false, attrs);
        drawer->GLDrawEnd();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };

    for (int t = 0; t < 4; ++t) {
        attrs[t]->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
        attrs[t]->mCGasShader.mValue = 0;
        attrs[t]->mCMaterial.mCAlphaClipping.mValue = 0.5f;
    }
    const std::vector<unsigned char> plain = paint(0);
    int halfOrMore = 0, soft = 0;
    for (size_t k = 0; k < plain.size(); k += 4) {
        halfOrMore += plain[k] >= 128;
        soft += plain[k] > 0 && plain[k] < 128;
    }
    ASSERT_GT(soft, 0) << "the texture's soft edge";
    for (int t = 0; t < 4; ++t)
        attrs[t]->mCGasShader.mValue = 2;
    for (int classify : {0, 1}) {
        const std::vector<unsigned char> clipped = paint(classify);
        EXPECT_EQ(drawer->miLastPath, classify ? 4 : 6);
        int lit = 0, dim = 0;
        for (size_t k = 0; k < clipped.size(); k += 4) {
            lit += clipped[k] > 0;
            dim += clipped[k] > 0 && clipped[k] < 120;
        }
        EXPECT_NEAR(lit, halfOrMore, 0.03 * halfOrMore) << "classify " << classify;
        EXPECT_EQ(dim, 0) << "classify " << classify;
    }

    // Spheres: pixel values inside one sphere's disc around the centre particle.
    auto sphereShades = [&](const std::vector<unsigned char>& px) {
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        const float* c = GLDrawBillboard_cls::mspCSnapShot->position[12];
        double cx, cy, cz, ex, ey, ez;
        gluProject(c[0], c[1], c[2], model, proj, view, &cx, &cy, &cz);
        gluProject(c[0] + 0.15, c[1], c[2], model, proj, view, &ex, &ey, &ez);
        const double r = ex - cx;  // three quarters of the radius
        std::vector<int> shades;
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    shades.push_back(px[4 * (y * kSize + x) + 2]);
        return shades;
    };
    for (int t = 0; t < 4; ++t) {
        attrs[t]->mCDrawType.mValue = GLAttribute_cls::DRAW_SPHERE;
        for (int m = GLAttribute_cls::CURVE_AMBIENT; m <= GLAttribute_cls::CURVE_SPECULAR; ++m) {
            float* blue = attrs[t]->GetColorCurve(m)->mCConstantColor.mValues;
            blue[0] = blue[1] = 0, blue[2] = blue[3] = 1;
        }
    }
    for (int classify : {0, 1}) {
        for (int t = 0; t < 4; ++t)
            attrs[t]->mCShaderType.mValue = 2;
        drawer->SetLightNumber(0);
        glColor4f(1, 0, 0, 1);  // left behind by something drawn before: no tint for the spheres
        std::vector<unsigned char> picture = paint(classify);
        std::vector<int> phong = sphereShades(picture);
        EXPECT_EQ(drawer->miLastPath, classify ? 4 : 8);
        ASSERT_FALSE(phong.empty());
        EXPECT_EQ(*std::min_element(phong.begin(), phong.end()), *std::max_element(phong.begin(), phong.end()))
            << "Phong without lights is flat, classify " << classify;
        EXPECT_GT(phong[0], 240) << "the white base itself (the fixed pipeline without lights: its dim ambient)";
        const float* c = GLDrawBillboard_cls::mspCSnapShot->position[12];
        GLdouble model[16], proj[16], wx, wy, wz;
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        gluProject(c[0], c[1], c[2], model, proj, view, &wx, &wy, &wz);
        EXPECT_GT(picture[4 * (int(wy) * kSize + int(wx)) + 1], 240) << "green: the base is white, not the old red";
        for (int t = 0; t < 4; ++t)
            attrs[t]->mCShaderType.mValue = 0;
        drawer->SetLightNumber(1);
        glEnable(GL_LIGHT0);
        std::vector<int> fixed = sphereShades(paint(classify));
        glDisable(GL_LIGHT0);
        EXPECT_GT(*std::max_element(fixed.begin(), fixed.end()) - *std::min_element(fixed.begin(), fixed.end()), 40)
            << "the fixed pipeline's light shades it round, classify " << classify;
    }
    drawer->SetLightNumber(1);
    options->mCClassify.mValue = 0;
}
