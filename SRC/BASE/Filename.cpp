// One file name and the name splitting shared by the file helpers; see Filename.h.
#include "BASE/Filename.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

// Converts names to native paths, splits them, and decides whether a path may be read.
// ToFileSystem is the gate before each system call: its empty result means refusal, both for
// IsReadableRegularFile, which tests by name, and for OpenPlainFile, which tests the descriptor it
// has opened. FOpenPlainFile wraps that descriptor in a stream, while NotPlainFileMessage opens
// and closes the file just to learn the reason. The helpers are static and share no state; an
// object holds only its name.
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

// Gives just the last extension: "snap.dat.gz" yields "gz". A name ending in a dot and one without
// a dot both yield an empty text.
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
        // A tab becomes \x09. Backslashes already in the name stay as they are, so the result is
        // for display and cannot be turned back reliably.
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
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(fs.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::access(fs.c_str(), R_OK) == 0;
}

int Filename_cls::OpenPlainFile(const wxString& fullName, long long& size, PlainFileError* error,
                               long long maxBytes)
{
    // This starting value stands for an empty native name, a failed open and a failed fcntl alike.
    PlainFileError why = PLAIN_CANNOT_OPEN;
    const std::string fs = ToFileSystem(fullName);
    int fd = fs.empty() ? -1 : ::open(fs.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        // Type and size come from the open descriptor, so they describe the very file that will be
        // read even if the name is replaced meanwhile.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = PLAIN_NOT_PLAIN;
        } else if (st.st_size < 0 || static_cast<long long>(st.st_size) > maxBytes) {
            why = PLAIN_TOO_LARGE;
        } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
            why = PLAIN_OK;
            // Written on success only; after a refusal the caller's size is unchanged.
            size = static_cast<long long>(st.st_size);
        }
        if (why != PLAIN_OK) {
            ::close(fd);
            fd = -1;
        }
    }
    if (error)
        *error = why;
    return fd;
}

FILE* Filename_cls::FOpenPlainFile(const wxString& fullName, long long& size, PlainFileError* error,
                                   long long maxBytes)
{
    const int fd = OpenPlainFile(fullName, size, error, maxBytes);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        if (error)
            *error = PLAIN_CANNOT_OPEN;
    }
    return f;
}

wxString Filename_cls::PlainFileMessage(const wxString& fullName, PlainFileError error)
{
    switch (error) {
    case PLAIN_NOT_PLAIN:
        return wxString::Format("\"%s\" is not a plain file", fullName);
    case PLAIN_TOO_LARGE:
        return wxString::Format("\"%s\" is too large to read", fullName);
    default:
        return wxString::Format("Can't open \"%s\"", fullName);
    }
}

wxString Filename_cls::NotPlainFileMessage(const wxString& fullName)
{
    long long size = 0;
    PlainFileError error = PLAIN_CANNOT_OPEN;
    const int fd = OpenPlainFile(fullName, size, &error);
    if (fd >= 0)
        ::close(fd);
    return error == PLAIN_NOT_PLAIN || error == PLAIN_TOO_LARGE ? PlainFileMessage(fullName, error) : wxString();
}

std::string Filename_cls::ToFileSystem(const wxString& fullName)
{
    // A NUL would end the native name early and open another file.
    if (fullName.empty() || fullName.find(wxUniChar(0)) != wxString::npos)
        return std::string();
    wxCharBuffer buf = fullName.fn_str();
    if (!buf.data())
        return std::string();
    // The copy outlives buf, which is released on return.
    return std::string(buf.data());
}
