// The copy of the loader's layouts and options taken when a file series is opened.
// Header readers of the particle blocks and the reader threads read only this copy, so
// edits of the live layout never reach a series that is already open.
#pragma once
#include "DATAIO/GrammerCodes.h"
#include <vector>

class DataLoader_cls;

class DataLoaderInfo_cls {
public:
    int mDataType = GDT_SIMPLE_BINARY;
    unsigned mInterpolateType = 1;
    unsigned mExternalFile = 0;
    unsigned mVariableNumber = 0;
    unsigned mPNumLimit = 0;
    unsigned mSearchLimit = 0;
    unsigned mReadAsSequence = 1;
    std::vector<int> mBodySimple = {0, 1, 5, 6, 7, 8};
    std::vector<int> mHeadSimple = {0, 1};
    std::vector<int> mBodyHDF5;
    std::vector<int> mBodyPDC;
    unsigned mHeaderBase = GNB_FLOAT;
    unsigned mBodyBase = GNB_FLOAT;
    unsigned mDirection = 0;

    void SetInfo(const DataLoader_cls& loader);

    bool IsItemExistHead(int code) const;
    bool IsItemExistBody(int code) const;
    bool DoesUseID() const { return UsesCode(6); }
    bool DoesUseIDLong() const { return UsesCode(22); }
    bool DoesUseRadius() const { return UsesCode(5); }
    bool DoesUseValue1() const { return UsesCode(8); }
    bool DoesUseColorRGBA() const { return UsesCode(9) || UsesCode(10); }

    // Sizes of the opened simple layout.
    int GetHeaderByte() const { return GrammerHeaderByte(mHeadSimple, mHeaderBase); }
    int GetHeaderLine() const { return GrammerHeaderLine(mHeadSimple); }
    int GetBodyParticleByte() const { return GrammerBodyParticleByte(mBodySimple, mBodyBase); }

private:
    // The body list of the opened data type; null for unknown types.
    const std::vector<int>* BodyOfType() const;
    bool UsesCode(int code) const;
};
