// Grid filter: not drawn or written yet; the calls arrive from the controller and do nothing.
#include "FILTER/FilterTypes.h"

void FilterGrid_cls::GLDrawRealGrid(double, PositionAndDirection_cls, std::vector<TagObject_cls>*) {}
void FilterGrid_cls::GetStrPovRealGrid(wxString&, double, bool, const wxString&, PositionAndDirection_cls) {}
