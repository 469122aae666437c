// Stick filter in POV-Ray: not written yet; the calls do nothing.
#include "FILTER/FilterTypes.h"

wxString FilterStick_cls::GetStrPovCylinderMacro() { return wxString(); }
void FilterStick_cls::GetStrPovSticksRef(wxString&, GLDrawData_cls*) {}
