// One time step of the particle sequence: its file, time, neighbours and loading state.
// Owned by PDataSequence_cls; reader threads report back through its atomic flags.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include <wx/string.h>

class PDataBlock_cls;
class PDataSequence_cls;

class PDataSnap_cls {
public:
    PDataSnap_cls(PDataSequence_cls* sequence, int index);
    ~PDataSnap_cls();
    PDataSnap_cls(const PDataSnap_cls&) = delete;
    PDataSnap_cls& operator=(const PDataSnap_cls&) = delete;

    PDataBlock_cls* Block;
    PDataSequence_cls* Sequence;
    PDataSnap_cls* PNextSnap = nullptr;
    PDataSnap_cls* PPrevSnap = nullptr;
    std::vector<PDataSnap_cls*> SnapsInFile;
    int32_t Index;
    // Written by the reader (from the file or a script) before it publishes the load.
    double Time = -9999.0;
    bool Snipping = false;
    wxString FilePath;
    wxString LoadedPath;
    // 0 not yet tested, 1 usable, 2 missing or unreadable.
    int32_t FilenameStatus = 0;
    std::atomic<bool> LoadingStarted{false};
    std::atomic<bool> LoadingFinished{false};
    std::atomic<bool> InterpolationStarted{false};
    std::atomic<bool> InterpolationFinished{false};
    // Set by a reader whose body read failed; the GUI thread then drops the file and shows why.
    std::atomic<bool> LoadingFailed{false};
    // Why the read failed; written by the reader before it publishes LoadingFailed.
    wxString FailText;
    // Whether the read of this file that runs or ran last fills this snapshot. A step of a
    // multi-step file read again after its release is read alone: its file-mates that are still
    // loaded keep their arrays, their pairing and the pairing toward them. Set by
    // MarkLoadingStateStart on the GUI thread before the reader starts.
    std::atomic<bool> FilledByLoad{false};

    void SetPNextSnap(PDataSnap_cls* s) { PNextSnap = s; }
    void SetPPrevSnap(PDataSnap_cls* s) { PPrevSnap = s; }
    void SetFilePath(const wxString& path);
    long GetParticleNumber() const;
    bool IsFileValid();
    // The file-mates the read fills (FilledByLoad), in step order.
    std::vector<PDataSnap_cls*> SnapsFilledByLoad() const;
    void AllocateSnapsInFile(bool fillLater = false);
    void MarkLoadingStateStart();
    void MarkLoadingStateFinished();
    void MarkLoadingStateFailed();
    void LoadData(bool force);
    void PrepareData(bool interpolate, bool wait);
    // Rates toward the next step (PDataSnapInterp.cpp).
    void InterpolateData(bool wait);
    void WaitThreadInterpolate(PDataSnap_cls* s, bool flag);
    void WaitThreadReading(PDataSnap_cls* s, bool flag);
    void ReleaseData();
    void Clear(bool full);
    long GetUsedMemoryKB() const;
    bool IsPreparing(bool interpolate) const;
    bool IsItReady(bool interpolate);
    bool IsItReading() const;
    bool IsItLoaded() const;
    void Special_Copy(PDataSnap_cls* other);

private:
    // A failed reader leaves the snapshot unloaded; the file is then treated as unusable
    // so that playback neither waits for it nor retries it on every idle pass.
    void TakeFailure();
    // No unfinished reader holds this snapshot's index.
    bool IsSlotDone() const;
};

// Set while the GUI thread waits for a reader / for the interpolation; paints skip meanwhile.
extern std::atomic<bool> GbGLLockForLoadingData;
extern std::atomic<bool> GbGLLockForInterplateData;
