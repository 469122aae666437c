// Name tags of the HDF5 and PDC readers and their collected error text; the shared readers
// of the program (their file reading is not built in yet: every read reports failure).
#pragma once
#include "DATAIO/SettingsText.h"
#include <istream>
#include <wx/string.h>

class GrammerHDF5_cls;
class GrammerPDC_cls;

class ReadAttributeBase_cls {
public:
    ReadAttributeBase_cls() = default;
    ReadAttributeBase_cls(const ReadAttributeBase_cls&) = delete;
    ReadAttributeBase_cls& operator=(const ReadAttributeBase_cls&) = delete;

    SettingsText_cls mTagList;
    wxString mTagXYZ, mTagVXVYVZ, mTagAXAYAZ, mTagJXJYJZ, mTagID, mTagType, mTagRadius, mTagDRadius,
        mTagValue1, mTagDValue1, mTagTime, mTagNumber;
    wxString mErrorText;
    wxString mMessagePrefix;

    wxString AddTagStringIfMatched(const wxString& name) const;
    wxString AddTagStringIfMatched_Header(const wxString& name) const;
    // Posts the prefix and the error text to the log (one line) and empties it.
    void ShowErrorMessage();
    bool ReadStrLine(std::wistream& in, const wxString& line) { return mTagList.ReadStrLineAllWithTag(in, line); }
    void SerializeAll(wxString& text) const { mTagList.SerializeAllWithTag(text); }
};

class ReadHDF5Data_cls : public ReadAttributeBase_cls {
public:
    ReadHDF5Data_cls();
    wxString mTagIndex;
    bool ReadHDF5Data(const wxString& path);
    bool CheckGrammer(GrammerHDF5_cls& layout);
    void CloseProcess() {}
};

class ReadPDCData_cls : public ReadAttributeBase_cls {
public:
    ReadPDCData_cls();
    int64_t mParticleNumber = 0;
    bool ReadPDCData(const wxString& path);
    bool CheckGrammer(GrammerPDC_cls& layout);
};

// The shared readers, created with the loader's owner; the loader writes their tag blocks.
ReadHDF5Data_cls& GetSharedReadHDF5();
ReadPDCData_cls& GetSharedReadPDC();
