// POV-Ray text of the copy filter: the shift of one copy as a translate statement, written by
// the scene file's copy loop.
#include "FILTER/FilterCopy.h"
#include "POVRAY/PovSerialize.h"

wxString FilterCopy_cls::GetStrPovTranslate(int i, double t)
{
    const std::vector<float> s = GetVTranslate(i, t);
    if (s.size() != 3) return wxString();
    return PovSerialize_cls::PovOut3f("translate", s.data(), 8);
}
