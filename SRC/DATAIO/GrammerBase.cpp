// The layout description of simple particle files (see GrammerBase.h).
#include "DATAIO/GrammerBase.h"
#include <algorithm>

GrammerBase_cls::GrammerBase_cls(const wxString& prefix) : mPrefix(prefix)
{
    mList.AddInt(prefix + "DataType=", &mDataType, "0");
    mList.AddCodes(prefix + "GrammerHead=", &mHead, "0 1");
    mList.AddCodes(prefix + "GrammerBody=", &mBody, "0 1 5 6 7 8");
    mList.AddUInt(prefix + "GrammerBaseHead=", &mHeaderBase, "0");
    mList.AddUInt(prefix + "GrammerBaseBody=", &mBodyBase, "0");
    mList.AddUInt(prefix + "GrammerDirection=", &mDirection, "0");
}

bool GrammerBase_cls::IsItemExistHead(int code) const
{
    return std::find(mHead.begin(), mHead.end(), code) != mHead.end();
}

bool GrammerBase_cls::IsItemExistBody(int code) const
{
    return std::find(mBody.begin(), mBody.end(), code) != mBody.end();
}

void GrammerBase_cls::SetHeaderGrammer(const std::vector<int>& codes)
{
    mHead = GrammerClampList(codes);
}

void GrammerBase_cls::SetBodyGrammer(const std::vector<int>& codes)
{
    mBody = GrammerClampList(codes);
}
