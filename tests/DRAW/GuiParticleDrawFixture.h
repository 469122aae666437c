// What the particle drawer's window tests (GuiParticle*Test.cpp) share: a main object in a fresh
// folder whose loader reads binary series of a 5 x 5 grid, the camera at (0, 0, 5) over a
// 256 x 256 frame buffer, the drawn pixels with the matrices that place world points on them, and
// the program set built as the views build it.
#pragma once
#include "SnapshotWait.h"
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

namespace particledraw {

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
    bool LoadAndWait(int index) { return LoadSnapshotAndWait(*mMain, index); }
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
}  // namespace particledraw
