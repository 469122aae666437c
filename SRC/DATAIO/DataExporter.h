// The particle-data exporter: writes the blocks of an export run (one per exported snapshot)
// back out as simple particle files, binary (float, double or half words, gzip for a "gz"
// extension) or text, in a layout of its own (prefix "DataExport"). One object, owned by the
// main object; its dialog (DataExporterGUI_cls) edits it, the view's paint calls ExportData.
#pragma once
#include "BASE/FileSequence.h"
#include "DATAIO/GrammerBase.h"
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>
#include <wx/string.h>

class DataLoader_cls;
class PDataBlock_cls;

class DataExporter_cls : public GrammerBase_cls {
public:
    explicit DataExporter_cls(DataLoader_cls* loader);

    DataLoader_cls* mpCLoader;
    FileSequence_cls mCFileSequence;
    wxString mstrPattern;  // the dialog's name field, from which the sequence is set
    ConfItemSTR_cls mLastSavedFile;
    ConfItemINT_cls mInitNum;
    int miFileCounter = 0;
    int miLastExportedIndex = -1;
    bool mbRun = false;
    // The preference "ID Base" down-sizing (PREF_DOWNSIZE_TYPE 1): read from the source the
    // owner installs, else from the field.
    int miDownsizeType = 0;
    std::function<int()> mDownsizeTypeSource;
    // The recommended first number (negated image-sequence offset of frame 0); set by the owner.
    std::function<int()> mRecommendedInitNum;
    // The first frame of the working area, which the confirmation names; set by the owner.
    std::function<int()> mWorkingAreaStart;
    // The dialog's end-of-run hook (restores its Export button).
    std::function<void()> mExportFinishHook;
    // A file of the run that could not be written: the reason, kept until the next ExportData;
    // the optional hook hears it at once as well.
    wxString mstrFailure;
    std::function<void(const wxString&)> mReportFailure;

    void Serialize(wxString& text) const;
    void ReadStrLine(const wxString& line);
    void SetAutoInit();
    void CopyFromLoader();
    bool LoadGrammer(const wxString& path);
    wxString GetWXStrModifiedFilename() const;
    static bool IsContinue(bool byId, int64_t i, int step, const int32_t* ids);

    // The per-frame entry (GUI thread, inside the view's paint). snapIndex is the snapshot's
    // place in its sequence: frames that show one snapshot write one file. False when a file
    // could not be written (the reason is in mstrFailure).
    bool ExportData(const PDataBlock_cls* block, int step, int snapIndex);
    // The binary form in memory; empty for an empty or unallocated block.
    std::vector<char> ExportMemory(const PDataBlock_cls* block, int step) const;
    bool ExportBinary(const wxString& name, const PDataBlock_cls* block, int step);
    bool ExportBinaryGZ(const wxString& name, const PDataBlock_cls* block, int step);
    bool ExportAscii(const wxString& name, const PDataBlock_cls* block, int step);
    std::string ExportAsciiText(const PDataBlock_cls* block, int step) const;
    void ExportFinish();

private:
    bool UseIdMode(const PDataBlock_cls* block, int step) const;
    std::vector<int64_t> Selected(const PDataBlock_cls* block, int step) const;
    void Fail(const wxString& text);
};

// Writes bytes through the program's one file writer (temporary file renamed over the
// target); false, with the old file untouched, when any step fails.
bool DataExportWriteFile(const wxString& name, const char* data, size_t size);
