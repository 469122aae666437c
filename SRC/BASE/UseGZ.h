// Whole-file reading and writing, gzip-compressed for names whose extension is "gz"; used by every
// reader of project, configuration, layout and particle files and by the particle-data exporter.
#pragma once
#include <string>
#include <wx/string.h>

// The atomic save of UseGZ_cls::SaveMemoryToFile for a file written in pieces (a scene file
// streamed part by part): Open makes the temporary file beside the target, Write appends (each
// write checked), Commit syncs, takes the old target's permissions and renames it over the
// target. A writer destroyed without a successful Commit removes its temporary file, so a failed
// write never leaves a truncated target and an existing one stays as it was.
class AtomicFileWriter_cls {
public:
    AtomicFileWriter_cls() = default;
    ~AtomicFileWriter_cls();
    AtomicFileWriter_cls(const AtomicFileWriter_cls&) = delete;
    AtomicFileWriter_cls& operator=(const AtomicFileWriter_cls&) = delete;
    bool Open(const wxString& name);
    bool Write(const char* data, long long size);
    // The descriptor of the temporary file (-1 when not open), for writers of their own (gzip).
    int GetFd() const { return mFd; }
    // Marks the file failed: Commit then only cleans up.
    void Fail() { mOk = false; }
    bool IsOk() const { return mFd >= 0 && mOk; }
    bool Commit();

private:
    void Discard();
    std::string mTarget, mTemp, mFolder;
    int mFd = -1;
    bool mOk = false;
    bool mReplacing = false;
    unsigned mOldMode = 0;
};

class UseGZ_cls {
public:
    // Digits of the zlib version, set by VersionCheck.
    static long msVersionMajor;
    static long msVersionSub;
    static long msVersionSubSub;

    // True when the extension of the name is exactly "gz" (".GZ" is a plain file).
    static bool IsGZName(const wxString& name);

    // Reads the whole file into a new array of n + 1 bytes (the data and one zero byte) and sets
    // size to n + 1; the caller frees it with delete[]. Null, size untouched, when the file cannot
    // be opened or read, is damaged gzip data, or is too large to hold.
    static char* CopyToMemory(const wxString& name, long long& size);
    static char* CopyToMemoryGZ(const wxString& name, long long& size);

    // The same into a byte string of size n + 1 whose last byte is the zero; false (string
    // untouched) on the failures above.
    static bool CopyToString(std::string* out, const wxString& name);
    static bool CopyToStringGZ(std::string* out, const wxString& name);

    // Reads the whole of a file named by the user or by another file (a project, configuration,
    // layout, script or table) into bytes, gzip data decompressed (zlib passes other data through
    // unchanged). The name goes through the plain-file check first, so a named pipe, a folder or a
    // device is refused at once instead of blocking the program. More than maxBytes of data is
    // refused too. False with the reason in why ("... is not a plain file", "Can't open ...").
    static bool ReadWholePlainFile(const wxString& name, std::string& bytes, wxString* why = nullptr,
                                   size_t maxBytes = size_t(256) << 20);
    // The plain-file check alone, for readers of their own: the reason the name is refused, or an
    // empty text when it names a plain file that can be opened.
    static wxString PlainFileProblem(const wxString& name);

    // Converts a zero-terminated multibyte text (the current locale's encoding) into a new wide text
    // and frees the given buffer (delete[]). Text invalid in that encoding gives an empty wide text.
    static wchar_t* Convert2wchar_tDeleteBuf(char* buffer);

    // Number of line feeds, plus one when the data does not end with one; 0 for an empty file and
    // for a file that cannot be read completely.
    static int GetLineNumber(const wxString& name);
    static int GetLineNumberGZ(const wxString& name);

    // Writes size bytes as a gzip file, whatever the extension of the name: level 1 when the gzip
    // quality preference is 1, else level 9. Goes through SaveMemoryToFile.
    static bool SaveMemoryToGZ(const wxString& name, const char* buffer, long long size);

    // The one writer behind every file the program saves. The bytes (gzip-compressed when gzip
    // is true) go to a uniquely named temporary file in the target's folder, created exclusively
    // without following symbolic links; every write is checked, the data is synced to disk and
    // the file takes the old target's permissions (a new file gets 0666 minus the umask) before
    // it is renamed over the target. A target that is a symbolic link is saved through: the
    // link's target is replaced, atomically in its own folder (someone else's link in a sticky
    // folder anyone may write to is refused). Temporary files of this pattern left by a save
    // whose process is gone are removed from that folder. False leaves an existing target untouched.
    static bool SaveMemoryToFile(const wxString& name, const char* buffer, long long size, bool gzip);
    // The same for a text: written as UTF-8, gzip-compressed when the name ends in ".gz".
    static bool SaveTextToFile(const wxString& name, const wxString& text);

    // Sets the version digits from zlib's version text ("1.2.13" gives 1, 2, 1).
    static void VersionCheck();
    static void VersionCheck(const char* versionText);

    // Where the writer reads the "PREF_GZ_QUALITY=" preference; the preferences install it when
    // they are built. Without a source the quality counts as 0 (level 9).
    using GZQualitySource = unsigned (*)();
    static void SetGZQualitySource(GZQualitySource source);
    static int GetGZLevel();
};
