// One file name and the name splitting shared by the file helpers; see Filename.h.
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
