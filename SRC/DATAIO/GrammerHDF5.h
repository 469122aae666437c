// Layouts of the self-describing HDF5 and Maya PDC files, found by their readers and kept
// by the data loader (blocks "GrammerHDF5" and "GrammerPDC").
#pragma once
#include "DATAIO/SettingsText.h"
#include <cstdint>
#include <vector>
#include <wx/string.h>

class GrammerHDF5_cls {
public:
    GrammerHDF5_cls();
    GrammerHDF5_cls(const GrammerHDF5_cls&) = delete;
    GrammerHDF5_cls& operator=(const GrammerHDF5_cls&) = delete;

    wxString mText;
    std::vector<float> mGroupTimes;         // -9999.0: group without a time attribute
    std::vector<int32_t> mGroupNumbers;     // 525682: group without a number attribute
    std::vector<int> mBody;
    std::vector<int> mHead;
    SettingsText_cls mList;

    const std::vector<int>& GetBodyItems() const { return mBody; }
    bool IsItemExistBody(int code) const;
    bool IsItemExistHead(int code) const;
};

class GrammerPDC_cls {
public:
    GrammerPDC_cls();
    GrammerPDC_cls(const GrammerPDC_cls&) = delete;
    GrammerPDC_cls& operator=(const GrammerPDC_cls&) = delete;

    std::vector<int> mBody;
    std::vector<int64_t> mDataPositions;  // not saved
    std::vector<int> mDataTypes;          // not saved
    SettingsText_cls mList;

    const std::vector<int>& GetBodyItems() const { return mBody; }
    bool IsItemExistBody(int code) const;
};
