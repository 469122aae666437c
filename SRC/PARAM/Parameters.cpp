// Statics of the keyframed parameters.
#include "PARAM/Parameters.h"

bool Parameters_cls::msbUndoCommandMake = true;
