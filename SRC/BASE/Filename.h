// One file name (Filename_cls) and the file-kind checks made on names (FileCheker_cls); used by
// the gzip I/O, the numbered file sequences, the particle-file opener and the image writers.
#pragma once
#include <string>
#include <wx/string.h>

class Filename_cls {
public:
    Filename_cls() = default;
    Filename_cls(const wchar_t* name);
    Filename_cls(const wxString& name);

    void Set(const wxString& name);
    const wchar_t* c_str() const { return mstrName.c_str(); }
    wxString GetString() const { return wxString(mstrName); }

    // Doubles every backslash of the text in place.
    static void DoubleSlash(wxString& text);

    // Splits a name as the file-name parser does: directory, name, and the extension after the last
    // dot of the last path component (without the dot). hasExt tells "x." (empty extension) from "x".
    static void SplitPath(const wxString& fullName, wxString* dir, wxString* name, wxString* ext,
                          bool* hasExt = nullptr);
    static wxString GetExtension(const wxString& fullName);
    // The name in the platform's file-name encoding, for fopen and gzopen; empty when the name
    // cannot be represented (such a name is never opened).
    static std::string ToFileSystem(const wxString& fullName);

    std::wstring mstrName;
};

// Judges the kind of a file by its name only; the contents are not read.
class FileCheker_cls {
public:
    explicit FileCheker_cls(const Filename_cls& name) : mstrName(name.GetString()) {}
    explicit FileCheker_cls(const wxString& name) : mstrName(name) {}

    // The image type word of the extension: "bmp", "jpeg", "png", "gif", "tga", "tiff", "hdr", "exr",
    // "unknown_format" for other extensions (mixed case included) and "no_extention" without one.
    wxString GetStrImageType() const;
    // True for the extensions "h5", "H5", "hdf5" and "HDF5".
    bool IsHDF5File() const;

    wxString mstrName;
};
