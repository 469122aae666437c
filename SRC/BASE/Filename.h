// One file name (Filename_cls) and the name splitting shared by the gzip I/O and the numbered
// file sequences.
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
    // Lets a name be handed to the text-taking checks, e.g. FileCheker_cls(Filename_cls(path)).
    operator wxString() const { return GetString(); }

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
    // True when the name holds a NUL or another control character (below U+0020, or U+007F):
    // a NUL would cut the name short, and no data path the user means holds one.
    static bool HasControlCharacter(const wxString& fullName);
    // The name with each control character shown as \xNN, for messages.
    static wxString ShowControlCharacters(const wxString& fullName);
    // True when the name (without control characters) is a regular file that can be opened
    // for reading; folders and devices are not.
    static bool IsReadableRegularFile(const wxString& fullName);

    std::wstring mstrName;
};
