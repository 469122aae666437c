// Plain and HDF5 builds: no OpenEXR writer.
#include "BASE/BuildInfo.h"

bool ExrWriterAvailable() { return false; }
