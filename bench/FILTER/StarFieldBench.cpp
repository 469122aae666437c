// The BG filter's star field: one frame's draw of an unchanged sky of 100,000 random stars (the
// recorded list replayed, nothing recorded again), and the recording itself. Needs an X display
// (xvfb-run); figures in bench/README.md.
#include "FILTER/FilterTypes.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// Both benchmarks first make a GL context current, set the camera and build a sky, since every
// later GL call acts on that context. The frame benchmark draws once untimed so that its loop
// measures replay, then checks the counters and the last frame's pixels. The recording benchmark
// calls CompileStars directly in its loop and checks only the star count.
const int kSize = 512;

int LitPixels()
{
    std::vector<unsigned char> px(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int lit = 0;
    // The comparison applies to the whole sum, so a pixel adds 1 if any of red, green or blue is
    // non-zero. Alpha is left out because the clear colour sets it to 1, which would count the
    // background too.
    for (size_t i = 0; i < px.size(); i += 4)
        lit += px[i] + px[i + 1] + px[i + 2] > 0;
    return lit;
}

void SetView()
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // gluLookAt multiplies the current matrix, so the identity must be loaded first.
    gluLookAt(0, 0, 0, 1, 0.3, 0.2, 0, 0, 1);
    glClearColor(0, 0, 0, 1);
}

std::unique_ptr<FilterBG_cls> MakeSky(int stars)
{
    auto bg = std::make_unique<FilterBG_cls>(nullptr, nullptr);
    bg->GetPCData()->mCBGType.mValue = 0;
    bg->GetPCData()->mCBGStarNumber.mValue = stars;
    return bg;
}
}  // namespace

static void BM_StarFieldFrame(benchmark::State& state)
{
    // Declared before the sky, so the context is destroyed after it.
    GLTestContext gl(kSize, kSize);
    if (!gl.IsCurrent()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    SetView();
    auto bg = MakeSky(static_cast<int>(state.range(0)));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bg->GLDraw(0);  // records the list once
    glFinish();
    const int compiled = bg->GetStarCompileCount();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bg->GLDraw(0);
        // Waits for the drawing to complete, so the timing covers more than queueing commands.
        glFinish();
    }
    // A count of 1, unchanged by the loop, shows that no timed frame recorded again.
    if (bg->GetStarCount() != state.range(0) || bg->GetStarCompileCount() != compiled || compiled != 1)
        state.SkipWithError("the sky was not one recording of all its stars");
    else if (LitPixels() < 1000)
        state.SkipWithError("the stars drew nothing");
    state.counters["stars"] = bg->GetStarCount();
}
BENCHMARK(BM_StarFieldFrame)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_StarFieldRecord(benchmark::State& state)
{
    GLTestContext gl(kSize, kSize);
    if (!gl.IsCurrent()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    SetView();
    auto bg = MakeSky(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bg->CompileStars();
        glFinish();
    }
    if (bg->GetStarCount() != state.range(0))
        state.SkipWithError("not every star was recorded");
}
BENCHMARK(BM_StarFieldRecord)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
