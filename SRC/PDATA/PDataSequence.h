// The time series of particle data: 10000 snapshot slots over one numbered series of data
// files, per-step queries with index clamping, and the memory release policy's steps.
// Owned by PDataSeqCtrl_cls.
#pragma once
#include "BASE/FileSequence.h"
#include <istream>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/string.h>

class PDataSnap_cls;
class GLDrawData_cls;
class GLAttribute_cls;
class wxWindow;

constexpr int GMaxSnapshots = 10000;

class PDataSequence_cls {
public:
    explicit PDataSequence_cls(int id);
    ~PDataSequence_cls();
    PDataSequence_cls(const PDataSequence_cls&) = delete;
    PDataSequence_cls& operator=(const PDataSequence_cls&) = delete;

    // Sets up the series; returns the steps per file. More than GMaxSnapshots files are
    // cut to GMaxSnapshots with a message saying so.
    int OpenDataFile(const wxString& path, bool readAsSequence, int initial, int step, int maximum,
                     const wxString& script, int frames);
    void SetIndividualFilenames();
    void Clear(int index, bool full);

    int ClampIndexWithinRange(int i) const;
    PDataSnap_cls* GetSnap(int i) const { return mSnaps[static_cast<size_t>(ClampIndexWithinRange(i))].get(); }
    wxString GetFilename(int i) const;
    long GetParticleNumber(int i) const;
    double GetTime(int i) const;
    void GetTimeInfo(double& time, double& offset, int i, double x) const;
    void PrepareIndex(int i, double x, bool interpolate, bool wait);
    bool IsTheIndexReady(int i, double x, bool interpolate);
    bool IsTheIndexReading(int i) const;
    bool IsTheIndexLoaded(int i) const;
    void SetSnipping(int i);
    void ClearSnipping();
    int GetLoadedFrameNumber() const;
    int GetSeqLength() const { return mFileCount; }
    // The first file's steps (1 for single-step files).
    int GetStepsPerFile() const { return mStepsPerFile; }
    // Several snapshots per file (HDF5 steps), each file with its own count (steps[f] for file
    // f): the steps of a file follow those of the files before it. Files beyond the snapshot
    // slots are left out. A file of 0 steps can't be read: between readable files it keeps one
    // empty step (not read), after the last readable one it has none.
    void SetIndividualFilenamesHDF5(const std::vector<int>& steps);
    int GetStepCount() const;
    // The slot of the first step of file f.
    int FirstStepOfFile(int f) const;
    const wxString& GetSourceName() const { return mNames.mstrSource; }
    // What the open found, for the status line: "21 files dump.%d.txt, every 50" (the count,
    // the name pattern without its folder, the number step when not 1, the steps per file when
    // more than 1: "8 steps each", or the total and the files whose count differs from the
    // first file's: "21 steps: melt_2.h5 holds 5 steps, the first file 8"; a file that can't be
    // read holds none: "melt_2.h5 can't be read"), "1 file, no number in its name", or empty
    // when nothing is open. A name whose digits stand in an extension names the pattern to type;
    // a series whose files are there only at a regular step names the interval that finds them;
    // lost files are not counted and are named: "2 of 3 files ..., dump.25.txt missing".
    wxString GetSeriesSummary() const;
    // "1 file: the digits of d.0000.dat stand in an extension; type d.%04d.dat for a series" for a
    // name whose number the name pattern cannot take; empty otherwise.
    wxString ExtensionDigitsAdvice() const;
    wxString StepsText() const;
    // The series' files are there only every this many numbers (1: no such gap).
    int GetGapStep() const { return mGapStep; }

    // Drawing attributes of particle types 0-3 (owned; saved with the project).
    GLAttribute_cls** GetPPCGLAttribute() { return mpCGLAttribute; }
    GLAttribute_cls* GetPCGLAttribute(int type) const { return type >= 0 && type < 4 ? mpCGLAttribute[type] : nullptr; }
    void SerializeAttributes(wxString& text) const;
    bool ReadStrLineAttributes(std::wistream& stream, const wxString& line);
    void InstantiateAttributeGUI(wxWindow* parent);

    // The particle drawer of this sequence (null when no drawer library is registered). The
    // drawer's library registers how to make and delete one, since it sits above this one.
    GLDrawData_cls* GetPCGLDrawData() const { return mpCGLDrawData; }
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    static GLDrawData_cls* (*msfnNewDrawer)(PDataSequence_cls* sequence);
    static void (*msfnDeleteDrawer)(GLDrawData_cls* drawer);

    // Memory release policy.
    int GetUsedTotalMemoryMB() const;
    void ReleaseMemoryOutofStep(int step);
    int SearchLowNeedStepLarge(int current, bool marked) const;
    int SearchLowNeedStepSmall(int current, bool marked) const;
    bool ReleaseMemoryAStep(int current, int step);

private:
    int CountFiles();
    void FindGapStep();
    void MarkFilesOffTheGap();
    void FindLostFiles();
    static wxString NamesText(const std::vector<wxString>& paths);
    std::vector<std::unique_ptr<PDataSnap_cls>> mSnaps;
    std::vector<PDataSnap_cls*> mvpCSnipped;  // the steps SetSnipping marked, for ClearSnipping
    GLAttribute_cls* mpCGLAttribute[4] = {nullptr, nullptr, nullptr, nullptr};
    GLDrawData_cls* mpCGLDrawData = nullptr;
    int mSequenceID;
    FileSequence_cls mNames;
    wxString mScript;  // the irregular series' naming script (empty: regular numbering)
    int mFileCount = 0;
    int mStepsPerFile = 1;  // the first file's steps
    std::vector<int> mStepsInFile;  // every file's own steps (empty: one step per file)
    std::vector<bool> mFileRead;    // per file of mStepsInFile: false for one that can't be read (one empty step)
    std::vector<wxString> mDroppedFiles;  // files after the last readable one: no step of the series
    std::vector<wxString> mLostFiles;     // files of the series that are not there
    int mStepCount = 0;  // all files' steps together, at most the snapshot slots
    bool mReadAsSequence = false;  // the open asked for a numbered series
    int mGapStep = 1;              // files only at every mGapStep-th index (said once at the open)
    int mPresentFiles = 0;         // how many of the counted files are there, when mGapStep > 1
    // The last sum of the snapshots' memory and the memory epoch read before it was made: the sum
    // walks every snapshot slot, and the memory policy asks for it several times a played frame.
    mutable std::mutex mUsedMemoryMutex;
    mutable unsigned long long mUsedMemoryEpoch = 0;
    mutable bool mbUsedMemorySummed = false;
    mutable long long mUsedMemoryKB = 0;
};
