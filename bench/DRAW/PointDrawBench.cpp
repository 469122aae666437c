// The particle drawer's point paths against a raw buffer-object GL_POINTS draw of the same
// points, one interpolated frame of 1M particles with its draw, and the whole road from a 1M
// binary file to a written PNG. Needs an X display (xvfb-run); figures in bench/README.md.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "GLTestContext.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

const int kSize = 512;

// One GL context and frame buffer for the whole program, the draw options and four attributes.
struct Scene {
    GLTestContext gl{kSize, kSize};
    std::unique_ptr<FBO_cls> fbo;
    DrawOption_cls options;
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    GLAttribute_cls* attrs[4] = {&a0, &a1, &a2, &a3};
    Scene()
    {
        options.Initialize();
        options.mCClassify.mValue = 0;
        GLAttribute_cls::mspCDrawOptionLink = &options;
        a0.mCPointSize.mValue = 1;
        a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
        FBO_cls::Initialize();
        fbo = std::make_unique<FBO_cls>(kSize, kSize);
        fbo->SetGeometryBuffer(kSize, kSize);
        fbo->SetDepth(8);
        fbo->MakeFBO(false, false);
    }
    void BeginFrame()
    {
        fbo->Begin(true, false);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 300, 0, 0, 0, 0, 1, 0);
    }
    void EndFrame()
    {
        glFinish();
        fbo->End();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// A block of n particles in a 200-unit cube (and rates for interpolation when asked).
std::unique_ptr<PDataSnap_cls> MakeBlock(int n, bool rates)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, 0);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = rates ? 0 : 2;
    b->InterpolateType = b->ArrayMode;
    b->UseID = true;
    b->Allocate(n);
    b->AllocateInterpolationArrays();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            b->Pos[i][k] = u(rng);
            if (b->Vel)
                b->Vel[i][k] = 1.0f;
        }
        b->Type[i] = 0;
        b->ID[i] = i;
    }
    return s;
}

// Raw reference: positions and colours in two buffer objects, one glDrawArrays(GL_POINTS).
void BM_RawVBOPoints(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    auto block = MakeBlock(n, false);
    std::vector<unsigned char> colour(4 * static_cast<size_t>(n), 200);
    GLuint buf[2];
    glGenBuffers(2, buf);
    glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
    glBufferData(GL_ARRAY_BUFFER, 12 * static_cast<GLsizeiptr>(n), block->Block->Pos, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buf[1]);
    glBufferData(GL_ARRAY_BUFFER, 4 * static_cast<GLsizeiptr>(n), colour.data(), GL_STATIC_DRAW);
    for (auto _ : state) {
        sc.BeginFrame();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buf[1]);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
        glDrawArrays(GL_POINTS, 0, n);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        sc.EndFrame();
    }
    glDeleteBuffers(2, buf);
}

// The drawer's point path of a preference (0 index array, 2 buffer objects), snapshot unchanged
// between paints as in an interactive view: the cache replays.
void BM_DrawerPoints(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    const int pref = static_cast<int>(state.range(1));
    auto block = MakeBlock(n, false);
    GLDrawData_cls::msPrefUseDisplayList = pref;
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = pref != 0;
    auto drawer = std::make_unique<GLDrawData_cls>();
    const double eye[3] = {0, 0, 300}, dir[3] = {0, 0, -1};
    drawer->SetCameraPos(eye);
    drawer->SetCameraDir(dir);
    drawer->GLDrawPrepareParticleSnap(block->Block, sc.attrs, 0, 0, 0, nullptr);
    for (auto _ : state) {
        sc.BeginFrame();
        drawer->GLDraw(0, 0, false, sc.attrs);
        drawer->GLDrawEnd();
        sc.EndFrame();
    }
    state.SetLabel(drawer->miLastPath == 3   ? "buffer objects"
                   : drawer->miLastPath == 1 ? "index array"
                   : drawer->miLastPath == 2 ? "immediate points"
                                             : "other");
    drawer.reset();
}

// One interpolated frame: a new time offset each iteration (the drawn snapshot is rebuilt, the
// buffers refilled), then the draw.
void BM_InterpolatedFrameAndDraw(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    auto block = MakeBlock(n, true);
    GLDrawData_cls::msPrefUseDisplayList = 2;
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    auto drawer = std::make_unique<GLDrawData_cls>();
    const double eye[3] = {0, 0, 300}, dir[3] = {0, 0, -1};
    drawer->SetCameraPos(eye);
    drawer->SetCameraDir(dir);
    double offset = 0.01;
    for (auto _ : state) {
        offset += 0.01;
        drawer->GLDrawPrepareParticleSnap(block->Block, sc.attrs, offset, offset, 0, nullptr);
        sc.BeginFrame();
        drawer->GLDraw(0, 0, false, sc.attrs);
        drawer->GLDrawEnd();
        sc.EndFrame();
    }
    drawer.reset();
}

// From a 1M-particle binary file on disk to a PNG: open, read, drawn snapshot, draw, image written.
void BM_FileToPNG(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    char dirTemplate[] = "/tmp/p3benchpngXXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string file = dir + "/p0000.dat";
    {
        auto block = MakeBlock(n, false);
        FILE* out = std::fopen(file.c_str(), "wb");
        float t = 0;
        int32_t count = n;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&count, 4, 1, out);
        std::fwrite(block->Block->Pos, 12, static_cast<size_t>(n), out);
        std::fclose(out);
    }
    GLDrawData_cls::msPrefUseDisplayList = 2;
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    GCImgIO.mCMultiThread.mValue = 0;
    int drawn = 0;
    for (auto _ : state) {
        DataLoader_cls loader;
        PDataSeqCtrl_cls ctrl(100000);
        PDataBlock_cls::mspCDataLoaderLink = &loader;
        GrammerBase_cls& g = loader.GetGrammer();
        g.SetDataType(0);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0});
        loader.mReadAsSequence = 0;
        loader.mOpenDataFileCommand = [&](const wxString& p) { ctrl.OpenDataFile(p, loader, 1); };
        loader.SetLoadInfo();
        loader.OpenDataFile(wxString::FromUTF8(file));
        PDataSequence_cls* seq = ctrl.GetPCActiveFileSequence();
        seq->PrepareIndex(0, 0.0, false, true);
        auto drawer = std::make_unique<GLDrawData_cls>();
        const double eye[3] = {0, 0, 300}, viewDir[3] = {0, 0, -1};
        drawer->SetCameraPos(eye);
        drawer->SetCameraDir(viewDir);
        drawer->GLDrawPrepareParticleSnap(seq->GetSnap(0)->Block, sc.attrs, 0, 0, 0, nullptr);
        sc.BeginFrame();
        drawer->GLDraw(0, 0, false, sc.attrs);
        drawer->GLDrawEnd();
        sc.EndFrame();
        GCImgIO.SaveImageFromFBO(sc.fbo.get(), nullptr, kSize, kSize, wxString::FromUTF8(dir + "/out.png"), 0, false,
                                 0, 0, false);
        GCImgIO.WaitAll();
        drawn = drawer->miDrawnEntryCount;
        drawer.reset();
        ctrl.ClearData(-1, -2, true);
        PDataBlock_cls::mspCDataLoaderLink = nullptr;
    }
    state.SetLabel(std::to_string(drawn) + " particles drawn");
    std::remove(file.c_str());
    std::remove((dir + "/out.png").c_str());
    rmdir(dir.c_str());
}

}  // namespace

BENCHMARK(BM_RawVBOPoints)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawerPoints)
    ->Args({1000000, 2})
    ->Args({10000000, 2})
    ->Args({1000000, 0})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InterpolatedFrameAndDraw)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileToPNG)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
