// 10^5 Object-filter cube glyphs against the sphere path calling the same 12-triangle list (equal
// triangle count), with the identity pose and with a keyed (non-identity) slot pose, each frame
// until glFinish, in a GL context on the X display (run under Xvfb with Mesa). Also one frame of
// the per-frame list refresh (poses evaluated, lists kept): it must compile no list.
#include "DRAW/GLDrawSphere.h"
#include "FILTER/FilterObject.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

const int kSize = 256;
const int kCount = 100000;

struct Scene {
    std::unique_ptr<GLTestContext> gl;
    std::vector<float> pos;
    ZSortOrder_cls order;
    std::unique_ptr<FilterObject_cls> object;
    Scene()
    {
        gl = std::make_unique<GLTestContext>(kSize, kSize);
        pos.resize(3 * size_t(kCount));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (float& v : pos)
            v = u(rng);
        order.entries = new ArrayAndIndex_cls[size_t(kCount)];
        order.capacity = kCount;
        for (int i = 0; i < kCount; ++i)
            order.entries[i].index = i;
        GLDrawBillboard_cls::mspIndexAndZ = &order;
        object = std::make_unique<FilterObject_cls>();
        object->UpdateDisplayList(0, 0.0);
        if (object->mDList[0] < 0)
            throw std::runtime_error("the cube list was not made");
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void Draw(benchmark::State& state, bool asObject, bool identity)
{
    Scene& s = GetScene();
    GLDrawSphere_cls drawer;
    s.object->mbIdentity = identity;
    const float size = 0.003f;
    int calls = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glScalef(size, size, size);
        drawer.GLDrawSOAll_ConstRadiusConstColor(kCount, false, reinterpret_cast<const float(*)[3]>(s.pos.data()), size,
                                                 0, s.object->mDList, asObject ? s.object.get() : nullptr);
        glPopMatrix();
        glFinish();
        calls = drawer.miListCalls;
    }
    if (calls != kCount)
        state.SkipWithError("not every glyph was drawn");
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SpherePathCubeList(benchmark::State& state) { Draw(state, false, true); }
void BM_ObjectCubes(benchmark::State& state) { Draw(state, true, state.range(0) == 0); }

void BM_ListRefreshPerFrame(benchmark::State& state)
{
    Scene& s = GetScene();
    const long long before = FilterObject_cls::mslListCompiles;
    double t = 0;
    for (auto _ : state) {
        t = t > 0.5 ? 0.0 : 1.0;
        s.object->UpdateDisplayList(0, t);
    }
    if (FilterObject_cls::mslListCompiles != before)
        state.SkipWithError("a pose refresh compiled a list");
}

}  // namespace

BENCHMARK(BM_SpherePathCubeList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectCubes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListRefreshPerFrame)->Unit(benchmark::kMicrosecond);
