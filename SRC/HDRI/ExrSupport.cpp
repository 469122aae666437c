// OpenEXR build: the HDR image writer is present (linked only into pelistra3-exr).
#include "BASE/BuildInfo.h"
#include <OpenEXR/ImfHeader.h>

bool ExrWriterAvailable()
{
    Imf::Header header(1, 1);
    return header.dataWindow().max.x == 0;
}
