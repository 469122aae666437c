// One file name (Filename_cls) and the name splitting shared by the gzip I/O and the numbered
// file sequences.
#pragma once
#include <cstdio>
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

    // Why OpenPlainFile refused a name.
    enum PlainFileError { PLAIN_OK, PLAIN_CANNOT_OPEN, PLAIN_NOT_PLAIN, PLAIN_TOO_LARGE };
    // The largest file OpenPlainFile takes unless its caller says otherwise.
    static constexpr long long kPlainFileMax = 4LL << 30;
    // Opens a file named by outside input (a project, a mesh, another file's reference) for
    // reading: without waiting, since a named pipe would block the opener until someone writes
    // into it, and only when it is a plain file of at most maxBytes, since a folder or a device has
    // no size that bounds the reading. The descriptor is back in blocking mode; size is the
    // file's size. Null (file) or -1 (descriptor) with the reason when refused.
    static int OpenPlainFile(const wxString& fullName, long long& size, PlainFileError* error = nullptr,
                             long long maxBytes = kPlainFileMax);
    static FILE* FOpenPlainFile(const wxString& fullName, long long& size, PlainFileError* error = nullptr,
                                long long maxBytes = kPlainFileMax);
    // A message naming the file for a refusal ("Can't open ...", "... is not a plain file", ...).
    static wxString PlainFileMessage(const wxString& fullName, PlainFileError error);
    // The refusal message when the name is there but is no plain file to read (a named pipe, a
    // folder, a device, or too large); empty when it is a readable plain file or cannot be opened
    // at all (missing), which the caller words as it words a missing file.
    static wxString NotPlainFileMessage(const wxString& fullName);

    std::wstring mstrName;
};
