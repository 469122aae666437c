// File kinds by extension for the image writers and the particle-file opener.
#include "BASE/FileCheker.h"

wxString FileCheker_cls::GetExtension() const
{
    size_t slash = mStrFileName.find_last_of("/\\");
    size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    size_t dot = mStrFileName.rfind('.');
    // A dot before the name belongs to a folder: in "run.v2/out" the dot is at 3 and the name
    // starts at 7, giving empty. ".h5" passes and gives "h5".
    if (dot == wxString::npos || dot < nameStart)
        return wxString();
    return mStrFileName.substr(dot + 1);
}

wxString FileCheker_cls::GetStrImageType() const
{
    wxString e = GetExtension();
    // A name ending in a dot lands here too.
    if (e.empty())
        return "no_extention";
    // Comparisons are case-sensitive and list only all-lower and all-upper spellings, so "Bmp"
    // ends as "unknown_format".
    if (e == "bmp" || e == "BMP")
        return "bmp";
    if (e == "jpeg" || e == "jpg" || e == "JPEG" || e == "JPG")
        return "jpeg";
    if (e == "png" || e == "PNG")
        return "png";
    if (e == "gif" || e == "GIF")
        return "gif";
    if (e == "tga" || e == "TGA")
        return "tga";
    if (e == "tiff" || e == "tif" || e == "TIFF" || e == "TIF")
        return "tiff";
    if (e == "hdr" || e == "HDR")
        return "hdr";
    if (e == "exr" || e == "EXR")
        return "exr";
    return "unknown_format";
}

// Only the last extension counts: "data.h5.gz" yields "gz" and is false.
bool FileCheker_cls::IsHDF5File() const
{
    wxString e = GetExtension();
    return e == "h5" || e == "H5" || e == "hdf5" || e == "HDF5";
}
