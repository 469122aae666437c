// The layout copy of an opened series (see DataLoaderInfo.h).
#include "DATAIO/DataLoaderInfo.h"
#include "DATAIO/DataLoader.h"
#include <algorithm>

// Copies the loader's options and item lists by value, then answers which item codes the opened
// layout holds. The head and body lists, bases and direction come from the simple layout, the two
// other body lists from the HDF5 and PDC layouts. SetInfo has to run first, or the answers
// describe the default values of the members.
void DataLoaderInfo_cls::SetInfo(const DataLoader_cls& loader)
{
    const GrammerBase_cls& g = loader.GetGrammer();
    mDataType = g.GetDataType();
    mInterpolateType = loader.mInterpolateType;
    mExternalFile = loader.mExternalFile;
    mVariableNumber = loader.mVariableNumber;
    mPNumLimit = loader.mPNumLimit;
    mSearchLimit = loader.mSearchLimit;
    mReadAsSequence = loader.mReadAsSequence;
    mBodySimple = g.GetBodyItems();
    mHeadSimple = g.GetHeadItems();
    mBodyHDF5 = loader.GetGrammerHDF5().GetBodyItems();
    mBodyPDC = loader.GetGrammerPDC().GetBodyItems();
    mHeaderBase = g.GetHeaderBase();
    mBodyBase = g.GetBodyBase();
    mDirection = g.GetDirection();
}

bool DataLoaderInfo_cls::IsItemExistHead(int code) const
{
    return std::find(mHeadSimple.begin(), mHeadSimple.end(), code) != mHeadSimple.end();
}

// Searches the simple list whatever the data type is; UsesCode is the one that follows the type.
bool DataLoaderInfo_cls::IsItemExistBody(int code) const
{
    return std::find(mBodySimple.begin(), mBodySimple.end(), code) != mBodySimple.end();
}

const std::vector<int>* DataLoaderInfo_cls::BodyOfType() const
{
    switch (mDataType) {
    case GDT_SIMPLE_BINARY:
    case GDT_SIMPLE_ASCII: return &mBodySimple;
    case GDT_HDF5_SIMPLE:
    case GDT_HDF5_TOKI: return &mBodyHDF5;
    case GDT_MAYA_PDC: return &mBodyPDC;
    default: return nullptr;
    }
}

bool DataLoaderInfo_cls::UsesCode(int code) const
{
    const std::vector<int>* body = BodyOfType();
    // An unknown data type has no list, so every code counts as unused.
    return body && std::find(body->begin(), body->end(), code) != body->end();
}
