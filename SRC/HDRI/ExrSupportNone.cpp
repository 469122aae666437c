// Plain and HDF5 builds: no OpenEXR writer. The image writer never sends a frame here in these
// programs; should one arrive, every file writer fails with the reason.
#include "BASE/BuildInfo.h"
#include "HDRI/ThreadHDRISave.h"

bool ExrWriterAvailable() { return false; }

int ThreadHDRISave_cls::GetCompress() const { return 0; }

namespace {
bool NotInThisBuild(wxString& reason)
{
    reason = "this program is built without OpenEXR";
    return false;
}
}  // namespace

bool ThreadHDRISave_cls::Save1chHalf() { return NotInThisBuild(mStrError); }
bool ThreadHDRISave_cls::Save1chFloat() { return NotInThisBuild(mStrError); }
bool ThreadHDRISave_cls::Save3or4chFloat() { return NotInThisBuild(mStrError); }
bool ThreadHDRISave_cls::Save3or4ch() { return NotInThisBuild(mStrError); }
