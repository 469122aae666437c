// Name tags of the HDF5 and PDC readers and their collected error text, and the shared
// readers of the program (used by the loader, its dialog pages and the block headers).
#pragma once
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class GrammerHDF5_cls;
class GrammerPDC_cls;

class ReadAttributeBase_cls {
public:
    ReadAttributeBase_cls() = default;
    ~ReadAttributeBase_cls() = default;
    ReadAttributeBase_cls(const ReadAttributeBase_cls&) = delete;
    ReadAttributeBase_cls& operator=(const ReadAttributeBase_cls&) = delete;

    ConfItemList_cls mTagList;
    ConfItemSTR_cls mTagXYZ, mTagVXVYVZ, mTagAXAYAZ, mTagJXJYJZ, mTagID, mTagType, mTagRadius, mTagDRadius,
        mTagValue1, mTagDValue1, mTagTime, mTagNumber;
    wxString mErrorText;
    wxString mMessagePrefix;

    wxString AddTagStringIfMatched(const wxString& name) const;
    wxString AddTagStringIfMatched_Header(const wxString& name) const;
    // Posts the prefix and the error text to the log (one line) and empties it.
    void ShowErrorMessage();
    bool ReadStrLine(std::wistream& in, const wxString& line) { return mTagList.ReadStrLineAllWithTag(in, line); }
    void SerializeAll(wxString& text) const { mTagList.SerializeAllWithTag(text); }
    // Takes the other reader's tags through their settings text (reader threads' private copies).
    void CopyTagsFrom(const ReadAttributeBase_cls& other);
};

class ReadHDF5Data_cls;
class ReadPDCData_cls;

// The shared readers, created with the loader's owner; the loader writes their tag blocks.
ReadHDF5Data_cls& GetSharedReadHDF5();
ReadPDCData_cls& GetSharedReadPDC();

#include "DATAIO/ReadHDF5Data.h"
#include "DATAIO/ReadPDCData.h"
