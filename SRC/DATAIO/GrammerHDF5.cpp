// Layouts of HDF5 and PDC files (see GrammerHDF5.h).
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/GrammerCodes.h"
#include <algorithm>

namespace {
bool Holds(const ConfItemINTARRAY_cls& item, int code)
{
    const std::vector<int> codes = GrammerCodesOf(item);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
}  // namespace

GrammerHDF5_cls::GrammerHDF5_cls()
{
    mList.SetTag("GrammerHDF5");
    mList.Add(&mHead, "HDF5GrammerHead=", "");
    mList.Add(&mBody, "HDF5GrammerBody=", "");
}

std::vector<int> GrammerHDF5_cls::GetBodyItems() const
{
    return GrammerCodesOf(mBody);
}

bool GrammerHDF5_cls::IsItemExistBody(int code) const
{
    return Holds(mBody, code);
}

bool GrammerHDF5_cls::IsItemExistHead(int code) const
{
    return Holds(mHead, code);
}

GrammerPDC_cls::GrammerPDC_cls()
{
    mList.SetTag("GrammerPDC");
    mList.Add(&mBody, "PDCGrammerBody=", "");
}

std::vector<int> GrammerPDC_cls::GetBodyItems() const
{
    return GrammerCodesOf(mBody);
}

bool GrammerPDC_cls::IsItemExistBody(int code) const
{
    return Holds(mBody, code);
}
