// Positions read once from a constant-position file and copied into every drawn snapshot
// of data whose blocks hold no positions (loader setting "ExternalFile=" 1).
#pragma once
#include "BASE/ThreadCommon.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <wx/string.h>

class PDataLoaderSettings_cls;

// 1 while a constant-position file is being read; the status bar shows "Reading XYZ".
extern std::atomic<int> GReadingXYZ;

class ConstantPos_cls : public ThreadCommon_cls {
public:
    ConstantPos_cls();
    ~ConstantPos_cls();
    ConstantPos_cls(const ConstantPos_cls&) = delete;
    ConstantPos_cls& operator=(const ConstantPos_cls&) = delete;

    // The program's instance (owned by the application object); null before it exists.
    static ConstantPos_cls* mspCInstance;
    static ConstantPos_cls* GetPCConstantPos() { return mspCInstance; }

    float (*mpPos)[3] = nullptr;
    wxString mStrLoadedName;
    ConfItemList_cls mCConfItemList;
    ConfItemSTR_cls mCFileName;
    int64_t mllCount = -1;
    bool mbAllocated = false;

    // dataType 1 (simple ASCII) reads the text form, every other type the raw float form.
    void ReadFileIfNotYet(int dataType, PDataLoaderSettings_cls* loader);
    bool ReadFileAscii();
    void ReadFileAsciiGZ() {}
    void AdjustData(PDataLoaderSettings_cls* loader);
    // Copies every held position when the held count equals n; nothing otherwise.
    void CopyPos(float (*dst)[3], int n);
    // Copies the held entries [first, last) to the same indices; indices past the held count
    // get (0, 0, 0).
    void CopyPosRange(float (*dst)[3], int first, int last);
    bool Allocate(long long n);
    void ReleaseData();
    void Serialize(wxString& text) const;
    bool ReadStrLine(const wxString& line);
    wxString GetFileName() const { return mCFileName.mStr; }

private:
    bool ReadFileBinary();
    void ReleaseLocked();
    // Reads take it exclusively; copies into drawn snapshots share it.
    std::shared_mutex mMutex;
};
