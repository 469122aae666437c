// HDF5 build: the HDF5 particle reader is present (linked only into pelistra3-hdf5).
#include "BASE/BuildInfo.h"
#include <H5Cpp.h>

bool HDF5ReaderAvailable()
{
    unsigned major = 0, minor = 0, release = 0;
    H5::H5Library::getLibVersion(major, minor, release);
    return major >= 1;
}
