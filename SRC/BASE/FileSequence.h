// Numbered file-name sequences (snap0000.dat, snap0001.dat, ...): patterns from example names,
// names of an index with stereo markers, counting the files on disk. Used by the particle-file
// sequence, the image sequence, the exporter, textures and the object filter.
#pragma once
#include <memory>
#include <wx/string.h>

// The compiled naming script of one setting of a sequence, kept between its expansions; copies
// of a sequence share it. The Lua bridge makes it (FileSequence_cls::SetNewScriptCache), so this
// folder needs no Lua.
class FileSequenceScriptCache_cls {
public:
    virtual ~FileSequenceScriptCache_cls() = default;
    // The file number the script gives for index, or number when the script cannot give one
    // (each failure reported once, as "FileSequence").
    virtual long long Run(const wxString& script, int index, long long number) = 0;
    // Whether that script, once run, gave no numbers (failed or stopped), so that the names are
    // the regular sequence's.
    virtual bool Failed(const wxString& script) = 0;
};

// The most files a numbered series is searched for (the data model holds at most this many
// snapshots).
constexpr int kMaxSeriesFiles = 10000;

class FileSequence_cls {
public:
    FileSequence_cls() = default;
    explicit FileSequence_cls(const wxString& text) { Set(text, 0, 1); }

    // Sets the sequence from a pattern with a number field ("%0Nd", N 1 to 9, or "%d"; the given
    // initial number is used) or from an example name whose trailing digits, before all its
    // extensions, become the field and the initial number. An empty text sets only source and step.
    void Set(const wxString& text, int initial, int step);
    wxString GetFormat() const { return mstrFormat; }

    // The file name of an index: the number index * step + initial (or the naming script's
    // result, when a script is given) spliced into the pattern's number field. Stereo 1 puts the
    // marker "L", 2 the marker "R" directly before the field (or before the last extension of a
    // name without field); other values put none.
    wxString GetModifiedStr(int index, int stereo, const wxString& script) const;
    // Whether the naming script, run for a name of this sequence, failed or was stopped: the names
    // given since are those of the regular sequence. False before it has run.
    bool NamingScriptFailed(const wxString& script) const;

    // Counts the files of the sequence present on disk (index 0 up, each name or its ".gz" twin)
    // into miFileCount. A name without number counts 1. False, with the count 0, when the file of
    // index 0 cannot be opened. One lost file between two that are there does not end the
    // series (its index is counted); two in a row do. The flag has no effect.
    bool CalcMaxOffset(bool flag);

    // For a name whose number stands inside an extension (dump.50.txt, snap.0012), which is no
    // number here: the pattern that opens its series when typed (dump.%d.txt, snap.%04d), taken
    // from the last extension of digits alone. Empty for any other name.
    wxString GetExtensionDigitsPattern() const;

    // When index 1 of a series counted as count files is missing: the greatest common step of
    // the indices present on disk (each name or its ".gz" twin) up to the count, or up to the
    // next file there after index 0 when that lies beyond, so that step * the result is the
    // interval that finds them all; present gets how many files that interval counts. 1 when
    // index 1 is there, when no common step above 1 exists, or for a name without number. Two
    // files one index apart are no step: the file between them is lost (1).
    int FindStepOfPresentFiles(int count, int& present) const;

    // Turns a name without number into a sequence: prefix + "%04d" + extension, initial 0, step 1.
    void AppendDefaultSequenceTag();

    // Whether a stereo marker "L" or "R" stands directly before the number field, and its removal
    // (an "L" is removed in preference to an "R").
    bool CheckStereoLR() const;
    void RemoveStereoLR();

    // Number of non-overlapping occurrences of part in text (0 for an empty part).
    static int CountString(const wxString& text, const wxString& part);

    // Makes the naming-script cache of one sequence setting. The Lua bridge fills it when the
    // program starts (RegisterFileSequenceScript); while it is empty a naming script is reported
    // once per setting as one that cannot run here, and the computed number is used.
    using NewScriptCacheFn = std::shared_ptr<FileSequenceScriptCache_cls> (*)();
    static void SetNewScriptCache(NewScriptCacheFn make);

    // The pattern, followed by " (first-last)" for a numbered sequence.
    wxString GetInfoStr() const;

    // Finds the number field of a pattern: the rightmost "%0Nd" (N 1 to 9), else the rightmost
    // "%d". Every other '%' is a literal character. digits is N, or 0 for "%d".
    static bool FindNumberField(const wxString& pattern, size_t& pos, size_t& len, int& digits);

    wxString mstrSource;     // the text the sequence was last set from
    wxString mstrPrefix;     // the part of the name before the number field
    wxString mstrFormat;     // the name pattern with one number field, or the plain name
    wxString mstrExtension;  // the extensions after the number field, with their dots
    int miInitialNumber = 0;
    int miStep = 1;
    int miDigits = -1;       // -1 no number field, 0 "%d", 1-9 zero-padded to that many digits
    int miFileCount = -1;    // -1 not yet counted

private:
    // The count of CalcMaxOffset; passLost: one lost file does not end it.
    bool CountFiles(bool passLost);
    void SetFromExampleName(const wxString& text);
    wxString ExpandNumber(long long number, const wxString& marker) const;
    // Lets the user's naming script decide the number of an index (compiled once per setting of
    // the sequence by the cache the Lua bridge makes); returns number unchanged when the script
    // fails, which is reported once, as "FileSequence".
    long long RunNamingScript(const wxString& script, int index, long long number) const;
    mutable std::shared_ptr<FileSequenceScriptCache_cls> mpCScriptCache;
};
