// Background filter in POV-Ray: not written yet; the call arrives from the controller and does nothing.
#include "FILTER/FilterTypes.h"

void FilterBG_cls::GetStrPovBG(wxString&, double, PovRayCtrl_cls*) {}
