// One time step of the particle sequence (see PDataSnap.h).
#include "PDATA/PDataSnap.h"
#include "BASE/Filename.h"
#include "BASE/ThreadCommon.h"
#include "PDATA/PDataBlock.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "PDATA/ThreadInterpolator.h"
#include "BASE/MsgBox.h"
#include "PDATA/PDataReaderLink.h"
#include "BASE/WorkerPool.h"
#include "PDATA/LoadFailures.h"
#include <cstdio>

std::atomic<bool> GbGLLockForLoadingData{false};


PDataSnap_cls::PDataSnap_cls(PDataSequence_cls* sequence, int index)
    : Block(new PDataBlock_cls(this)), Sequence(sequence), Index(index)
{
}

PDataSnap_cls::~PDataSnap_cls()
{
    WaitThreadReading(this, true);
    delete Block;
}

void PDataSnap_cls::SetFilePath(const wxString& path)
{
    FilePath = path;
    FilenameStatus = 0;
}

long PDataSnap_cls::GetParticleNumber() const
{
    // While a reader holds the block, the count is its to write (an ASCII body's reader
    // counts the lines, a post-process script may resize): none is known yet.
    if (IsItReading())
        return 0;
    return Block->ParticleNumber < 0 ? 0 : static_cast<long>(Block->ParticleNumber);
}

bool PDataSnap_cls::IsFileValid()
{
    if (FilePath.empty())
        return false;
    if (FilenameStatus == 2)
        return false;
    if (FilenameStatus == 1)
        return true;
    if (FilePath == "EmptyFile" || FilePath == "EmptyFile.gz" || PDataBlock_cls::ReaderLink().CanOpen(FilePath) || PDataBlock_cls::ReaderLink().CanOpen(PDataBlock_cls::ReaderLink().TwinName(FilePath))) {
        FilenameStatus = 1;
        return true;
    }
    FilenameStatus = 2;
    // Said once per file: the step stays empty and playback does not wait for it. A name that is
    // there but is a named pipe or a folder is named as such, not as missing.
    const wxString twin = PDataBlock_cls::ReaderLink().TwinName(FilePath);
    wxString why = Filename_cls::NotPlainFileMessage(FilePath);
    if (why.empty())
        why = Filename_cls::NotPlainFileMessage(twin);
    NoteLoadFailure(FilePath, why.empty() ? wxString::Format("Can't find the data file %s (nor %s).", FilePath, twin)
                                          : wxString::Format("Can't read the data file: %s.", why));
    return false;
}

std::vector<PDataSnap_cls*> PDataSnap_cls::SnapsFilledByLoad() const
{
    std::vector<PDataSnap_cls*> out;
    for (PDataSnap_cls* s : SnapsInFile)
        if (s->FilledByLoad.load(std::memory_order_acquire))
            out.push_back(s);
    return out;
}

void PDataSnap_cls::AllocateSnapsInFile(bool fillLater)
{
    for (PDataSnap_cls* s : SnapsFilledByLoad())
        s->Block->Allocate(s->Block->ParticleNumber, fillLater);
}

// A file-mate that is still loaded may be drawn, paired toward or interpolated from right now:
// refilling it would drop that work behind the drawing's back (and free arrays in use), so a
// read fills only the steps that are not loaded.
void PDataSnap_cls::MarkLoadingStateStart()
{
    for (PDataSnap_cls* s : SnapsInFile) {
        const bool fill = s == this || !s->IsItLoaded();
        s->FilledByLoad.store(fill, std::memory_order_release);
        if (!fill)
            continue;
        s->LoadingFailed.store(false, std::memory_order_relaxed);
        s->LoadingStarted.store(true, std::memory_order_release);
    }
}

void PDataSnap_cls::MarkLoadingStateFinished()
{
    for (PDataSnap_cls* s : SnapsFilledByLoad()) {
        // The reader has filled the arrays: whatever was built from them before is stale.
        if (s->Block)
            s->Block->NewDataGeneration();
        s->LoadingFinished.store(true, std::memory_order_release);
    }
}

void PDataSnap_cls::MarkLoadingStateFailed()
{
    for (PDataSnap_cls* s : SnapsFilledByLoad()) {
        if (s != this)
            s->FailText = FailText;
        s->LoadingFailed.store(true, std::memory_order_release);
    }
}

void PDataSnap_cls::TakeFailure()
{
    if (!LoadingFailed.load(std::memory_order_acquire) || !IsSlotDone())
        return;
    const wxString text = FailText;
    for (PDataSnap_cls* s : SnapsInFile) {
        if (!s->FilledByLoad.load(std::memory_order_acquire)) {
            // A file-mate the read left alone goes as a release does: the file can't be read now.
            s->ReleaseData();
        } else {
            s->LoadingFailed.store(false, std::memory_order_relaxed);
            s->LoadingStarted.store(false, std::memory_order_relaxed);
            s->Block->ReleaseData();
        }
        s->FilenameStatus = 2;
    }
    NoteLoadFailure(LoadedPath.empty() ? FilePath : LoadedPath, text);
}

// A file holding several steps (HDF5) is read by one reader under the index of whichever
// snapshot started it, so every file-mate's index counts.
bool PDataSnap_cls::IsSlotDone() const
{
    PDataReaderLink_cls& link = PDataBlock_cls::ReaderLink();
    if (link.IsReading(Index))
        return false;
    for (const PDataSnap_cls* s : SnapsInFile)
        if (s != this && link.IsReading(s->Index))
            return false;
    return true;
}

void PDataSnap_cls::LoadData(bool force)
{
    // The program is closing: no new read starts.
    if (GbQuitApplication.load(std::memory_order_acquire) || !IsFileValid())
        return;
    if (!force && !PDataBlock_cls::ReaderLink().IsReadThreadIdleAny())
        return;
    if (PDataBlock_cls::ReaderLink().IOThreadCount() <= 0)
        return;  // no usable slot: nothing can ever start
    if (!PDataBlock_cls::ReaderLink().IsReadThreadIdleAny()) {
        std::printf("Waiting Idle Thread\n");
        WorkerPool_cls::WaitUntil([] { return PDataBlock_cls::ReaderLink().IsReadThreadIdleAny(); });
    }
    MarkLoadingStateStart();
    std::printf("Begin Load Data %d\n", Index);
    Block->LoadData(FilePath);
}

void PDataSnap_cls::PrepareData(bool interpolate, bool wait)
{
    TakeFailure();
    if (!LoadingStarted.load(std::memory_order_acquire) && !LoadingFinished.load(std::memory_order_acquire)) {
        std::printf("Prepare Data -> LoadData %d\n", Index);
        LoadData(wait);
    }
    if (wait) {
        WaitThreadReading(this, true);
        // The reader marks the snapshot loaded before its last reports; a caller that asked to
        // wait gets the reader fully done, not just the data in place.
        WorkerPool_cls::WaitUntil([this] { return IsSlotDone(); });
        TakeFailure();
    }
    if (!interpolate)
        return;
    if (!InterpolationStarted.load(std::memory_order_acquire) && !InterpolationFinished.load(std::memory_order_acquire))
        InterpolateData(wait);
    if (wait)
        WaitThreadInterpolate(this, true);
}

void PDataSnap_cls::WaitThreadReading(PDataSnap_cls* s, bool flag)
{
    if (PDataBlock_cls::ReaderLink().IsReadThreadIdleAll() && IsSlotDone())
        return;
    if (flag != s->IsItReading())
        return;
    bool expected = false;
    if (!GbGLLockForLoadingData.compare_exchange_strong(expected, true)) {
        std::printf("waitnig??\n");
        return;
    }
    // Readers run in the worker pool, whose finished tasks wake the wait; the status bar
    // is refreshed every half second meanwhile.
    while (!WorkerPool_cls::WaitFor([this] { return IsSlotDone(); }, 500))
        PostMenuCommand(REQUEST_REFRESH_SB);
    PDataBlock_cls::ReaderLink().ReleaseFinishedSlots();
    GbGLLockForLoadingData.store(false, std::memory_order_release);
}

void PDataSnap_cls::ReleaseData()
{
    // The reader of this file must be done before its arrays go.
    WorkerPool_cls::WaitUntil([this] {
        for (PDataSnap_cls* s : SnapsInFile)
            if (!s->IsSlotDone())
                return false;
        return true;
    });
    // A running interpolation may read or write this block (as either step).
    ThreadInterpolator_cls::WaitFinished(3);
    Block->ReleaseData();
    LoadingStarted = false;
    LoadingFinished = false;
    InterpolationStarted = false;
    InterpolationFinished = false;
    LoadingFailed = false;
}

void PDataSnap_cls::Clear(bool full)
{
    ReleaseData();
    if (full) {
        Time = -9999.0;
        SnapsInFile = {this};
        FilePath.clear();
        LoadedPath.clear();
        FilenameStatus = 0;
    }
}

long PDataSnap_cls::GetUsedMemoryKB() const
{
    return Block->GetUsedMemoryKB();
}

bool PDataSnap_cls::IsPreparing(bool interpolate) const
{
    const bool ls = LoadingStarted.load(std::memory_order_acquire);
    const bool lf = LoadingFinished.load(std::memory_order_acquire);
    if (!interpolate)
        return ls && !lf;
    if (lf)
        return !InterpolationFinished.load(std::memory_order_acquire);
    return ls || InterpolationStarted.load(std::memory_order_acquire);
}

bool PDataSnap_cls::IsItReady(bool interpolate)
{
    TakeFailure();
    if (!IsFileValid())
        return true;
    if (!LoadingStarted.load(std::memory_order_acquire) && Block->ParticleNumber == -1)
        return false;
    const bool loaded = LoadingStarted.load(std::memory_order_acquire) && LoadingFinished.load(std::memory_order_acquire);
    if (!interpolate)
        return loaded;
    return loaded && InterpolationStarted.load(std::memory_order_acquire) &&
           InterpolationFinished.load(std::memory_order_acquire);
}

bool PDataSnap_cls::IsItReading() const
{
    return LoadingStarted.load(std::memory_order_acquire) && !LoadingFinished.load(std::memory_order_acquire);
}

bool PDataSnap_cls::IsItLoaded() const
{
    return LoadingStarted.load(std::memory_order_acquire) && LoadingFinished.load(std::memory_order_acquire);
}

void PDataSnap_cls::Special_Copy(PDataSnap_cls* other)
{
    if (other)
        Block->Special_Copy(other->Block);
}
