// The layout description of simple particle files (see GrammerBase.h).
#include "DATAIO/GrammerBase.h"
#include <algorithm>

GrammerBase_cls::GrammerBase_cls(const wxString& prefix) : mPrefix(prefix)
{
    mList.Add(&mCDataType, prefix + "DataType=", "0");
    mList.Add(&mCHead, prefix + "GrammerHead=", "0 1");
    mList.Add(&mCBody, prefix + "GrammerBody=", "0 1 5 6 7 8");
    mList.Add(&mCHeaderBase, prefix + "GrammerBaseHead=", "0");
    mList.Add(&mCBodyBase, prefix + "GrammerBaseBody=", "0");
    mList.Add(&mCDirection, prefix + "GrammerDirection=", "0");
}

bool GrammerBase_cls::IsItemExistHead(int code) const
{
    const std::vector<int> head = GetHeadItems();
    return std::find(head.begin(), head.end(), code) != head.end();
}

bool GrammerBase_cls::IsItemExistBody(int code) const
{
    const std::vector<int> body = GetBodyItems();
    return std::find(body.begin(), body.end(), code) != body.end();
}

void GrammerBase_cls::SetHeaderGrammer(const std::vector<int>& codes)
{
    GrammerSetCodes(mCHead, codes);
}

void GrammerBase_cls::SetBodyGrammer(const std::vector<int>& codes)
{
    GrammerSetCodes(mCBody, codes);
}
