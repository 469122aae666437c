// What an existing file holds (a project, a layout, the configuration, an image, ...), for the
// question every writing chooser asks before it replaces a file of another kind.
#pragma once
#include <string>
#include <wx/string.h>

class wxWindow;

enum class FileKind_e {
    Missing,    // no such file
    Project,    // settings text with a project's own sections (scene, camera, lights, filters)
    Layout,     // the loader's layout blocks alone
    Configure,  // settings with the key shortcuts: the program's configuration file
    Recent,     // the recent-projects list
    Shortcut,   // the key shortcuts alone
    Settings,   // other settings text of this program
    Image,      // an image file (PNG, JPEG, TIFF, BMP, TGA, OpenEXR)
    Numbers,    // text that is mostly lines of numbers: what the ASCII readers take as particles
    Text,       // other text (a script, a shader, a note)
    Data        // anything else (binary data, a huge file)
};

// The kind of a settings or other text (the whole file's bytes, decompressed).
FileKind_e TextFileKind(const std::string& bytes);
// The kind of the file at path; gzip data is looked at decompressed.
FileKind_e FileKindOf(const wxString& path);
// The kind in words, as a question names it: "a layout file", "the configuration file", ...
wxString FileKindWords(FileKind_e kind);

// Before a chooser writes over path: when the file exists and is not of the kind being written
// (accepted for a project, ok(kind) for other writers), asks whether to replace it, naming
// what it is and what would be written ("... is a layout file, not a project."). The answer
// defaults to No. True when there is nothing to ask or the answer is Yes.
bool ConfirmReplaceOtherKind(wxWindow* parent, const wxString& path, FileKind_e writing);
// Whether a writer of the given kind may replace a file of the given kind without asking.
bool IsOwnKind(FileKind_e writing, FileKind_e existing);
