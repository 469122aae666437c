// Plain and OpenEXR builds: no HDF5 reader; its operations report failure.
#include "BASE/BuildInfo.h"

bool HDF5ReaderAvailable() { return false; }
