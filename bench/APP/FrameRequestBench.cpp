// Frames of a 10M-particle series in the program's own main window under Xvfb, timed as a user
// sees them: from the click on the play row's step button to the changed picture (the drawn
// snapshot of the new time painted), against a raw static-buffer draw of the same points with the
// view's camera and at the view's drawing size in its own context, made after each click; and frames
// played along a camera path, whose depth orders are prepared for the next frame's camera.
// Points of size 10 as the example draws them, two frames per file step (every other frame in
// between two files). Needs an X display (xvfb-run); figures in bench/README.md.
#include "MainWindowHarness.h"
#include "TwoPointTypes.h"
#include "APP/FrameMain.h"
#include "APP/BtmHalfPanel.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/TimeCtrlGUI.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "PARAM/TimeCtrlGUITics.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/PlayCtrlGUI.h"
#include "SCENE/CameraPath.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "VIEW/FBO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MoveItem.h"
#include "WIDGET/ControlsEX.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <ctime>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <typeinfo>
#include <cxxabi.h>
#include <random>
#include <vector>
#include <wx/spinctrl.h>

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
// CPU time of the whole process (every thread, the driver's included), in milliseconds.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
// CPU time of the calling thread (the GUI thread here), in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Fills buffer b with bytes of data, into the storage it holds where that has the size. The
// references keep their storage from frame to frame: llvmpipe frees a replaced or emptied buffer
// only when the scene that drew it is used again, which is in the next played frame's draw (at
// 10M an unmap of 120 MB, 20-25 ms on the paint's thread, was measured as the frame's own work).
void FillKeptBuffer(GLuint b, size_t& held, size_t bytes, const void* data)
{
    glBindBuffer(GL_ARRAY_BUFFER, b);
    if (held == bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
        return;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    held = bytes;
}

// The main window with a series of three files of n particles (x y z, type as int32; types 0 and 1
// mixed through the file), opened through the data loader; kept for every benchmark of the run.
struct Window {
    MainWindowHarness harness;
    Main_cls* main = nullptr;
    int n = 0;
    std::vector<float> first;  // the first file's positions, for the raw draw
    int rawWidth = 0, rawHeight = 0;  // the size the raw draw took from the view
    std::unique_ptr<FBO_cls> rawTarget;  // the raw draw's buffer and its points, kept between rounds
    GLuint rawBuffer = 0;
    size_t rawBytes = 0;
    const float* rawBufferHolds = nullptr;  // the first file's points are in it
    GLuint orderedBuffers[2] = {0, 0};  // the ordered reference's positions and colours
    size_t orderedBytes[2] = {0, 0};
    bool lastOrderedOneColour = false;  // the frame it copied was drawn in one colour
    double orderedCores = 0;  // the process's CPU time over the wall time of the last ordered draws
    bool ok = false;

    Window()
    {
        n = std::getenv("P3_BENCH_N") ? std::atoi(std::getenv("P3_BENCH_N")) : 10000000;
        if (!harness.Begin({{"GL", false}}))
            return;
        main = harness.StartMain();
        main->mpCFrameMain->Show();
        harness.Pump();
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        first.resize(3 * static_cast<size_t>(n));
        std::vector<char> record(16 * static_cast<size_t>(n));
        for (int f = 0; f < 3; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "b%04d.dat", f);
            FILE* out = std::fopen(harness.mDir.File(name).c_str(), "wb");
            const float t = static_cast<float>(f);
            const int32_t count = n;
            std::fwrite(&t, 4, 1, out);
            std::fwrite(&count, 4, 1, out);
            for (int i = 0; i < n; ++i) {
                float p[3] = {u(rng), u(rng), u(rng)};
                const int32_t type = MixedTypeOf(i);
                if (f == 0)
                    std::copy(p, p + 3, &first[3 * static_cast<size_t>(i)]);
                std::memcpy(&record[16 * static_cast<size_t>(i)], p, 12);
                std::memcpy(&record[16 * static_cast<size_t>(i) + 12], &type, 4);
            }
            std::fwrite(record.data(), 1, record.size(), out);
            std::fclose(out);
        }
        DataLoader_cls* loader = main->mpCDataLoader;
        GrammerBase_cls& g = loader->GetGrammer();
        g.SetDataType(0);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0, 7});
        loader->mReadAsSequence = 1;
        loader->mInterpolateType = 0;
        loader->SetLoadInfo();
        loader->OpenDataFile(wxString::FromUTF8(harness.mDir.File("b0000.dat")));
        PDataSequence_cls* seq = Sequence();
        if (!seq || seq->GetStepCount() != 3)
            return;
        SetTwoPointTypes(seq->GetPPCGLAttribute());
        View()->mCShowMessage.mValue = false;
        for (int i = 0; i < 2000 && !main->IsTheIndexLoaded(0); ++i) {
            View()->RefreshEX(true);
            harness.Pump();
        }
        PlayCtrlGUI_cls* row = main->mpCTimeCtrl->mpCPlayCtrlGUI;
        row->mpCSpinInterp->SetValue(2);
        wxSpinEvent interval(wxEVT_SPINCTRL, row->mpCSpinInterp->GetId());
        interval.SetEventObject(row->mpCSpinInterp);
        row->mpCSpinInterp->GetEventHandler()->ProcessEvent(interval);
        ok = main->IsTheIndexLoaded(0) && main->mpCTimeCtrl->miTimeAnimInterp == 2;
    }
    PDataSequence_cls* Sequence() { return main->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    MainGLCanvas_cls* View() { return main->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    void Press(int button)
    {
        wxWindow* b = main->mpCTimeCtrl->mpCPlayCtrlGUI->mpCButton[button];
        wxCommandEvent e(wxEVT_BUTTON, b->GetId());
        e.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(e);
    }
    double DrawnTime() const
    {
        const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
        return s ? s->time : -1.0;
    }
    // One click on step forward; milliseconds until the frame of the next time is painted.
    double Step()
    {
        const double before = DrawnTime();
        const int paints = View()->miPaintCount;
        const auto t0 = Clock::now();
        Press(3);
        while ((DrawnTime() == before || View()->miPaintCount == paints) && MsSince(t0) < 120000)
            harness.Pump();
        return MsSince(t0);
    }
    // Back to the first frame, painted.
    void GoToStart()
    {
        Press(0);
        const auto t0 = Clock::now();
        do {
            View()->RefreshEX(true);
            harness.Pump();
        } while (DrawnTime() != 0.0 && MsSince(t0) < 120000);
    }
    // The raw reference in the view's own context: the first file's positions in a static buffer
    // object, one glDrawArrays of points of size 10 (median of three), drawn as the view draws its
    // picture: with the projection and model-view of the view's last scene pass and into a buffer
    // of that pass's size and colour depth (the view's part buffer when it draws off screen).
    double RawDrawMs(const float* positions = nullptr)
    {
        MainGLCanvas_cls* v = View();
        v->SetCurrent(*v->mpCContext);
        const int w = std::max(1, MoveItem_cls::mMatrixViewport[2]), h = std::max(1, MoveItem_cls::mMatrixViewport[3]);
        rawWidth = w;
        rawHeight = h;
        if (!rawTarget || rawTarget->mWidth != w || rawTarget->mHeight != h) {
            rawTarget = std::make_unique<FBO_cls>(w, h);
            rawTarget->SetDepth(MainGLCanvas_cls::GetBufferDepth());
            if (!rawTarget->MakeFBO(true, false)) {
                rawTarget.reset();
                return -1;
            }
        }
        FBO_cls& target = *rawTarget;
        target.Begin(true, false);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(MoveItem_cls::mMatrixProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(MoveItem_cls::mMatrixModelView);
        // The points drawn: the given ones (a frame's own) or the first file's.
        if (!positions)
            positions = first.data();
        if (!rawBuffer)
            glGenBuffers(1, &rawBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, rawBuffer);
        if (positions != rawBufferHolds) {
            FillKeptBuffer(rawBuffer, rawBytes, first.size() * 4, positions);
            rawBufferHolds = positions == first.data() ? positions : nullptr;
        }
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glPointSize(10);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        std::vector<double> ms;
        for (int k = 0; k < 3; ++k) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            const auto t0 = Clock::now();
            glDrawArrays(GL_POINTS, 0, n);
            glFinish();
            ms.push_back(MsSince(t0));
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPointSize(1);
        target.End();
        std::sort(ms.begin(), ms.end());
        return ms[1];
    }
    // The reference that tells the frame's own work: the drawn snapshot's points in the order the
    // frame drew them (its depth order), with its byte colours, point size, blending and depth
    // mask, gathered once into static buffers (untimed) and drawn with one glDrawArrays in the
    // view's context, camera and buffer size (median of three). -1 when it cannot be made.
    double OrderedDrawMs(GLDrawData_cls* drawer, GLAttribute_cls* attr)
    {
        const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
        const ZSortOrder_cls* order = GLDrawData_cls::mspIndexAndZ;
        const int count = drawer->miDrawnEntryCount;
        // The order's indices as the played frames keep them: asking for its entries would make
        // them from the indices, and the drawer's next preparations would then keep entries for
        // such a reader (a slower sort than the program's own frames take).
        const int* indices = order ? order->Indices(count) : nullptr;
        if (!s || !order || count <= 0 || (!indices && (!order->Entries() || count > order->capacity)) ||
            !s->GetColor().rgba8 || !rawTarget || attr->mCPointShader.mValue != 0)
            return -1;
        MainGLCanvas_cls* v = View();
        v->SetCurrent(*v->mpCContext);
        std::vector<float> pos(3 * static_cast<size_t>(count));
        std::vector<unsigned char> rgba(4 * static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) {
            const size_t i = static_cast<size_t>(indices ? indices[j] : order->entries[j].index);
            std::memcpy(&pos[3 * static_cast<size_t>(j)], s->position[i], 12);
            std::memcpy(&rgba[4 * static_cast<size_t>(j)], s->GetColor().rgba8[i], 4);
        }
        if (!orderedBuffers[0])
            glGenBuffers(2, orderedBuffers);
        rawTarget->Begin(true, false);
        glViewport(0, 0, rawWidth, rawHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(MoveItem_cls::mMatrixProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(MoveItem_cls::mMatrixModelView);
        FillKeptBuffer(orderedBuffers[0], orderedBytes[0], pos.size() * 4, pos.data());
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        // The frame's fixed-function points (the bench's types use no point program), coloured
        // as its road colours them: one colour (the index-array road, blended only where that
        // road blends) or each particle's own.
        const bool oneColour = drawer->miLastPath == 1;
        if (oneColour) {
            float colour[4];
            s->GetColor().Get4f(0, colour);
            glColor4fv(colour);
            glEnable(GL_DEPTH_TEST);
            drawer->EnableDepthMask(attr->DoesUseDepthMaskPoint());
            if (colour[3] < 1.0f || GLAttribute_cls::msBlendType == 1) {
                glEnable(GL_BLEND);
                attr->SetBlendFunc();
            }
        } else {
            FillKeptBuffer(orderedBuffers[1], orderedBytes[1], rgba.size(), rgba.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
            glEnableClientState(GL_COLOR_ARRAY);
            drawer->BeginBlendedPoints(attr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPointSize(static_cast<float>(attr->mCPointSize.mValue));
        std::vector<double> ms;
        double cpu = 0, wall = 0;
        for (int k = 0; k < 3; ++k) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            const auto t0 = Clock::now();
            const double c0 = ProcessCpuMs();
            glDrawArrays(GL_POINTS, 0, count);
            glFinish();
            ms.push_back(MsSince(t0));
            cpu += ProcessCpuMs() - c0;
            wall += ms.back();
        }
        orderedCores = wall > 0 ? cpu / wall : 0;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glPointSize(1);
        lastOrderedOneColour = oneColour;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        rawTarget->End();
        std::sort(ms.begin(), ms.end());
        return ms[1];
    }
};

Window& TheWindow()
{
    // Lives to the end of the process (wx ends with it); its data folder goes at the exit.
    static Window* w = new Window;
    static const std::string folder = w->harness.mDir.Path();
    static const bool removeAtExit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }) == 0;
    (void)removeAtExit;
    return *w;
}

// Argument 0: the types (1: every particle takes type 0's attributes, "Use Attrib0"; 2: each type
// its own, "Use All Attrib"); argument 1: "Zsort Type" 0 none or 1 the exact depth sort. Each
// iteration is one click; the counters split the frames at a file's own time from those in between.
void BM_StepClickToPicture(benchmark::State& state)
{
    Window& w = TheWindow();
    if (!w.ok) {
        state.SkipWithError("the series did not load");
        return;
    }
    DrawOption_cls* o = w.main->mpCDrawOption;
    o->mCClassify.mValue = state.range(0) == 2 ? 1 : 0;
    o->mCSortOrder.mValue = static_cast<unsigned>(state.range(1));
    w.GoToStart();
    w.Step();  // the first frames of a setting pay its first paint
    w.GoToStart();
    if (w.RawDrawMs() < 0) {
        state.SkipWithError("the raw draw's buffer could not be made");
        return;
    }
    // Each click's frame is divided by a raw draw made right after it: on a shared machine the
    // raw draw's own time moves by tens of percent within a minute.
    double inBetween = 0, onStep = 0, raws = 0, inBetweenFirst = 0, onStepFirst = 0;
    int inBetweenCount = 0, onStepCount = 0;
    GLDrawData_cls* drawer = w.Sequence()->GetPCGLDrawData();
    const int gathered = drawer->miGatheredDraws;
    for (auto _ : state) {
        const double ms = w.Step();
        state.SetIterationTime(ms / 1000.0);
        const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
        if (!s || drawer->miDrawnEntryCount != w.n) {
            state.SkipWithError("not every particle drawn");
            break;
        }
        const double inBetweenFrame = s->time != std::floor(s->time);
        // The raw draw of the frame's own points (the same picture: points halfway between two
        // files of uniform points crowd toward the middle, which llvmpipe fills less evenly
        // over its threads), and of the first file's points. (The iteration's time is the
        // click's, set above.)
        const double raw = w.RawDrawMs(&s->position[0][0]);
        const double rawFirst = w.RawDrawMs();
        raws += raw;
        if (inBetweenFrame) {
            inBetween += ms / raw;
            inBetweenFirst += ms / rawFirst;
            ++inBetweenCount;
        } else {
            onStep += ms / raw;
            onStepFirst += ms / rawFirst;
            ++onStepCount;
        }
    }
    state.counters["raw_ms"] = raws / std::max(1, inBetweenCount + onStepCount);
    state.counters["raw_w"] = w.rawWidth;
    state.counters["raw_h"] = w.rawHeight;
    if (inBetweenCount) {
        state.counters["in_between_x_raw"] = inBetween / inBetweenCount;
        state.counters["in_between_x_raw_first"] = inBetweenFirst / inBetweenCount;
    }
    if (onStepCount) {
        state.counters["on_step_x_raw"] = onStep / onStepCount;
        state.counters["on_step_x_raw_first"] = onStepFirst / onStepCount;
    }
    if (state.range(0) == 2)
        state.counters["array_draws"] = drawer->miSequentialPointDraws;
    if (state.range(1))
        state.counters["gathered_draws"] = drawer->miGatheredDraws - gathered;
    state.SetLabel(std::string(state.range(0) == 2 ? "two types" : "one type") +
                   (state.range(1) ? ", exact sort" : ", no sort"));
    o->mCClassify.mValue = 1;
    o->mCSortOrder.mValue = 0;
}

// Playback frames along the camera path with the exact depth sort ("Zsort Type" 1, one type),
// the view following the path ("Move to Cam Pos"): argument 0 is 1 for a path whose keys turn the
// camera by 135 degrees over the series, 0 for the same path standing still. Each iteration is
// one played frame, timed from the paint of one frame to the paint of the next; the counter
// prepared_orders counts the frames whose depth order the next-frame worker had built (none is
// then sorted on the GUI thread), and the run fails when a turning path's frames are not served
// that way. Each frame is also divided by a raw draw of its own points with the camera of its paint
// (frame_x_raw; raw_ms is that draw's mean time).
void BM_CameraPathStep(benchmark::State& state)
{
    Window& w = TheWindow();
    if (!w.ok) {
        state.SkipWithError("the series did not load");
        return;
    }
    DrawOption_cls* o = w.main->mpCDrawOption;
    o->mCClassify.mValue = 0;
    o->mCSortOrder.mValue = 1;
    CameraPath_cls* path = w.main->mpCCameraPath;
    const double r0[3] = {0, 0, 0}, r1[3] = {0, state.range(0) ? 135.0 : 0.0, 0};
    path->rotationGroup->SetKeyFrame(r0, true, 0.0, -1);
    path->rotationGroup->SetKeyFrame(r1, true, 1.0, -1);
    MainGLCanvas_cls* view = w.View();
    wxCommandEvent follow(wxEVT_MENU, 6138);  // the view's popup: "Move to Cam Pos"
    follow.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(follow);
    w.GoToStart();
    TimeCtrl_cls* clock = w.main->mpCTimeCtrl;
    if (!clock->mbTimeRepeat)
        w.Press(6);  // repeat
    GLDrawData_cls* drawer = w.Sequence()->GetPCGLDrawData();
    // P3_BENCH_HIDE hides parts of the main window for the played frames (a sum of 1 the time-line
    // half, 2 the status bar, 4 the parameter area, 8 the clock's panels, 16 the play row): what
    // the frame then saves is what those parts cost it.
    if (const char* hide = std::getenv("P3_BENCH_HIDE")) {
        const int parts = std::atoi(hide);
        FrameMain_cls* frame = w.main->mpCFrameMain;
        std::vector<wxWindow*> hidden;
        if (parts & 1)
            hidden.push_back(frame->mpCBtmHalfPanel);
        if (parts & 2)
            hidden.push_back(frame->GetStatusBar());
        if (parts & 4)
            hidden.push_back(frame->mpCBtmHalf->mpCParamGUICtrl);
        if (parts & 8)
            hidden.insert(hidden.end(), {clock->mpCTimeCtrlGUI, clock->mpCTimeCtrlGUIAA, clock->mpCTimeCtrlGUITics,
                                         clock->mpCTimeCtrlGUIButtons, clock->mpCTimeCtrlGUIZoom, clock->mpCTimeCtrlGUIAtoi});
        if (parts & 16)
            hidden.push_back(clock->mpCPlayCtrlGUI);
        for (wxWindow* part : hidden)
            if (part)
                part->Hide();
        frame->Layout();
        frame->mpCBtmHalf->Layout();
        w.harness.Pump();
    }
    w.Press(4);  // play
    // The frame painted: the drawn snapshot's frame changed and the view has painted since. A
    // frame is timed from the last frame's paint to its own, less the time the references took
    // in between (refsMs): the play loop may step before the references are drawn.
    Clock::time_point lastPaint = Clock::now();
    double refsMs = 0, lastPaintCpu = ProcessCpuMs(), refsCpu = 0, frameCores = 0;
    double lastPaintGuiCpu = ThreadCpuMs(), refsGuiCpu = 0, frameGuiCpu = 0;
    auto nextFrame = [&]() {
        // A played frame is one position of the clock: a file's own time or one in between (the
        // frame number alone stays for both).
        const double time = GLDrawData_cls::mspCSnapShot ? GLDrawData_cls::mspCSnapShot->time : -1.0;
        const int paints = view->miPaintCount;
        const auto t0 = Clock::now();
        // One play step as the program meets it: the idle pass, then the paint it asked for.
        while ((!GLDrawData_cls::mspCSnapShot || GLDrawData_cls::mspCSnapShot->time == time ||
                view->miPaintCount == paints) &&
               MsSince(t0) < 120000) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            w.main->mpCFrameMain->Update();
            w.harness.mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
        const double ms = MsSince(lastPaint) - refsMs;
        const double cpu = ProcessCpuMs();
        frameCores = ms > 0 ? (cpu - lastPaintCpu - refsCpu) / ms : 0;
        const double guiCpu = ThreadCpuMs();
        frameGuiCpu = guiCpu - lastPaintGuiCpu - refsGuiCpu;
        lastPaint = Clock::now();
        lastPaintCpu = cpu;
        lastPaintGuiCpu = guiCpu;
        refsMs = 0;
        refsCpu = 0;
        refsGuiCpu = 0;
        return ms;
    };
    nextFrame();
    nextFrame();  // the first prepared frame is under way
    const int used = drawer->miPreparedOrderUsed, swapped = drawer->miPrecalcSuccess;
    int frames = 0;
    double raws = 0, framesXRaw = 0, ordereds = 0, preparedWaitMs = 0;
    std::vector<double> framesXOrdered, frameMs, framesCores, orderedsCores, framesGuiCpu;
    const long long waited0 = clock->mllWaitedMs;
    // P3_PERF_CTL names perf record's control pipe (--control=fifo:CTL,ACK, -D -1) and
    // P3_PERF_ACK its answer pipe: the profile then holds the played frames alone, without the
    // start and the references. Each switch waits for perf's answer (without it the references
    // drawn right after a frame would still be sampled).
    FILE* perfCtl = std::getenv("P3_PERF_CTL") ? std::fopen(std::getenv("P3_PERF_CTL"), "w") : nullptr;
    FILE* perfAck = perfCtl && std::getenv("P3_PERF_ACK") ? std::fopen(std::getenv("P3_PERF_ACK"), "r") : nullptr;
    auto profile = [perfCtl, perfAck](bool on) {
        if (perfCtl) {
            std::fputs(on ? "enable\n" : "disable\n", perfCtl);
            std::fflush(perfCtl);
            char answer[16];
            if (perfAck && !std::fgets(answer, sizeof answer, perfAck))
                std::clearerr(perfAck);
        }
    };
    // P3_BENCH_CENSUS: the paint events of the played frames, counted per window class and size,
    // with the area of their update regions' boxes (printed at the end, per frame).
    struct Census : wxEventFilter {
        std::map<std::string, int> count;
        std::map<std::string, long> area;
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() != wxEVT_PAINT)
                return Event_Skip;
            const wxWindow* win = static_cast<const wxWindow*>(e.GetEventObject());
            int status = 0;
            char* demangled = abi::__cxa_demangle(typeid(*win).name(), nullptr, nullptr, &status);
            std::string name = demangled ? demangled : typeid(*win).name();
            std::free(demangled);
            name += " " + std::to_string(win->GetSize().x) + "x" + std::to_string(win->GetSize().y);
            const wxRect box = win->GetUpdateRegion().GetBox();
            ++count[name];
            area[name] += static_cast<long>(box.width) * box.height;
            return Event_Skip;
        }
    } census;
    const bool doCensus = std::getenv("P3_BENCH_CENSUS") != nullptr;
    if (doCensus)
        wxEvtHandler::AddFilter(&census);
    profile(true);
    for (auto _ : state) {
        const double ms = nextFrame();
        state.SetIterationTime(ms / 1000.0);
        ++frames;
        if (drawer->miDrawnEntryCount != w.n || !GLDrawData_cls::mspCSnapShot) {
            state.SkipWithError("not every particle drawn");
            break;
        }
        // The next frame's preparation, started with this frame, runs on the pool threads: the
        // references wait for it, and the wait counts to the next frame. Drawn beside it, the
        // references would share the processors with the frames' own work (and be slower), and
        // what it did meanwhile would fall outside every frame's time.
        const auto prepared0 = Clock::now();
        while (drawer->mpCThreadPrepare && !drawer->mbPrepareDone.load(std::memory_order_acquire) &&
               MsSince(prepared0) < 10000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        preparedWaitMs += MsSince(prepared0);
        // The frame's own points drawn raw with the camera of its paint, right after it: what the
        // fill of this view costs, so the ratio tells the program's work from what the camera sees.
        profile(false);
        const auto refs0 = Clock::now();
        const double refsCpu0 = ProcessCpuMs(), refsGuiCpu0 = ThreadCpuMs();
        framesCores.push_back(frameCores);
        framesGuiCpu.push_back(frameGuiCpu);
        const double raw = w.RawDrawMs(&GLDrawData_cls::mspCSnapShot->position[0][0]);
        if (raw <= 0) {
            state.SkipWithError("the raw draw's buffer could not be made");
            break;
        }
        raws += raw;
        framesXRaw += ms / raw;
        // And in the frame's own depth order, colours and blending: what is left above it is the
        // frame's own work (the play step, the prepared snapshot, the gather, the draw's setup).
        const double ordered = w.OrderedDrawMs(drawer, w.Sequence()->GetPPCGLAttribute()[0]);
        if (ordered <= 0) {
            state.SkipWithError("the ordered reference could not be drawn");
            break;
        }
        refsMs += MsSince(refs0);
        profile(true);
        refsCpu += ProcessCpuMs() - refsCpu0;
        refsGuiCpu += ThreadCpuMs() - refsGuiCpu0;
        orderedsCores.push_back(w.orderedCores);
        ordereds += ordered;
        framesXOrdered.push_back(ms / ordered);
        frameMs.push_back(ms);
    }
    profile(false);
    if (doCensus) {
        wxEvtHandler::RemoveFilter(&census);
        for (const auto& [name, paints] : census.count)
            std::fprintf(stderr, "paints %6.2f a frame, area %8ld a frame: %s\n", double(paints) / std::max(1, frames),
                         census.area[name] / std::max(1, frames), name.c_str());
    }
    if (perfAck)
        std::fclose(perfAck);
    if (perfCtl)
        std::fclose(perfCtl);
    // The references read the frame's order as it is held: the played frames must have kept the
    // program's own sort (to particle indices) from start to end.
    if (drawer->mbPlayedOrderEntriesRead)
        state.SkipWithError("the played order was read as entries: the frames' sort kept entries for that reader");
    if (frames > 0) {
        state.counters["raw_ms"] = raws / frames;
        state.counters["frame_x_raw"] = framesXRaw / frames;
        state.counters["ordered_ms"] = ordereds / frames;
        // How long the next frame's preparation still ran after a frame's paint (mean).
        state.counters["prep_wait_ms"] = preparedWaitMs / frames;
        std::sort(framesXOrdered.begin(), framesXOrdered.end());
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["frame_x_ordered_med"] = framesXOrdered[framesXOrdered.size() / 2];
        state.counters["frame_ms_med"] = frameMs[frameMs.size() / 2];
        // Cores in use: the process's CPU time over the wall time, for the played frames and for
        // the ordered reference's draws (medians). A frame that uses the cores the reference's draw
        // leaves idle can overlap its preparation with the draw; one that already fills them cannot.
        std::sort(framesCores.begin(), framesCores.end());
        std::sort(orderedsCores.begin(), orderedsCores.end());
        state.counters["frame_cores_med"] = framesCores[framesCores.size() / 2];
        state.counters["ordered_cores_med"] = orderedsCores[orderedsCores.size() / 2];
        // The GUI thread's own CPU time in a frame (median): the play step, the window's paints
        // and the draw calls, without its sleeps and waits.
        std::sort(framesGuiCpu.begin(), framesGuiCpu.end());
        state.counters["gui_cpu_ms_med"] = framesGuiCpu[framesGuiCpu.size() / 2];
        // The clock's pacing (at least 30 ms from one play step to the next) spent sleeping.
        state.counters["paced_ms"] = static_cast<double>(clock->mllWaitedMs - waited0) / frames;
    }
    w.Press(4);  // stop
    if (drawer->IsPreparingNext())
        drawer->WaitThreadPreparingNext();
    const int orders = drawer->miPreparedOrderUsed - used, prepared = drawer->miPrecalcSuccess - swapped;
    state.counters["prepared_frames"] = prepared;
    state.counters["prepared_orders"] = orders;
    // Every frame after the first two is prepared ahead, the repeat wrap's too; every prepared
    // frame of a turning path must find its order prepared for its camera.
    if (state.range(0) && (orders < prepared || prepared < frames / 2))
        state.SkipWithError("frames along the turning path sorted again on the GUI thread");
    state.SetLabel(state.range(0) ? "turning camera path, exact sort" : "still camera, exact sort");
    path->rotationGroup->SetKeyFrame(r0, true, 1.0, -1);
    wxCommandEvent unlink(wxEVT_MENU, 6142);  // "Link/Unlink to Cam": the free camera again
    unlink.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(unlink);
    o->mCClassify.mValue = 1;
    o->mCSortOrder.mValue = 0;
    w.GoToStart();
}

// Played frames timed per camera path: 9, or P3_BENCH_FRAMES (more for a profile of the frames).
int PlayedFrames()
{
    const char* v = std::getenv("P3_BENCH_FRAMES");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 9;
}

}  // namespace

BENCHMARK(BM_CameraPathStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PlayedFrames());

BENCHMARK(BM_StepClickToPicture)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
