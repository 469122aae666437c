// The particle drawer reached through the main object: a binary series opened by the data
// loader, the drawer of the active sequence, every point path drawn into a frame buffer and read
// back at the pixels gluProject gives, in the curve's colours; the buffer cache's keys; the
// next-frame preparation swapped in during playback; billboards, spheres, mixed classes and the
// particles' stencil shadows, point sprites, the types' programs, progress and abort.
#include "TestFBO.h"
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "APP/FrameMain.h"
#include "APP/Preference.h"
#include "APP/UpdateStatusBar.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DATAIO/DataLoader.h"
#include "BASE/UpdateBits.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/Sphere.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "VIEW/FBO.h"
#include "GLTestContext.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <wx/image.h>

namespace {

const int kSize = 256;
const int kGrid = 5;  // particles on a 5 x 5 grid, 0.5 apart, about 30 pixels apart on screen

// The picture of the frame buffer and the matrices that place world points on it.
struct DrawnPixels {
    std::vector<unsigned char> px = std::vector<unsigned char>(kSize * kSize * 4);
    GLdouble model[16], proj[16];
    GLint view[4];
    DrawnPixels()
    {
        glFinish();
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
    }
    // The pixel (RGBA) where gluProject puts a world point.
    const unsigned char* At(double x, double y, double z) const
    {
        double wx, wy, wz;
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        return &px[4 * (int(wy) * kSize + int(wx))];
    }
};

class GuiParticleDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        // Binary files: time (float), count (int), then x y z floats per particle.
        GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
        g.SetDataType(0);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0});
        g.SetBodyBase(0);
        g.SetHeaderBase(0);
        mMain->mpCDataLoader->mReadAsSequence = 1;
        mMain->mpCDataLoader->mSequenceMax = -1;
        mMain->mpCDataLoader->SetLoadInfo();
        mOldPref = GLDrawData_cls::msPrefUseDisplayList;
    }
    void TearDown() override
    {
        GLDrawData_cls::msPrefUseDisplayList = mOldPref;
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    // Files s0000.dat ...: the grid at z = 0, moved by 0.1 * file in x.
    wxString MakeSeries(int files)
    {
        for (int f = 0; f < files; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "s%04d.dat", f);
            FILE* out = std::fopen(mDir.File(name).c_str(), "wb");
            float t = static_cast<float>(f);
            int32_t n = kGrid * kGrid;
            std::fwrite(&t, 4, 1, out);
            std::fwrite(&n, 4, 1, out);
            for (int i = 0; i < n; ++i) {
                float p[3] = {-1.0f + 0.5f * (i % kGrid) + 0.1f * f, -1.0f + 0.5f * (i / kGrid), 0.0f};
                std::fwrite(p, 4, 3, out);
            }
            std::fclose(out);
        }
        return wxString::FromUTF8(mDir.File("s0000.dat"));
    }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    bool LoadAndWait(int index)
    {
        Seq()->PrepareIndex(index, 0.0, false, false);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!mMain->IsTheIndexLoaded(index)) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The camera at (0, 0, 5) looking at the origin, perspective or a 4 x 4 orthographic window.
    void SetCamera(GLDrawData_cls* d, bool ortho = false)
    {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (ortho)
            glOrtho(-2, 2, -2, 2, 0.1, 100);
        else
            gluPerspective(45.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
        const double eye[3] = {0, 0, 5}, dir[3] = {0, 0, -1}, up[3] = {0, 1, 0};
        d->SetCameraPos(eye);
        d->SetCameraDir(dir);
        d->SetCameraBaseDir(dir, up);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Every particle of the drawn snapshot lands where gluProject says, in the expected colour;
    // the pixels half-way between neighbours stay black.
    void ExpectParticlesAt(const float* rgb, const char* what)
    {
        glFinish();
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        SnapData_cls* s = GLDrawBillboard_cls::mspCSnapShot;
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->particleNum, kGrid * kGrid);
        for (int i = 0; i < s->particleNum; ++i) {
            double wx, wy, wz;
            gluProject(s->position[i][0], s->position[i][1], s->position[i][2], model, proj, view, &wx, &wy, &wz);
            const int x = static_cast<int>(wx), y = static_cast<int>(wy);
            const unsigned char* p = &px[4 * (y * kSize + x)];
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p[c], rgb[c] * 255.0f, 3.0f) << what << " particle " << i << " channel " << c;
            double bx, by, bz;
            gluProject(s->position[i][0] + 0.25, s->position[i][1] + 0.25, 0, model, proj, view, &bx, &by, &bz);
            const unsigned char* q = &px[4 * (static_cast<int>(by) * kSize + static_cast<int>(bx))];
            EXPECT_EQ(q[0] + q[1] + q[2], 0) << what << " between particles " << i;
        }
    }

    // A new main object whose working directory holds the program sources and textures, as the
    // program's does; the loader reads binary files with the given body layout.
    void RestartWithRunTimeData(std::vector<int> body)
    {
        mMain.reset();
        for (const char* folder : {"GL", "Texture"})
            std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/" + folder, mDir.File(folder),
                                  std::filesystem::copy_options::recursive);
        mMain = std::make_unique<Main_cls>(false);
        GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
        g.SetDataType(0);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer(body);
        mMain->mpCDataLoader->mReadAsSequence = 1;
        mMain->mpCDataLoader->SetLoadInfo();
    }
    // The views' GL start-up and paint: the program set built and switched on.
    void BuildProgramSet()
    {
        ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
        ASSERT_NE(shaders, nullptr);
        shaders->InitializeShader(nullptr, true);
        shaders->EnableShader(true);
        ASSERT_TRUE(shaders->IsBuilt(ShaderCtrl_cls::P_POBJECT_UC));
        ASSERT_TRUE(shaders->IsBuilt(ShaderCtrl_cls::P_SPRITE));
        EXPECT_TRUE(mBoxes.Boxes().empty()) << "no compile messages";
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
    int mOldPref = 0;
};

}  // namespace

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
        ++seen[GLDrawBillboard_cls::mspIndexAndZ->entries[j].index];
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
            kept[size_t(GLDrawBillboard_cls::mspIndexAndZ->entries[j].index)] = true;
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
        SetCamera(drawer);
        drawer->GLDrawPrepareParticleSnap(Seq()->GetSnap(0)->Block, attrs, 0.0, 0.0, 0, mMain->mpCTimeCtrl);
        EXPECT_FALSE(GbForceAbort) << "a paint starts without the last one's abort";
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
