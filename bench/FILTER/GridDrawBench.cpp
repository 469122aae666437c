// One draw of a Grid filter of 10^4 lines (two families of 5000 in the x-y plane, no tags) until
// glFinish, in a GL context on the X display (run under Xvfb with Mesa). Fails when the grid does
// not draw its 10^4 lines (counted once in GL feedback).
#include "FILTER/FilterTypes.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
int CountLines(FilterGrid_cls& grid)
{
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    grid.GLDrawRealGrid(0, PositionAndDirection_cls(), nullptr);
    const GLint n = glRenderMode(GL_RENDER);
    int lines = 0;
    for (GLint i = 0; i < n;) {
        const int token = static_cast<int>(buffer[i]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            i += 5;
        } else {
            i += 2;
        }
    }
    return lines;
}

void BM_GridDraw10k(benchmark::State& state)
{
    GLTestContext gl(512, 512);
    if (!gl.IsCurrent()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    FilterGrid_cls grid(nullptr, nullptr);
    FilterGridData_cls* d = grid.GetPCData();
    d->mCGridLineNum.mValue = 4999;
    d->mCGridCoord.mValue = false;
    if (CountLines(grid) != 10000) {
        state.SkipWithError("the grid did not draw 10^4 lines");
        return;
    }
    for (auto _ : state) {
        grid.GLDrawRealGrid(0, PositionAndDirection_cls(), nullptr);
        glFinish();
    }
    state.counters["lines"] = 10000;
}
BENCHMARK(BM_GridDraw10k)->Unit(benchmark::kMillisecond);
}  // namespace
