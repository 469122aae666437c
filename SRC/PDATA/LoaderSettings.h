// The data loader's settings that the data model reads: the series search, the positions'
// adjusting, the bit reduction, and the data type and particle limit of the opened series.
// The loader (DATAIO) derives from it; blocks reach it through PDataBlock_cls::mspCDataLoaderLink.
#pragma once
#include <vector>
#include <wx/string.h>

class PDataLoaderSettings_cls {
public:
    PDataLoaderSettings_cls() = default;
    PDataLoaderSettings_cls(const PDataLoaderSettings_cls&) = delete;
    PDataLoaderSettings_cls& operator=(const PDataLoaderSettings_cls&) = delete;
    virtual ~PDataLoaderSettings_cls() = default;

    // Of the layout captured when the series was opened.
    virtual int GetOpenedDataType() const = 0;
    virtual unsigned GetOpenedPNumLimit() const = 0;

    // "DataLoader" block settings the data model uses.
    unsigned mReadAsSequence = 1;
    std::vector<float> mTranslate = {0, 0, 0};
    std::vector<float> mScale = {1, 1, 1, 1};
    float mJitter = 0;
    int mSequenceInit = 0;
    int mSequenceMax = -1;
    int mSequenceInterval = 1;
    int mSequenceType = 0;
    wxString mSequenceScript;
    unsigned mBitReduction = 0;
    int mBitReductionXYZ = 8;
    int mBitReductionR = 8;
    int mBitReductionValue1 = 8;
    int mBitReductionVXVYVZ = 0;
};
