// pelistra3-hdf5-walk FILE: walks the structure of one HDF5 file as the HDF5 reader does and
// ends with 0 (the walk ended normally) or 1 (a read error). The reader runs it as a child
// before it walks a file itself, so a file that makes the library crash or hang costs only
// this process.
#include "DATAIO/ReadHDF5Data.h"
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // No exit code of ours has anything to do: end at once.
    ::_exit(ReadHDF5Data_cls::WalkStructureOnly(argv[1]));
}
