// One file name and the file-kind checks made on names; see Filename.h.
#include "BASE/Filename.h"
#include <wx/filename.h>

Filename_cls::Filename_cls(const wchar_t* name) : mstrName(name ? name : L"") {}

Filename_cls::Filename_cls(const wxString& name) : mstrName(name.ToStdWstring()) {}

void Filename_cls::Set(const wxString& name)
{
    mstrName = name.ToStdWstring();
}

void Filename_cls::DoubleSlash(wxString& text)
{
    text.Replace(wxT("\\"), wxT("\\\\"));
}

void Filename_cls::SplitPath(const wxString& fullName, wxString* dir, wxString* name, wxString* ext,
                             bool* hasExt)
{
    wxFileName::SplitPath(fullName, nullptr, dir, name, ext, hasExt, wxPATH_NATIVE);
}

wxString Filename_cls::GetExtension(const wxString& fullName)
{
    wxString ext;
    SplitPath(fullName, nullptr, nullptr, &ext);
    return ext;
}

std::string Filename_cls::ToFileSystem(const wxString& fullName)
{
    if (fullName.empty())
        return std::string();
    wxCharBuffer buf = fullName.fn_str();
    if (!buf.data())
        return std::string();
    return std::string(buf.data());
}

wxString FileCheker_cls::GetStrImageType() const
{
    bool hasExt = false;
    wxString ext;
    Filename_cls::SplitPath(mstrName, nullptr, nullptr, &ext, &hasExt);
    if (!hasExt || ext.empty())
        return wxT("no_extention");
    // Exact lower- or upper-case forms only, as the writers compare them.
    static const struct {
        const wchar_t* ext;
        const wchar_t* type;
    } table[] = {
        {L"bmp", L"bmp"},   {L"BMP", L"bmp"},   {L"jpeg", L"jpeg"}, {L"jpg", L"jpeg"}, {L"JPEG", L"jpeg"},
        {L"JPG", L"jpeg"},  {L"png", L"png"},   {L"PNG", L"png"},   {L"gif", L"gif"},  {L"GIF", L"gif"},
        {L"tga", L"tga"},   {L"TGA", L"tga"},   {L"tiff", L"tiff"}, {L"tif", L"tiff"}, {L"TIFF", L"tiff"},
        {L"TIF", L"tiff"},  {L"hdr", L"hdr"},   {L"HDR", L"hdr"},   {L"exr", L"exr"},  {L"EXR", L"exr"},
    };
    for (const auto& t : table)
        if (ext == t.ext)
            return t.type;
    return wxT("unknown_format");
}

bool FileCheker_cls::IsHDF5File() const
{
    wxString ext = Filename_cls::GetExtension(mstrName);
    return ext == wxT("h5") || ext == wxT("H5") || ext == wxT("hdf5") || ext == wxT("HDF5");
}
