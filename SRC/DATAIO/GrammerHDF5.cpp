// Layouts of HDF5 and PDC files (see GrammerHDF5.h).
#include "DATAIO/GrammerHDF5.h"
#include <algorithm>

// Each constructor hands its settings list the addresses of the object's own code vectors under
// their key texts, and the lookups search those same vectors from the front, so an empty vector
// holds no item.
GrammerHDF5_cls::GrammerHDF5_cls() : mList("GrammerHDF5")
{
    mList.AddCodes("HDF5GrammerHead=", &mHead, "");
    mList.AddCodes("HDF5GrammerBody=", &mBody, "");
}

bool GrammerHDF5_cls::IsItemExistBody(int code) const
{
    return std::find(mBody.begin(), mBody.end(), code) != mBody.end();
}

bool GrammerHDF5_cls::IsItemExistHead(int code) const
{
    return std::find(mHead.begin(), mHead.end(), code) != mHead.end();
}

GrammerPDC_cls::GrammerPDC_cls() : mList("GrammerPDC")
{
    // Only the body codes are registered; data positions and types stay out of the settings.
    mList.AddCodes("PDCGrammerBody=", &mBody, "");
}

bool GrammerPDC_cls::IsItemExistBody(int code) const
{
    return std::find(mBody.begin(), mBody.end(), code) != mBody.end();
}
