// The Object filter in the scene: its solid object, its stencil shadow and its POV-Ray text.
// Not drawn or written yet: the calls arrive from the controller and do nothing.
#include "FILTER/FilterObject.h"

void FilterObject_cls::GLDrawRealObject(int, double, int, bool, int) {}
void FilterObject_cls::GLDrawShadow(bool, int, int) {}
void FilterObject_cls::GetStrPovInclude(wxString&, bool) {}
void FilterObject_cls::GetStrPovRealObject(wxString&, double, wxString, bool, wxString, bool, bool, bool) {}
