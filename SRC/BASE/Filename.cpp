// One file name and the name splitting shared by the file helpers; see Filename.h.
#include "BASE/Filename.h"
#include <sys/stat.h>
#include <unistd.h>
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

bool Filename_cls::HasControlCharacter(const wxString& fullName)
{
    for (wxString::const_iterator it = fullName.begin(); it != fullName.end(); ++it) {
        const wxUniChar::value_type c = (*it).GetValue();
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

wxString Filename_cls::ShowControlCharacters(const wxString& fullName)
{
    wxString out;
    for (wxString::const_iterator it = fullName.begin(); it != fullName.end(); ++it) {
        const wxUniChar::value_type c = (*it).GetValue();
        if (c < 0x20 || c == 0x7F)
            out += wxString::Format("\\x%02X", static_cast<unsigned>(c));
        else
            out += *it;
    }
    return out;
}

bool Filename_cls::IsReadableRegularFile(const wxString& fullName)
{
    if (HasControlCharacter(fullName))
        return false;
    const std::string fs = ToFileSystem(fullName);
    if (fs.empty())
        return false;
    struct stat st;
    if (::stat(fs.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::access(fs.c_str(), R_OK) == 0;
}

std::string Filename_cls::ToFileSystem(const wxString& fullName)
{
    // A NUL would end the native name early and open another file.
    if (fullName.empty() || fullName.find(wxUniChar(0)) != wxString::npos)
        return std::string();
    wxCharBuffer buf = fullName.fn_str();
    if (!buf.data())
        return std::string();
    return std::string(buf.data());
}
