// The sequence controller and the memory budget (see PDataSeqCtrl.h).
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/LoaderSettings.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/ParticleArrayPool.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataReaderLink.h"
#include "PDATA/LoadFailures.h"
#include "BASE/MsgBox.h"
#include <algorithm>
#include <wx/filename.h>
#include <vector>
#include <cstdio>
#include <cstring>

PDataSeqCtrl_cls::PDataSeqCtrl_cls(long freeMemoryMB) : mSequence(new PDataSequence_cls(0))
{
    MemoryLimitMB = ComputeMemoryLimitMB(freeMemoryMB >= 0 ? freeMemoryMB : QueryFreeMemoryMB());
    PDataBlock_cls::msMemoryBudgetBytes.store(static_cast<long long>(MemoryLimitMB) << 20, std::memory_order_relaxed);
    SetPoolBudget(0);
}

// Released arrays kept for reuse count against the budget too: the pool holds at most what
// the loaded blocks leave of it, and never more than a quarter of it.
void PDataSeqCtrl_cls::SetPoolBudget(int loadedMB)
{
    const long spare = std::max<long>(0, static_cast<long>(MemoryLimitMB) - loadedMB);
    const long mb = std::min<long>(spare, MemoryLimitMB / 4);
    ParticleArrayPool_cls::SetBudgetBytes(static_cast<size_t>(mb) << 20);
}

int PDataSeqCtrl_cls::ComputeMemoryLimitMB(long freeMB)
{
    if (freeMB < 0)
        return 4096;
    int limit = freeMB >= 32768 ? 16384 : freeMB >= 16384 ? 8192 : 4096;
    if (limit > 0.6 * static_cast<double>(freeMB))
        limit = static_cast<int>(0.6 * static_cast<double>(freeMB));
    return limit;
}

long PDataSeqCtrl_cls::QueryFreeMemoryMB()
{
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "MemAvailable:", 13) == 0) {
            kb = std::strtol(line + 13, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

int PDataSeqCtrl_cls::OpenDataFile(const wxString& path, const PDataLoaderSettings_cls& loader, int frames)
{
    mPoolReserveMB = 0;  // another series: its steps may have another size
    msDataGeneration.fetch_add(1, std::memory_order_release);
    int steps = mSequence->OpenDataFile(path, loader.mReadAsSequence == 1, loader.mSequenceInit,
                                        loader.mSequenceInterval, loader.mSequenceMax,
                                        loader.mSequenceType == 1 ? loader.mSequenceScript : wxString(), frames);
    // Every file tells how many snapshots it holds (HDF5 steps): a run chunked by files may end
    // with a shorter one, and a short first file hides none of the others' steps.
    if (path != "EmptyFile" && mSequence->GetSeqLength() > 0) {
        PDataReaderLink_cls& link = PDataBlock_cls::ReaderLink();
        std::vector<int> perFile;
        const int files = mSequence->GetSeqLength();
        perFile.reserve(static_cast<size_t>(files));
        wxString told;
        int toldLines = 0, untold = 0;
        for (int f = 0; f < files; ++f) {
            // Files of the single-step types answer 1 without reading.
            const wxString file = mSequence->GetSnap(f)->FilePath;
            wxString why;
            perFile.push_back(link.StepsPerFile(file, why));
            // A first file that is not there (or no plain file) is said by the caller; a lost file
            // later on is named in the status line, and said when playback reaches its step.
            const bool plain = link.CanOpen(file) || link.CanOpen(link.TwinName(file));
            const bool lost = !wxFileName::Exists(file) && !wxFileName::Exists(link.TwinName(file));
            if (why.empty() || (f == 0 && !plain) || lost)
                continue;
            if (toldLines < 4) {
                told << "\n" << (perFile.back() == 0 ? wxString::Format("%s can't be read: ", file) : wxString()) << why;
                ++toldLines;
            } else {
                ++untold;
            }
        }
        mSequence->SetIndividualFilenamesHDF5(perFile);
        if (mSequence->GetStepsPerFile() > 1)
            steps = mSequence->GetStepsPerFile();
        // Said once at the open, not when playback reaches the step.
        if (!told.empty()) {
            if (untold > 0)
                told << wxString::Format("\n... and %d more file%s", untold, untold == 1 ? "" : "s");
            MsgBox(nullptr, "Not every file is read whole:" + told, wxString("Warning"));
        }
    }
    return steps;
}

void PDataSeqCtrl_cls::ClearData(int sequence, int step, bool full)
{
    msDataGeneration.fetch_add(1, std::memory_order_release);
    NewLoadForFailures();
    if (sequence == -2 || sequence == -1)
        mSequence->Clear(step, full);
    else
        mSequence->Clear(-2, full);
}

std::atomic<long long> PDataSeqCtrl_cls::msTrailBytes{0};
std::atomic<unsigned> PDataSeqCtrl_cls::msDataGeneration{0};

namespace {
int TrailMB()
{
    return static_cast<int>(std::max<long long>(0, PDataSeqCtrl_cls::msTrailBytes.load(std::memory_order_relaxed)) >> 20);
}
}  // namespace

bool PDataSeqCtrl_cls::TrailFitsBudget(long long bytes)
{
    const long long budget = PDataBlock_cls::msMemoryBudgetBytes.load(std::memory_order_relaxed);
    return msTrailBytes.load(std::memory_order_relaxed) + bytes <= budget;
}

int PDataSeqCtrl_cls::CalcAndGetUsedTotalMemoryMB() const
{
    return mSequence->GetUsedTotalMemoryMB() + static_cast<int>(ParticleArrayPool_cls::KeptBytes() >> 20) + TrailMB();
}

// Blocks and the pool's kept arrays share the budget. Once releasing steps has given the pool
// arrays to keep, the blocks leave room for that much (mPoolReserveMB, at most a quarter of the
// budget): a series played forward then loads every further step into the arrays of the step
// released just before, instead of faulting fresh pages in.
void PDataSeqCtrl_cls::CleanUpMemory(int current, int step)
{
    // Read before the work: a change made meanwhile (by a reader too) makes the next pass redo it.
    const CleanUpKey key{ParticleArrayPool_cls::MemoryEpoch(), mSequence.get(), current, step, MemoryLimitMB,
                         mPoolReserveMB, msTrailBytes.load(std::memory_order_relaxed),
                         ParticleArrayPool_cls::KeptBytes()};
    if (key == mCLastCleanUp)
        return;
    mCLastCleanUp = key;
    ParticleArrayPool_cls::SetBudgetBytes(static_cast<size_t>(MemoryLimitMB / 4) << 20);
    mSequence->ReleaseMemoryOutofStep(step);
    // The trails stay (they are built once per snapshot); the blocks make room for them.
    int loaded = mSequence->GetUsedTotalMemoryMB() + TrailMB();
    while (loaded > MemoryLimitMB - mPoolReserveMB) {
        const size_t keptBefore = ParticleArrayPool_cls::KeptBytes();
        if (!mSequence->ReleaseMemoryAStep(current, step))
            break;
        const size_t keptAfter = ParticleArrayPool_cls::KeptBytes();
        const int keptMB = keptAfter > keptBefore ? static_cast<int>((keptAfter - keptBefore + (1 << 20) - 1) >> 20) : 0;
        mPoolReserveMB = std::min(MemoryLimitMB / 4, std::max(mPoolReserveMB, keptMB));
        loaded = mSequence->GetUsedTotalMemoryMB() + TrailMB();
    }
    SetPoolBudget(loaded);
    UsedMemoryMB = CalcAndGetUsedTotalMemoryMB();
}
