// Locus trails: not drawn or written yet; the calls arrive from the controller and do nothing.
#include "FILTER/FilterTypes.h"

void FilterLocus_cls::GLDrawRealObject(int, float, bool, int) {}
void FilterLocus_cls::GetStrPovLocusDefine(wxString&, int, float) {}
void FilterLocus_cls::GetStrPovRealLocus(wxString&, int, float, bool) {}
