// Plain and OpenEXR builds: no HDF5 library. The reader keeps no tags (its settings block is
// empty and unnamed) and every file operation reports failure.
#include "BASE/BuildInfo.h"
#include "DATAIO/ReadHDF5Data.h"

bool HDF5ReaderAvailable()
{
    return false;
}

void (*ReadHDF5Data_cls::mspfnChildWalkProbe)(const std::string&) = nullptr;
std::atomic<double> ReadHDF5Data_cls::msChildWalkTimeoutSeconds{30.0};

ReadHDF5Data_cls::ReadHDF5Data_cls() = default;

ReadHDF5Data_cls::~ReadHDF5Data_cls() = default;

bool ReadHDF5Data_cls::ReadStructure(const wxString&)
{
    return false;
}

bool ReadHDF5Data_cls::ReadDataSetWhole(const DataSetAndName_cls&, HDF5MemType, void*, size_t)
{
    return false;
}
