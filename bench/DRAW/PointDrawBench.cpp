// The particle drawer's point paths against a raw buffer-object GL_POINTS draw of the same
// points, one interpolated frame of 1M particles with its draw, the whole road from a 1M
// binary file to a written PNG, and the first paint of a freshly loaded 10M snapshot against
// its steady frames. Needs an X display (xvfb-run); figures in bench/README.md.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "GLTestContext.h"
#include "TwoPointTypes.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>
#include <wx/image.h>

namespace {

const int kSize = 512;
const int kSnapW = 1600, kSnapH = 1200;

// Lit pixels of the bound frame buffer (kSize x kSize): a frame that drew nothing is an error.
int LitPixels(int w = kSize, int h = kSize)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int lit = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        lit += px[i] + px[i + 1] + px[i + 2] > 0;
    return lit;
}

// ImageMagick's identify of a written picture: "PNG 1600x1200" when it is what was asked for.
std::string Identify(const std::string& file)
{
    std::string out;
    if (FILE* p = popen(("identify -format '%m %wx%h' '" + file + "' 2>&1").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The image handlers the program registers at start.
void Handlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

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

// The raw reference: positions and byte colours in two static buffer objects, drawn with one
// glDrawArrays(GL_POINTS) of points of a size (depth test on).
struct RawPoints {
    GLuint buf[2] = {0, 0};
    int n;
    RawPoints(const float (*pos)[3], int count) : n(count)
    {
        std::vector<unsigned char> colour(4 * static_cast<size_t>(n), 200);
        glGenBuffers(2, buf);
        glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
        glBufferData(GL_ARRAY_BUFFER, 12 * static_cast<GLsizeiptr>(n), pos, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buf[1]);
        glBufferData(GL_ARRAY_BUFFER, 4 * static_cast<GLsizeiptr>(n), colour.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~RawPoints() { glDeleteBuffers(2, buf); }
    void Draw(float size) const
    {
        glPointSize(size);
        glEnable(GL_DEPTH_TEST);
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
        glPointSize(1);
    }
};

// The raw reference at a point size (argument 1).
void BM_RawVBOPoints(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<RawPoints> raw;
    {
        auto block = MakeBlock(n, false);
        raw = std::make_unique<RawPoints>(block->Block->Pos, n);
    }
    for (auto _ : state) {
        sc.BeginFrame();
        raw->Draw(static_cast<float>(state.range(1)));
        glFinish();
        if (state.iterations() == 0 && LitPixels() == 0)
            state.SkipWithError("nothing drawn");
        sc.EndFrame();
    }
    state.SetLabel("raw static buffers, size " + std::to_string(state.range(1)));
}

// The middle of a set of figures (the upper one of the two middle figures of an even count).
double MedianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The drawer's point path of a preference (0: the index array with one colour; 2: buffer
// objects; 3: the program's default preference 0 with a colour curve, the per-particle colours
// from client arrays), snapshot unchanged between
// paints as in an interactive view: the buffer cache replays. The raw reference of the same
// points (size 1, as the drawer draws them) runs in the same process, GL context and frame:
// every iteration is one round of both draws, in turns (the raw draw first in even rounds, the
// drawer first in odd ones), each from a cleared frame until glFinish. The machine's load moves
// both draws of a round alike, so a round's ratio (drawer over raw) is what to read: x_raw_min
// and x_raw_med over the rounds. The iteration time is the drawer's draw; one untimed round
// before the first fills the caches and checks that both drew the same picture.
void BM_DrawerPoints(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    const int pref = static_cast<int>(state.range(1));
    auto block = MakeBlock(n, false);
    const RawPoints raw(block->Block->Pos, n);
    GLDrawData_cls::msPrefUseDisplayList = pref == 3 ? 0 : pref;
    sc.a0.mCPointSize.mValue = 1;
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = pref != 0;
    auto drawer = std::make_unique<GLDrawData_cls>();
    const double eye[3] = {0, 0, 300}, dir[3] = {0, 0, -1};
    drawer->SetCameraPos(eye);
    drawer->SetCameraDir(dir);
    drawer->GLDrawPrepareParticleSnap(block->Block, sc.attrs, 0, 0, 0, nullptr);
    // One draw from a cleared frame, timed until glFinish; lit pixels counted when asked.
    auto round = [&](bool rawDraw, int* lit) {
        sc.BeginFrame();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        if (rawDraw) {
            raw.Draw(1);
        } else {
            drawer->GLDraw(0, 0, false, sc.attrs);
            drawer->GLDrawEnd();
        }
        glFinish();
        const double ms = 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (lit)
            *lit = LitPixels();
        sc.EndFrame();
        return ms;
    };
    int litRaw = 0, litDrawer = 0;
    round(true, &litRaw);
    round(false, &litDrawer);
    // Which road a preference takes at these sizes (see GLDrawPoint.cpp).
    const int wantedPath = pref == 2 ? 3 : pref == 3 ? 11 : 1;
    std::string error;
    if (litRaw == 0 || litDrawer == 0)
        error = "nothing drawn";
    else if (drawer->miDrawnEntryCount != n)
        error = "not every particle drawn";
    else if (drawer->miLastPath != wantedPath)
        error = "not the road of the preference (path " + std::to_string(drawer->miLastPath) + ")";
    else if (std::abs(litDrawer - litRaw) > litRaw / 100)
        error = "not the raw draw's picture (" + std::to_string(litDrawer) + " against " + std::to_string(litRaw) +
                " lit pixels)";
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> rawMs, drawerMs, ratio;
    for (auto _ : state) {
        const bool rawFirst = ratio.size() % 2 == 0;
        double ms[2];  // [0] the drawer, [1] the raw draw
        ms[rawFirst ? 1 : 0] = round(rawFirst, nullptr);
        ms[rawFirst ? 0 : 1] = round(!rawFirst, nullptr);
        state.SetIterationTime(ms[0] / 1000);
        drawerMs.push_back(ms[0]);
        rawMs.push_back(ms[1]);
        ratio.push_back(ms[0] / ms[1]);
    }
    state.counters["rounds"] = static_cast<double>(ratio.size());
    state.counters["raw_ms"] = MedianOf(rawMs);
    state.counters["drawer_ms"] = MedianOf(drawerMs);
    state.counters["x_raw_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["x_raw_med"] = MedianOf(ratio);
    state.counters["x_raw_max"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["lit"] = litDrawer;
    state.SetLabel(drawer->miLastPath == 3   ? "buffer objects"
                   : drawer->miLastPath == 1 ? "index array"
                   : drawer->miLastPath == 11 ? "client arrays"
                                              : "other");
    drawer.reset();
}

// Milliseconds of one raw draw of n points of the given size from static buffer objects (the
// median of three, each until glFinish): the reference a benchmark's own frames are divided by,
// taken in the same run and so under the same load.
double RawDrawMs(const float (*pos)[3], int n, float size)
{
    Scene& sc = TheScene();
    const RawPoints raw(pos, n);
    std::vector<double> ms;
    for (int k = 0; k < 3; ++k) {
        sc.BeginFrame();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        raw.Draw(size);
        glFinish();
        ms.push_back(1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        sc.EndFrame();
    }
    std::sort(ms.begin(), ms.end());
    return ms[1];
}

// Two particle types drawn as points as the example project draws them (each type with its
// attributes, points of size 10, one constant colour per type, no point program): argument 1 the
// sort ("Zsort Type" 0 none, 1 the exact depth sort, redone by every paint as the program
// does), argument 2 the road (1 the point arrays, 0 the per-particle road they replaced). Every
// iteration is one paint of the unchanged snapshot, sort included.
void BM_MixedTypePoints(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    auto block = MakeBlock(n, false);
    for (int i = 0; i < n; ++i)
        block->Block->Type[i] = static_cast<uint8_t>(MixedTypeOf(i));
    sc.options.mCClassify.mValue = 1;
    sc.options.mCSortOrder.mValue = static_cast<unsigned>(state.range(1));
    SetTwoPointTypes(sc.attrs);
    GLDrawData_cls::msPrefUseDisplayList = 0;  // the program's default
    auto drawer = std::make_unique<GLDrawData_cls>();
    drawer->mbPointArrays = state.range(2) == 1;
    const double eye[3] = {0, 0, 300}, dir[3] = {0, 0, -1};
    drawer->SetCameraPos(eye);
    drawer->SetCameraDir(dir);
    drawer->GLDrawPrepareParticleSnap(block->Block, sc.attrs, 0, 0, 0, nullptr);
    const double raw = RawDrawMs(block->Block->Pos, n, 10);
    int lit = -1;
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sc.BeginFrame();
        drawer->GLDraw(0, 0, false, sc.attrs);
        drawer->GLDrawEnd();
        glFinish();
        sum += 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (lit < 0)
            lit = LitPixels();
        sc.EndFrame();
    }
    if (lit == 0)
        state.SkipWithError("nothing drawn");
    else if (drawer->miDrawnEntryCount != n)
        state.SkipWithError("not every particle drawn");
    else if (drawer->miLastPath != 4 || (drawer->mbPointArrays && drawer->miSequentialPointDraws < 1))
        state.SkipWithError("not the mixed-type road");
    state.counters["draws"] = drawer->miSequentialPointDraws;
    state.counters["raw_ms"] = raw;
    state.counters["x_raw"] = sum / static_cast<double>(state.iterations()) / raw;
    state.SetLabel(std::string(state.range(1) ? "exact sort, " : "no sort, ") +
                   (drawer->mbPointArrays ? "point arrays" : "per-particle road"));
    drawer.reset();
    sc.options.mCClassify.mValue = 0;
    sc.options.mCSortOrder.mValue = 0;
    for (int t = 0; t < 2; ++t)
        sc.attrs[t]->mCPointSize.mValue = 1;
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
        glFinish();
        if (state.iterations() == 0 && LitPixels() == 0)
            state.SkipWithError("nothing drawn");
        sc.EndFrame();
    }
    if (drawer->miDrawnEntryCount != n)
        state.SkipWithError("not every particle drawn");
    drawer.reset();
}

// An in-between frame of n particles of one type drawn as the example draws them (points of
// size 10, one colour, no sort), through the program's own frame preparation: the block is
// interpolated toward a later block whose file lists the particles backwards (argument 1: 0
// paired by index, 1 by ID, as the loader's "by ID" does), and every iteration asks the drawer
// for the frame at a new offset between the two (the drawn snapshot rebuilt, its order and
// index list redone) and draws it, until glFinish. x_raw is the iteration over a raw
// static-buffer draw of the same points at the same size, measured in the same run.
void BM_InBetweenFrame(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = static_cast<int>(state.range(0));
    const int pairing = static_cast<int>(state.range(1));
    auto a = MakeBlock(n, true);
    auto b = MakeBlock(n, true);
    a->Time = 0.0;
    b->Time = 1.0;
    for (int j = 0; j < n; ++j) {
        const int i = n - 1 - j;
        b->Block->ID[j] = i;
        for (int k = 0; k < 3; ++k)
            b->Block->Pos[j][k] = a->Block->Pos[i][k] + 2.0f;
    }
    a->InterpolationFinished = false;
    if (!ThreadInterpolator_cls::Start(&a->InterpolationFinished, nullptr, n, n, 1.0f, a->Block->ArrayMode, pairing,
                                       0, a->Block->Pointers, b->Block->Pointers)) {
        state.SkipWithError("no interpolation");
        return;
    }
    ThreadInterpolator_cls::WaitFinished(1);
    GLAttribute_cls& a0 = sc.a0;
    a0.mCPointSize.mValue = 10;
    a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = false;
    GLDrawData_cls::msPrefUseDisplayList = 0;  // the program's default
    auto drawer = std::make_unique<GLDrawData_cls>();
    const double eye[3] = {0, 0, 300}, dir[3] = {0, 0, -1};
    drawer->SetCameraPos(eye);
    drawer->SetCameraDir(dir);
    const double raw = RawDrawMs(a->Block->Pos, n, 10);
    double offset = 0.0, prepare = 0, total = 0;
    int lit = -1;
    for (auto _ : state) {
        offset = offset >= 0.9 ? 0.05 : offset + 0.1;
        const auto t0 = std::chrono::steady_clock::now();
        drawer->GLDrawPrepareParticleSnap(a->Block, sc.attrs, offset, offset, 0, nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        sc.BeginFrame();
        drawer->GLDraw(0, 0, false, sc.attrs);
        drawer->GLDrawEnd();
        glFinish();
        prepare += 1000 * std::chrono::duration<double>(t1 - t0).count();
        total += 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (lit < 0)
            lit = LitPixels();
        sc.EndFrame();
    }
    const SnapData_cls* drawn = GLDrawData_cls::mspCSnapShot;
    if (lit == 0)
        state.SkipWithError("nothing drawn");
    else if (drawer->miDrawnEntryCount != n || !drawn || drawn->time == 0.0)
        state.SkipWithError("not an in-between frame of every particle");
    const double it = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepare / it;
    state.counters["draw_ms"] = (total - prepare) / it;
    state.counters["raw_ms"] = raw;
    state.counters["x_raw"] = total / it / raw;
    state.SetLabel(pairing ? "paired by ID" : "paired by index");
    drawer.reset();
    a0.mCPointSize.mValue = 1;
    a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
}

// A simple binary file (header time and count) opened through the program's own loader, the
// body given as layout codes; the first snapshot read. Everything goes at the end of the scope.
struct LoadedFile {
    DataLoader_cls loader;
    PDataSeqCtrl_cls ctrl{100000};
    PDataSequence_cls* seq = nullptr;
    LoadedFile(const std::string& file, std::vector<int> body)
    {
        PDataBlock_cls::mspCDataLoaderLink = &loader;
        GrammerBase_cls& g = loader.GetGrammer();
        g.SetDataType(0);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer(body);
        loader.mReadAsSequence = 0;
        loader.mOpenDataFileCommand = [this](const wxString& p) { ctrl.OpenDataFile(p, loader, 1); };
        loader.SetLoadInfo();
        loader.OpenDataFile(wxString::FromUTF8(file));
        seq = ctrl.GetPCActiveFileSequence();
        seq->PrepareIndex(0, 0.0, false, true);
    }
    ~LoadedFile()
    {
        ctrl.ClearData(-1, -2, true);
        PDataBlock_cls::mspCDataLoaderLink = nullptr;
    }
};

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
    Handlers();
    int drawn = 0;
    std::string identified;
    for (auto _ : state) {
        LoadedFile loaded(file, {0});
        PDataSequence_cls* seq = loaded.seq;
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
        state.PauseTiming();
        identified = Identify(dir + "/out.png");
        std::remove((dir + "/out.png").c_str());
        state.ResumeTiming();
        if (identified != "PNG " + std::to_string(kSize) + "x" + std::to_string(kSize)) {
            state.SkipWithError(("no PNG written: " + identified).c_str());
            break;
        }
    }
    if (drawn != n)
        state.SkipWithError("not every particle drawn");
    state.SetLabel(std::to_string(drawn) + " particles drawn");
    std::remove(file.c_str());
    std::remove((dir + "/out.png").c_str());
    rmdir(dir.c_str());
}

// Render Snap of a loaded 1M snapshot into a 1600 x 1200 PNG at the configured level (argument 1:
// the drawer's default point path, then the image writer) against the same frame drawn from a
// raw static buffer and written by the same PNG writer (argument 0). Each picture is checked by
// ImageMagick's identify.
void BM_RenderSnapPNG(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = 1000000;
    const bool drawer = state.range(0) == 1;
    Handlers();
    auto block = MakeBlock(n, false);
    FBO_cls fbo(kSnapW, kSnapH);
    fbo.SetGeometryBuffer(kSnapW, kSnapH);
    fbo.SetDepth(8);
    if (!fbo.MakeFBO(false, false)) {
        state.SkipWithError("no frame buffer");
        return;
    }
    char dirTemplate[] = "/tmp/p3benchsnapXXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string name = dir + "/snap.png";
    GLDrawData_cls::msPrefUseDisplayList = 0;  // the program's default
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    GCImgIO.mCMultiThread.mValue = 0;
    auto draw = std::make_unique<GLDrawData_cls>();
    const double eye[3] = {0, 0, 300}, viewDir[3] = {0, 0, -1};
    draw->SetCameraPos(eye);
    draw->SetCameraDir(viewDir);
    GLuint buf[2] = {0, 0};
    std::vector<unsigned char> colour(4 * static_cast<size_t>(n), 200);
    if (!drawer) {
        glGenBuffers(2, buf);
        glBindBuffer(GL_ARRAY_BUFFER, buf[0]);
        glBufferData(GL_ARRAY_BUFFER, 12 * static_cast<GLsizeiptr>(n), block->Block->Pos, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buf[1]);
        glBufferData(GL_ARRAY_BUFFER, 4 * static_cast<GLsizeiptr>(n), colour.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(kSnapW) * kSnapH * 3), rows(rgb.size());
    std::string identified;
    for (auto _ : state) {
        fbo.Begin(true, false);
        glViewport(0, 0, kSnapW, kSnapH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kSnapW) / kSnapH, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 300, 0, 0, 0, 0, 1, 0);
        if (drawer) {
            draw->GLDrawPrepareParticleSnap(block->Block, sc.attrs, 0, 0, 0, nullptr);
            draw->GLDraw(0, 0, false, sc.attrs);
            draw->GLDrawEnd();
        } else {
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
        }
        glFinish();
        fbo.End();
        bool ok;
        if (drawer) {
            ok = GCImgIO.SaveImageFromFBO(&fbo, nullptr, kSnapW, kSnapH, wxString::FromUTF8(name), 0, false, 0, 0,
                                          false);
            GCImgIO.WaitAll();
        } else {
            fbo.mCTexture.BindTexture();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            const size_t row = static_cast<size_t>(kSnapW) * 3;
            for (int y = 0; y < kSnapH; ++y)
                std::memcpy(&rows[static_cast<size_t>(kSnapH - 1 - y) * row], &rgb[static_cast<size_t>(y) * row], row);
            wxString reason;
            ok = ImageIO_cls::WriteImage(wxString::FromUTF8(name), kSnapW, kSnapH, rows.data(), nullptr,
                                         GCImgIO.GetWriteOptions(), reason);
        }
        state.PauseTiming();
        identified = ok ? Identify(name) : "not saved";
        std::remove(name.c_str());
        state.ResumeTiming();
        if (identified != "PNG 1600x1200") {
            state.SkipWithError(("no PNG written: " + identified).c_str());
            break;
        }
    }
    if (drawer && draw->miDrawnEntryCount != n)
        state.SkipWithError("not every particle drawn");
    state.SetLabel(drawer ? "Render Snap through the drawer (default preferences)"
                          : "raw buffer draw + PNG write");
    if (buf[0])
        glDeleteBuffers(2, buf);
    draw.reset();
    rmdir(dir.c_str());
}

// Seconds since t0.
double Since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The first paint after a 10M-particle binary file (x y z, radius, value1: 20-byte records) is
// loaded as the program loads it, against the steady frames of the same snapshot that follow
// it, with the program's default preferences (no display lists). Each iteration opens the file
// anew with a new drawer, as opening a file does, and with the array pool emptied, so the first
// paint meets fresh memory as in a fresh process. The iteration time is the first paint (the
// drawn snapshot, the draw order and the draw, until glFinish); the counters give the load, the
// mean of the two paints after it and their ratio. Argument 1: the particle types, 1 (one type,
// its colour from a colour curve, points of size 1) or 2 (a type column in the file, x y z,
// radius, type, value1: 24-byte records, the two types mixed through the file and drawn with the
// example's point settings, as the mixed-type benchmark draws them); argument 2 the sort order
// ("SortOrder=" 0 none, 1 the exact depth sort).
void BM_FirstPaint10M(benchmark::State& state)
{
    Scene& sc = TheScene();
    const int n = 10000000;
    const bool twoTypes = state.range(0) == 2;
    const int sortOrder = static_cast<int>(state.range(1));
    char dirTemplate[] = "/tmp/p3benchfirstXXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const std::string file = dir + "/p0000.dat";
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        float t = 0;
        int32_t count = n;
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&count, 4, 1, out);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-100.0f, 100.0f), r(0.1f, 1.0f);
        const size_t words = twoTypes ? 6 : 5;
        std::vector<float> rec(words * 100000);
        for (int done = 0; done < n; done += 100000) {
            for (size_t i = 0, k = 0; i < rec.size(); i += words, ++k) {
                rec[i] = u(rng);
                rec[i + 1] = u(rng);
                rec[i + 2] = u(rng);
                rec[i + 3] = r(rng);
                if (twoTypes) {
                    const int32_t type = MixedTypeOf(done + static_cast<int>(k));
                    std::memcpy(&rec[i + 4], &type, 4);
                }
                rec[i + words - 1] = r(rng);
            }
            std::fwrite(rec.data(), 4, rec.size(), out);
        }
        std::fclose(out);
    }
    GLDrawData_cls::msPrefUseDisplayList = 0;  // the program's default
    sc.a0.GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = true;
    struct Saved {
        int drawType, pointSize, shader;
        bool curve;
        float colour[4];
    } saved[2];
    for (int t = 0; t < 2; ++t) {
        GLAttribute_cls* a = sc.attrs[t];
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        saved[t] = {static_cast<int>(a->mCDrawType.mValue), static_cast<int>(a->mCPointSize.mValue),
                    static_cast<int>(a->mCPointShader.mValue), static_cast<bool>(curve->mCUseColorCurve.mValue),
                    {0, 0, 0, 0}};
        for (int k = 0; k < 4; ++k)
            saved[t].colour[k] = curve->mCConstantColor.mValues[k];
    }
    if (twoTypes) {
        sc.options.mCClassify.mValue = 1;
        SetTwoPointTypes(sc.attrs);
    }
    sc.options.mCSortOrder.mValue = static_cast<unsigned>(sortOrder);
    const double eye[3] = {0, 0, 300}, viewDir[3] = {0, 0, -1};
    double loadSum = 0, firstSum = 0, steadySum = 0;
    int rounds = 0;
    std::string error;
    for (auto _ : state) {
        ParticleArrayPool_cls::Clear();
        auto t0 = std::chrono::steady_clock::now();
        // x y z, radius, (type,) value1
        LoadedFile loaded(file, twoTypes ? std::vector<int>{0, 5, 7, 8} : std::vector<int>{0, 5, 8});
        PDataSequence_cls* seq = loaded.seq;
        PDataBlock_cls* block = seq->GetSnap(0) ? seq->GetSnap(0)->Block : nullptr;
        loadSum += Since(t0);
        if (!block || block->ParticleNumber != n || !block->Radius || !block->Value1 ||
            (twoTypes && (!block->Type || block->Type[0] != MixedTypeOf(0) || block->Type[n - 1] != MixedTypeOf(n - 1)))) {
            error = "the file was not loaded";
            break;
        }
        auto drawer = std::make_unique<GLDrawData_cls>();
        drawer->SetCameraPos(eye);
        drawer->SetCameraDir(viewDir);
        double paint[3];
        int lit[3], drawn[3], path[3];
        for (int k = 0; k < 3; ++k) {
            t0 = std::chrono::steady_clock::now();
            drawer->GLDrawPrepareParticleSnap(block, sc.attrs, 0, 0, 0, nullptr);
            sc.BeginFrame();
            drawer->GLDraw(0, 0, false, sc.attrs);
            drawer->GLDrawEnd();
            glFinish();
            paint[k] = Since(t0);
            lit[k] = LitPixels();
            drawn[k] = drawer->miDrawnEntryCount;
            path[k] = drawer->miLastPath;
            sc.EndFrame();
        }
        state.SetIterationTime(paint[0]);
        firstSum += paint[0];
        steadySum += (paint[1] + paint[2]) / 2;
        ++rounds;
        drawer.reset();
        if (lit[0] == 0 || lit[1] == 0 || lit[2] == 0) {
            error = "nothing drawn";
            break;
        }
        if (drawn[0] != n || drawn[1] != n || drawn[2] != n) {
            error = "not every particle drawn";
            break;
        }
        if (twoTypes && (path[0] != 4 || path[1] != 4 || path[2] != 4)) {
            error = "not the mixed-type road";
            break;
        }
    }
    std::remove(file.c_str());
    rmdir(dir.c_str());
    sc.options.mCClassify.mValue = 0;
    sc.options.mCSortOrder.mValue = 0;
    for (int t = 0; t < 2; ++t) {
        GLAttribute_cls* a = sc.attrs[t];
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        a->mCDrawType.mValue = saved[t].drawType;
        a->mCPointSize.mValue = saved[t].pointSize;
        a->mCPointShader.mValue = saved[t].shader;
        curve->mCUseColorCurve.mValue = saved[t].curve;
        for (int k = 0; k < 4; ++k)
            curve->mCConstantColor.mValues[k] = saved[t].colour[k];
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["load_ms"] = 1000 * loadSum / rounds;
    state.counters["first_ms"] = 1000 * firstSum / rounds;
    state.counters["steady_ms"] = 1000 * steadySum / rounds;
    state.counters["first/steady"] = firstSum / steadySum;
    state.SetLabel(std::string(twoTypes ? "10M of two types" : "10M of one type") +
                   (sortOrder ? ", exact sort" : "") + " loaded, first paint against the steady frames");
}

}  // namespace

BENCHMARK(BM_RawVBOPoints)
    ->Args({1000000, 1})
    ->Args({10000000, 1})
    ->Args({10000000, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Rounds of the raw draw and the drawer in turns: a fixed count, so that 10M gets enough of them.
BENCHMARK(BM_DrawerPoints)
    ->Args({1000000, 2})
    ->Args({1000000, 0})
    ->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);
BENCHMARK(BM_DrawerPoints)
    ->Args({10000000, 2})
    ->Args({10000000, 0})
    ->Args({10000000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);
BENCHMARK(BM_MixedTypePoints)
    ->Args({10000000, 0, 1})
    ->Args({10000000, 1, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MixedTypePoints)->Args({10000000, 0, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InBetweenFrame)
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_RenderSnapPNG)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpolatedFrameAndDraw)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstPaint10M)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_FileToPNG)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
