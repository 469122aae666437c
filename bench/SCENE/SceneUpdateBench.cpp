// One frame's update of the placed scene objects as the views run it: the anchor, the camera,
// seven lights in use (one parented to the anchor) and 100 placed objects (every other one
// parented to the anchor), all keyed at two times. Counts heap allocations during the timed loop
// and fails when there is one, or when the parented poses are not where their parents put them.
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};

// Out of line, so that GCC does not pair the free with its own operator new and warn about a
// mismatched release: both operators below use malloc and free.
[[gnu::noinline]] void ReleaseBlock(void* p) noexcept
{
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { ReleaseBlock(p); }
void operator delete(void* p, std::size_t) noexcept { ReleaseBlock(p); }

namespace {
std::vector<SceneObj_cls*> gAll;

SceneObj_cls* FindByLabel(const wxString& label)
{
    for (SceneObj_cls* o : gAll)
        if (o->GetLabel() == label)
            return o;
    return nullptr;
}

void KeyTwice(ParamGroup_cls* g, double a, double b)
{
    const double v0[3] = {a, a, a}, v1[3] = {b, -b, b};
    g->SetKeyFrame(v0, true, 0.0, -1);
    g->SetKeyFrame(v1, true, 1.0, -1);
}

void BM_SceneObjectsFrameUpdate(benchmark::State& state)
{
    SceneObj_cls::msfnGetSceneObjFromGroupLabel = &FindByLabel;
    auto camera = std::make_unique<CameraPath_cls>();
    auto anchor = std::make_unique<AnchorPath_cls>();
    auto lights = std::make_unique<LightSRCCtrl_cls>();
    lights->lightNumber.mValue = LightSRCCtrl_cls::kLights;
    std::vector<std::unique_ptr<SceneObj_cls>> objects;
    gAll = {camera.get(), anchor.get()};
    for (LightSRC_cls* l : lights->lights)
        gAll.push_back(l);
    for (int i = 0; i < 100; ++i) {
        objects.push_back(std::make_unique<SceneObj_cls>(wxString::Format("Object%d", i), true, true));
        SceneObj_cls* o = objects.back().get();
        KeyTwice(o->translateGroup, 0.01 * i, 1 + 0.01 * i);
        KeyTwice(o->rotationGroup, i, 2 * i);
        if (i % 2 == 0)
            o->parentObjectName.mStr = "Anchor";
        gAll.push_back(o);
    }
    KeyTwice(anchor->translateGroup, 0.5, 1.5);
    KeyTwice(camera->translateGroup, -3, -2);
    lights->lights[3]->parentObjectName.mStr = "Anchor";
    const double t = 0.25;
    long allocated = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        anchor->UpdateNextObj(t, 0, SceneObjVisited_cls());
        anchor->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
        camera->UpdateNextObj(t, 0, SceneObjVisited_cls());
        camera->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
        lights->UpdateCurrentObj(t);
        for (auto& o : objects)
            o->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
        allocated += gAllocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(objects.back()->currentPose.mCPosition.mPos[0]);
    }
    // What it names: a child of the anchor stands at its own place plus the anchor's.
    const double anchorX = anchor->currentPose.mCPosition.mPos[0];
    const double ownX = objects[2]->translateGroup->mvCParam[0].GetInterpolatedValue(t, -1, false);
    if (std::fabs(objects[2]->currentPose.mCPosition.mPos[0] - (ownX + anchorX)) > 1e-12)
        state.SkipWithError("a parented object is not where its parent puts it");
    if (allocated != 0)
        state.SkipWithError("the frame update allocated memory");
    state.counters["objects"] = static_cast<double>(gAll.size());
    gAll.clear();
    SceneObj_cls::msfnGetSceneObjFromGroupLabel = nullptr;
}
BENCHMARK(BM_SceneObjectsFrameUpdate)->Unit(benchmark::kMicrosecond);
}  // namespace
