// Plain and OpenEXR builds: no HDF5 library. The reader keeps no tags (its settings block is
// empty and unnamed) and every file operation reports failure.
#include "BASE/BuildInfo.h"
#include "DATAIO/ReadHDF5Data.h"

bool HDF5ReaderAvailable()
{
    return false;
}

std::atomic<double> ReadHDF5Data_cls::msChildWalkTimeoutSeconds{30.0};
std::string ReadHDF5Data_cls::msWalkProgram;

int ReadHDF5Data_cls::WalkStructureOnly(const std::string&)
{
    return 1;
}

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
