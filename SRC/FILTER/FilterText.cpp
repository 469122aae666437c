// Text filter: not drawn or written yet; the calls arrive from the controller and do nothing.
#include "FILTER/FilterTypes.h"

void FilterText_cls::GLDrawRealText(bool, PositionAndDirection_cls) {}
void FilterText_cls::GetStrPovRealText(wxString&, double, bool, PositionAndDirection_cls) {}
