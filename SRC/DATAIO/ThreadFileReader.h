// Reader slots and the reader thread: one thread per snapshot file reads the body into the
// block by the layout copy of the opened series (an ASCII body is counted and allocated here), sorts by ID when asked, runs the loader's
// post-process, adjusts, reduces precision, marks the snapshot loaded and then publishes
// its slot as finished (its very last action).
#pragma once
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderInfo.h"
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class DataLoader_cls;
class PDataBlock_cls;
class ThreadFileReader_cls;
class ReadHDF5Data_cls;
class GrammerHDF5_cls;

constexpr int GReaderSlotCount = 4;
// Slot arrays. A slot is free when its pointer is null or its reader has finished.
extern std::atomic<ThreadFileReader_cls*> GApCThreadReader[GReaderSlotCount];
extern std::atomic<bool> GAbThreadReaderFinished[GReaderSlotCount];
extern std::atomic<int32_t> GAThreadReaderIndex[GReaderSlotCount];
extern std::atomic<int32_t> GAThreadReaderPercentage[GReaderSlotCount];

// The adjusting of one index range: translation, scale, value1 factor, logarithm, jitter.
class ThreadAdjust_cls {
public:
    int64_t mFirst = 0, mEnd = 0;
    float (*mPos)[3] = nullptr;
    float (*mVel)[3] = nullptr;
    float (*mHermite1)[3] = nullptr;
    float (*mHermite2)[3] = nullptr;
    float* mRadius = nullptr;
    float* mRadiusRate = nullptr;
    float* mValue1 = nullptr;
    float* mValue1Rate = nullptr;
    bool mTranslate = false, mScale = false, mScaleValue1 = false, mLogarithm = false;
    float mTranslation[3] = {0, 0, 0};
    float mScaleXYZR[4] = {1, 1, 1, 1};
    float mValue1Scale = 1;
    float mJitter = 0;

    void EntryMain();
};

class ThreadFileReader_cls {
public:
    ThreadFileReader_cls() = default;

    // Number of usable slots (the preference PREF_IO_THREAD=, 0 to 4 used).
    static std::atomic<int> msIOThreadCount;
    static bool IsReadThreadIdleAny();
    static bool IsReadThreadIdleAll();
    static int GetIdleThreadIndex();
    static int GetThreadIndexReading(int snapshotIndex);
    static bool IsSlotFree(int slot);

    // Binds everything the run needs; copies the layout of the opened series.
    void SetParameters(int slot, DataLoader_cls* loader, PDataBlock_cls* block, const wxString& path,
                       int64_t n, int64_t nInFile, bool keepIds);
    // Starts the detached thread; it deletes itself at its end.
    void Run();
    // The run; also callable directly in tests.
    void Entry();

    void DoAdjusting();
    void SortById();
    void MakeDummyScene();
    static void SendLog(const wxString& text);

private:
    bool ReadBinaryBody(wxString& err);
    bool ReadAsciiBody(wxString& err);
    // Self-describing files (ThreadFileReaderHDF5.cpp): every step of an HDF5 file into the
    // snapshots stored in it, and the PDC body through a private reader.
    bool ReadHDF5Body(wxString& err);
    void InterpolateTOKI(int step, const ReadHDF5Data_cls& reader, const GrammerHDF5_cls& layout,
                         const std::vector<BasicDataPointers_cls>& arrays, const std::vector<int64_t>& counts);
    bool ReadMayaPDCBody(wxString& err);
    void TakeArrays();

    int mSlot = 0;
    wxString mPath;
    int64_t mAsciiHeaderNumber = -1;  // the count an ASCII header gave (-1: none)
    BasicDataPointers_cls mArrays;
    bool mKeepIds = false;
    int64_t mN = 0;
    int64_t mNInFile = 0;
    DataLoader_cls* mLoader = nullptr;
    PDataBlock_cls* mBlock = nullptr;
    DataLoaderInfo_cls mInfo;
    bool mSort = false;
    float mTranslation[3] = {0, 0, 0};
    float mScale[4] = {1, 1, 1, 1};
    float mValue1Scale = 1;
    float mJitter = 0;
    float mLogarithm = 0;
    bool mTranslate = false, mScaleOn = false, mScaleValue1 = false;
    // Settings the run uses, copied at SetParameters: the GUI thread may change the loader's.
    DataLoader_cls::PostProcessSettings mPostProcess;
    // The same for every snapshot stored in the file (an HDF5 file's steps), in SnapsInFile
    // order: each step's script sees its own normalised time.
    std::vector<DataLoader_cls::PostProcessSettings> mPostProcessInFile;
    // Which of those snapshots this read fills (a step read again alone leaves its loaded
    // file-mates as they are), copied at SetParameters.
    std::vector<char> mFillInFile;
    unsigned mBitReduction = 0;
    int mBitReductionXYZ = 8, mBitReductionVel = 0, mBitReductionR = 8, mBitReductionValue1 = 8;
};
