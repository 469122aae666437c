// Tells the image type or the HDF5 kind of a file from its name's extension; used by the image
// writers and the particle-file opener. The contents are not read.
#pragma once
#include <wx/string.h>

class FileCheker_cls {
public:
    explicit FileCheker_cls(const wxString& fileName) : mStrFileName(fileName) {}

    // "bmp", "jpeg", "png", "gif", "tga", "tiff", "hdr", "exr", "unknown_format" or "no_extention".
    wxString GetStrImageType() const;
    // True for the extensions "h5", "H5", "hdf5" and "HDF5".
    bool IsHDF5File() const;
    // The text after the last dot of the name (not of a folder); empty when there is none.
    wxString GetExtension() const;

private:
    wxString mStrFileName;
};
