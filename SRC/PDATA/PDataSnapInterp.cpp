// Starting and waiting for the interpolation toward the next step: the block's request to the
// one driver and the snapshot's side of it. Runs on the GUI thread.
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "PDATA/ThreadInterpolator.h"
#include "PDATA/LoaderSettings.h"
#include "PDATA/LoadFailures.h"
#include "BASE/WorkerPool.h"
#include <cstdio>
#include <cstring>
#include "BASE/MenuCommandId.h"

std::atomic<bool> GbGLLockForInterplateData{false};

namespace {
// The load in which the pairing by a merge over IDs was told that a step's IDs are not in
// ascending order (GUI thread): said once per series, not at every pair of steps.
unsigned GuIdOrderToldLoad = ~0u;
// The same for "Constant" pairing rows that hold other particles.
unsigned GuRowOrderToldLoad = ~0u;

wxString FileNameOf(const wxString& path)
{
    const size_t sep = path.find_last_of(wxT("/\\"));
    return sep == wxString::npos ? path : path.substr(sep + 1);
}

// Whether the block's IDs rise (ties allowed: a repeated ID pairs as the merge finds it).
template <typename T>
bool IdsAscending(const T* ids, int64_t n)
{
    for (int64_t i = 1; i < n; ++i)
        if (ids[i] < ids[i - 1])
            return false;
    return true;
}

bool BlockIdsAscending(const PDataBlock_cls& b)
{
    if (b.UseIDLong && b.IDLong)
        return IdsAscending(b.IDLong, b.ParticleNumber);
    return !b.ID || IdsAscending(b.ID, b.ParticleNumber);
}

// "Variable (Sorted by ID)" merges the two steps' ID lists as they are: unsorted lists pair
// most particles with no partner, and the picture is wrong without a sign of it.
void TellUnsortedIds(const PDataBlock_cls& a, const PDataBlock_cls* b)
{
    const unsigned load = CurrentLoadForFailures();
    if (GuIdOrderToldLoad == load)
        return;
    const PDataBlock_cls* unsorted = !BlockIdsAscending(a) ? &a : (b && b != &a && !BlockIdsAscending(*b)) ? b : nullptr;
    if (!unsorted || !unsorted->Owner)
        return;
    GuIdOrderToldLoad = load;
    const wxString path = unsorted->Owner->LoadedPath.empty() ? unsorted->Owner->FilePath : unsorted->Owner->LoadedPath;
    const wxString name = FileNameOf(path);
    NoteLoadFailure(path, "IDs are not ascending in " + name + ": choose Variable or Variable (Read and Sort)");
}

// Whether row i of both blocks holds the same particle (the same ID in every row).
bool SameIdsRowByRow(const PDataBlock_cls& a, const PDataBlock_cls& b)
{
    if (a.ParticleNumber != b.ParticleNumber)
        return false;
    const size_t n = static_cast<size_t>(a.ParticleNumber);
    if (a.UseIDLong && a.IDLong && b.UseIDLong && b.IDLong)
        return std::memcmp(a.IDLong, b.IDLong, n * sizeof *a.IDLong) == 0;
    if (a.ID && b.ID && !a.UseIDLong && !b.UseIDLong)
        return std::memcmp(a.ID, b.ID, n * sizeof *a.ID) == 0;
    return true;  // IDs of different widths: nothing to compare row by row
}

// "Constant" pairs the particles of two steps by their row: when the IDs say that the rows hold
// other particles (the code re-sorted them, or some came and went), every in-between frame is
// wrong. Said once per series, naming the mode that pairs them by ID.
void TellRowsDisagree(const PDataBlock_cls& a, const PDataBlock_cls& b)
{
    const unsigned load = CurrentLoadForFailures();
    if (GuRowOrderToldLoad == load || &a == &b || !b.Owner || SameIdsRowByRow(a, b))
        return;
    GuRowOrderToldLoad = load;
    const wxString path = b.Owner->LoadedPath.empty() ? b.Owner->FilePath : b.Owner->LoadedPath;
    const wxString name = FileNameOf(path);
    const wxString before = a.Owner ? FileNameOf(a.Owner->LoadedPath.empty() ? a.Owner->FilePath : a.Owner->LoadedPath)
                                    : wxString();
    const bool sorted = BlockIdsAscending(a) && BlockIdsAscending(b);
    // Steps by their number too: a file of several steps holds both.
    const wxString rows = wxString::Format("step %d (", b.Owner->Index) + name + ")";
    const wxString others = a.Owner ? wxString::Format("step %d (", a.Owner->Index) + before + ")" : before;
    NoteLoadFailure(path, "The rows of " + rows + " hold other IDs than those of " + others +
                              ": \"Constant\" pairs them by row; choose " +
                              (sorted ? "Variable (Sorted by ID)" : "Variable or Variable (Read and Sort)"));
}
}  // namespace

bool PDataBlock_cls::InterpolateData(PDataBlock_cls* next)
{
    if (GpCThreadInterpolate.load(std::memory_order_acquire) != nullptr || !next || !next->Allocated ||
        ParticleNumber <= 0)
        return false;
    const double t0 = Owner ? Owner->Time : 0.0;
    const double t1 = next->Owner ? next->Owner->Time : 0.0;
    float dt = static_cast<float>(t1 - t0);
    if (t1 - t0 == 0.0)
        dt = 1.0f;
    int v = VariableNumber;
    // The block's own flags, set from the loader's layout when it was loaded.
    const bool hasIds = (UseID && ID) || (UseIDLong && IDLong);
    if (v != 0 && !hasIds) {
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, wxString("Data does not have ID. Interpolate is based on index"));  // a log line
        v = 0;
    }
    if (v == 2)
        TellUnsortedIds(*this, next);
    if (v == 0 && hasIds)
        TellRowsDisagree(*this, *next);
    Owner->InterpolationFinished.store(false, std::memory_order_release);
    if (!ThreadInterpolator_cls::Start(&Owner->InterpolationFinished, mspCDataLoaderLink,
                                       static_cast<int>(ParticleNumber), static_cast<int>(next->ParticleNumber), dt,
                                       InterpolateType, v, SearchLimit, Pointers, next->Pointers))
        return false;
    std::printf("Start Interpolate between %d and %d InterpolateType = %d\n", Owner->Index,
                next->Owner ? next->Owner->Index : Owner->Index, InterpolateType);
    return true;
}

void PDataSnap_cls::InterpolateData(bool wait)
{
    if (!LoadingFinished.load(std::memory_order_acquire))
        return;
    PDataSnap_cls* next = PNextSnap;
    PDataBlock_cls* target = Block;
    if (next && next->IsFileValid()) {
        if (!next->LoadingFinished.load(std::memory_order_acquire)) {
            if (next->LoadingStarted.load(std::memory_order_acquire)) {
                std::printf("NextStep->LoadData Skip\n");
            } else {
                std::printf("NextStep->LoadData %d\n", next->Index);
                next->LoadData(true);
            }
            if (!wait)
                return;
            // The reader runs in the worker pool, whose finished tasks wake this wait.
            WorkerPool_cls::WaitUntil([next] {
                return !next->LoadingStarted.load(std::memory_order_acquire) ||
                       next->LoadingFinished.load(std::memory_order_acquire) ||
                       next->LoadingFailed.load(std::memory_order_acquire);
            });
            if (!(next->LoadingStarted.load(std::memory_order_acquire) &&
                  next->LoadingFinished.load(std::memory_order_acquire)))
                return;  // the read failed or was dropped: nothing to interpolate toward
        }
        target = next->Block;
    }
    // The one driver slot must be free before a new job; the previous job may be another step's.
    GbGLLockForInterplateData.store(true, std::memory_order_release);
    ThreadInterpolator_cls::WaitFinished(3);
    GbGLLockForInterplateData.store(false, std::memory_order_release);
    if (Block->ParticleNumber <= 0) {
        // Nothing to interpolate: the step is ready as it is.
        InterpolationStarted.store(true, std::memory_order_release);
        InterpolationFinished.store(true, std::memory_order_release);
        return;
    }
    // Started is only set when a driver really took the job, so a snapshot never waits
    // for a driver that does not exist; a refused request is retried by the next PrepareData.
    if (Block->InterpolateData(target))
        InterpolationStarted.store(true, std::memory_order_release);
}

void PDataSnap_cls::WaitThreadInterpolate(PDataSnap_cls* s, bool flag)
{
    if (GpCThreadInterpolate.load(std::memory_order_acquire) == nullptr || s->IsPreparing(true) != flag)
        return;
    GbGLLockForInterplateData.store(true, std::memory_order_release);
    ThreadInterpolator_cls::WaitFinished(3);
    GbGLLockForInterplateData.store(false, std::memory_order_release);
}
