// A group of keyframed parameters (e.g. a filter's "Translate" x, y, z). Held by scene
// objects and filters; copied by the filter undo commands.
#pragma once
#include <vector>
#include <wx/string.h>

class ParamGroup_cls {
public:
    // ids points to dimension strings (may be null for dimension 0).
    ParamGroup_cls(wxString name, int dimension, const wxString* ids, long long updateBits,
                   bool timeDependent);

    // Copies the settings and keys of another group (name and ids stay).
    void CopyFromP(const ParamGroup_cls* other);
    // Keys every component at the current time; values holds one value per component.
    void SetKeyFrame(const double* values, int count);

    wxString mStrName;
    int miDimension;
    std::vector<wxString> mvStrIds;
    long long mllUpdateBits;
    bool mbTimeDependent;
    // Keyed value of each component at the current time.
    std::vector<double> mvdValues;
};
