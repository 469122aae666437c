// Parameter groups: construction, copying and keying.
#include "PARAM/ParamGroup.h"

ParamGroup_cls::ParamGroup_cls(wxString name, int dimension, const wxString* ids, long long updateBits,
                               bool timeDependent)
    : mStrName(name), miDimension(dimension < 0 ? 0 : dimension), mllUpdateBits(updateBits),
      mbTimeDependent(timeDependent), mvdValues(miDimension, 0.0)
{
    for (int i = 0; i < miDimension; i++)
        mvStrIds.push_back(ids ? ids[i] : wxString());
}

void ParamGroup_cls::CopyFromP(const ParamGroup_cls* other)
{
    if (!other || other == this)
        return;
    // Groups of another layout copy as many components as both have.
    for (std::size_t i = 0; i < mvdValues.size() && i < other->mvdValues.size(); i++)
        mvdValues[i] = other->mvdValues[i];
}

void ParamGroup_cls::SetKeyFrame(const double* values, int count)
{
    if (!values || count != miDimension)
        return;
    for (int i = 0; i < count; i++)
        mvdValues[i] = values[i];
}
