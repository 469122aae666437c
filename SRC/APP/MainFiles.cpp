// The project, configuration and recent-files files of the main object: the fixed block
// order, line-by-line reading, atomic saves, and the recent-projects list.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/BuildInfo.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "CONFITEM/ConfItemText.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterCtrl.h"
#include "POVRAY/PovRayCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "VIEW/Exposure.h"
#include "VIEW/ImageIO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "VIEW/StereoGram.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <unordered_map>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
// The largest settings text read (a project, the configuration, the recent list). Real projects
// stay below a few megabytes; a larger text is refused before more than this is read or
// inflated, so a bad file can neither exhaust memory nor hold the program for minutes.
constexpr size_t kMaxSettingsFileBytes = size_t(64) << 20;

bool EndsWithGz(const wxString& path)
{
    return path.Lower().EndsWith(".gz");
}

// Reads a whole file; gzip data is decompressed (zlib reads plain files unchanged). A named
// pipe, folder or device is refused at once: reading one would block the program for good.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString* why = nullptr)
{
    return UseGZ_cls::ReadWholePlainFile(path, bytes, why, kMaxSettingsFileBytes);
}

// Every settings file goes through the program's one atomic writer; gzip when the name ends in ".gz".
bool WriteFileAtomic(const wxString& path, const std::string& bytes)
{
    return UseGZ_cls::SaveMemoryToFile(path, bytes.data(), static_cast<long long>(bytes.size()), EndsWithGz(path));
}

wxString DecodeText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());  // not UTF-8: older files
    return text;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF), as the text decoder requires.
bool IsUtf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned min;
        unsigned c;
        if ((*p & 0xE0) == 0xC0) {
            more = 1, min = 0x80, c = *p & 0x1Fu;
        } else if ((*p & 0xF0) == 0xE0) {
            more = 2, min = 0x800, c = *p & 0x0Fu;
        } else if ((*p & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, c = *p & 0x07u;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3Fu);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// Older files written in Latin-1 become UTF-8, so that the reader has one encoding.
void Latin1ToUtf8(std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    bytes.swap(out);
}

// The first lines of the sections the components read from the stream ("---CameraPath",
// "--StereoGram", "-BeginConfItem..." and the others).
bool IsSectionHead(const char* line, size_t length)
{
    auto starts = [&](const char* head) {
        const size_t n = std::strlen(head);
        return length >= n && std::memcmp(line, head, n) == 0;
    };
    return starts("--") || starts("-BeginConfItem") || starts("-ParamGroup=") || starts("-ShortcutBegin");
}
}  // namespace

bool Main_cls::IsConfigureFile(const wxString& path)
{
    return path.EndsWith(GstrConfigureFileName);
}

void Main_cls::PushBackRecent(const wxString& path)
{
    int found = kRecentCount - 1;  // none equal: everything moves down, the last is dropped
    for (int i = 0; i < kRecentCount; ++i) {
        if (mastrRecent[i] == path) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i)
        mastrRecent[i] = mastrRecent[i - 1];
    mastrRecent[0] = path;
}

wxString Main_cls::BuildProjectText(bool bProject) const
{
    wxString text;
    LinkedSerialize(Linked::DataLoader, text);
    LinkedSerialize(Linked::DataExporter, text);
    if (mpCFrameMain)
        mpCFrameMain->SerializeForConfigure(text);
    // Which program Render starts, and where, is the user's: never part of a project.
    if (!bProject)
        text += mpCPovRayCtrl->SerializeForConfigure();
    text += GCImgIO.Serialize();
    text += GetPCPreference()->SerializeForConfigure();
    if (!bProject) {
        text += GetPCShortcut()->SerializeForConfigure();
        return text;
    }
    if (mpCFrameMain)
        mpCFrameMain->Serialize(text);
    LinkedSerialize(Linked::TimeCtrl, text);
    text += mpCDrawOption->Serialize();
    text += mpCOverlay->Serialize();
    text += mpCExposure->Serialize();
    LinkedSerialize(Linked::LuaTable, text);
    LinkedSerialize(Linked::PDataSeqCtrl, text);
    LinkedSerialize(Linked::Periodic, text);
    LinkedSerialize(Linked::SnapModifier, text);
    text += mpCCameraPath->Serialize();
    text += mpCAnchorPath->Serialize();
    text += mpCLightSRCCtrl->Serialize();
    text += mpCStereoGram->Serialize();
    mpCPovRayCtrl->Serialize(text);
    mpCGraphEditorCtrl->Serialize(text);
    GetPCPreference()->Serialize(text);
    text += MainGLCanvas_cls::SerializeStaticMember();
    text += ShadowVolume_cls::SerializeStaticMember();
    GLAttribute_cls::mspCShaderCtrl->Serialize(text);
    LinkedSerialize(Linked::ConstantPos, text);
    for (FilterCtrl_cls* f : mpCFilterCtrl)
        f->Serialize(text);
    return text;
}

bool Main_cls::SaveProjectFile(const wxString& path, bool bProject)
{
    // The text names the project it is saved as; a failed write puts the old name back, and
    // only a written project goes on the recent list.
    const bool isProject = !IsConfigureFile(path);
    const wxString oldPath = mpCFrameMain ? mpCFrameMain->GetProjectPath() : wxString();
    if (isProject && mpCFrameMain)
        mpCFrameMain->SetProjectPath(path);
    if (mpCFrameMain)
        mpCFrameMain->SetVersionProject(BuildInfo::VersionText());
    wxString text = BuildProjectText(bProject);
    wxScopedCharBuffer utf8 = text.utf8_str();
    const bool ok = WriteFileAtomic(path, std::string(utf8.data(), utf8.length()));
    if (isProject) {
        if (ok)
            PushBackRecent(path);
        else if (mpCFrameMain)
            mpCFrameMain->SetProjectPath(oldPath);
    }
    return ok;
}

void Main_cls::ReadProjectText(const wxString& text, bool configure)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    std::string bytes(utf8.data(), utf8.length());
    ConfText::NormalizeLineEnds(bytes);
    ReadProjectBytes(bytes, configure);
}

wxString Main_cls::ReadProjectBytes(const std::string& given, bool configure)
{
    // One form of line end (and no byte-order mark) for every reader; a text read from a file
    // has it already, so only another caller's text is copied for it.
    std::string normalized;
    const bool copy = ConfText::NeedsNormalizing(given);
    if (copy) {
        normalized = given;
        ConfText::NormalizeLineEnds(normalized);
    }
    const std::string& text = copy ? normalized : given;
    ConfText::StreamBuf buffer(text);
    std::wistream stream(&buffer);
    // Every component in the fixed order; each reads the sections it knows from the stream.
    const std::function<void(wxString&)> readers[] = {
        [&](wxString& line) { LinkedReadStrLine(Linked::DataLoader, stream, line); },
        [&](wxString& line) { LinkedReadStrLine(Linked::DataExporter, stream, line); },
        [&](wxString& line) {
            if (mpCFrameMain)
                mpCFrameMain->ReadStrLine(stream, line);
        },
        [&](wxString& line) { LinkedReadStrLine(Linked::TimeCtrl, stream, line); },
        [&](wxString& line) { mpCDrawOption->ReadStrLine(line); },
        [&](wxString& line) { mpCOverlay->ReadStrLine(line); },
        [&](wxString& line) { mpCExposure->ReadStrLine(line); },
        [&](wxString& line) { LinkedReadStrLine(Linked::PDataSeqCtrl, stream, line); },
        [&](wxString& line) { LinkedReadStrLine(Linked::Periodic, stream, line); },
        [&](wxString& line) { LinkedReadStrLine(Linked::SnapModifier, stream, line); },
        [&](wxString& line) { mpCCameraPath->ReadStrLine(stream, line); },
        [&](wxString& line) { mpCAnchorPath->ReadStrLine(stream, line); },
        [&](wxString& line) { mpCLightSRCCtrl->ReadStrLine(stream, line); },
        [&](wxString& line) { LinkedReadStrLine(Linked::LuaTable, stream, line); },
        [&](wxString& line) { mpCStereoGram->ReadStrLine(stream, line); },
        [&](wxString& line) { mpCPovRayCtrl->ReadStrLine(line, configure); },
        [&](wxString& line) { LinkedReadStrLine(Linked::ConstantPos, stream, line); },
        [&](wxString& line) { mpCGraphEditorCtrl->ReadStrLine(stream, line); },
        [&](wxString& line) { GCImgIO.ReadStrLine(line); },
        [&](wxString& line) { GetPCPreference()->ReadStrLine(stream, line); },
        [&](wxString& line) { GetPCShortcut()->ReadStrLine(stream, line); },
        [&](wxString& line) { MainGLCanvas_cls::ReadStrLineStaticMember(stream, line); },
        [&](wxString& line) { ShadowVolume_cls::ReadStrLineStaticMember(stream, line); },
        [&](wxString& line) { GLAttribute_cls::mspCShaderCtrl->ReadStrLine(stream, line); },
        [&](wxString& line) {
            for (FilterCtrl_cls* f : mpCFilterCtrl)
                if (f->ReadStrLine(stream, line, false))
                    break;
        },
    };
    // The series' path follows its key line as a line of its own.
    ConfText::NoteKey(wxString("DataSequence0="));
    const char* data = buffer.Data();
    const size_t size = buffer.Size();
    // Block heads no component knows and none read, as bytes: the same head again goes to no
    // reader (a text of millions of them reads in time linear in it). A few kinds are kept.
    std::unordered_map<std::string_view, size_t> untakenHeads;  // the head's bytes -> its noted problem
    constexpr size_t kUntakenHeadsKept = 64;
    // Keys that begin lines outside every block and that no component's item looked at (no
    // reader takes such a line where it stands): a later line of the same key goes to no reader
    // either, while no new key has been given to an item. A few kinds are kept.
    std::unordered_map<std::string_view, unsigned> unreachedKeys;  // the key's bytes -> key generation
    constexpr size_t kUnreachedKeysKept = 256;
    wxString line;
    size_t at = 0;
    while (at < size) {
        // Blank lines at once, without a look at any reader.
        while (at < size && data[at] == '\n')
            ++at;
        if (at >= size)
            break;
        const char* p = data + at;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size - at));
        const size_t length = nl ? static_cast<size_t>(nl - p) : size - at;
        const size_t next = nl ? at + length + 1 : size;
        // A line is offered when it can open a section or some settings item's key can begin it.
        // Nothing else is made text: a long line of junk costs its bytes only.
        const bool head = IsSectionHead(p, length);
        if (!head && !ConfText::MayBeKeyLine(p, length)) {
            at = next;
            continue;
        }
        const size_t keyLength = head ? 0 : ConfText::KeyPrefixLength(p, length);
        const bool memoKey = keyLength > 0 && keyLength != SIZE_MAX;
        if (memoKey) {
            const auto known = unreachedKeys.find(std::string_view(p, keyLength));
            if (known != unreachedKeys.end() && known->second == ConfText::KeyGeneration()) {
                at = next;
                continue;
            }
        }
        const unsigned long long reachedBefore = ConfText::LinesReachedItems();
        const unsigned generationBefore = ConfText::KeyGeneration();
        const bool unknownHead =
            length >= 14 && std::memcmp(p, "-BeginConfItem", 14) == 0 && !ConfText::IsKnownBeginLine(p, length);
        bool taken = false;
        const auto told = unknownHead ? untakenHeads.find(std::string_view(p, length)) : untakenHeads.end();
        if (told != untakenHeads.end()) {
            buffer.SeekByte(next);
        } else {
            ConfText::AssignUtf8(line, p, length);
            buffer.SeekByte(next);
            stream.clear();
            // A section read from the stream belongs to the component that read it: the others are
            // not offered its opening line, so a text of many sections reads in time linear in it.
            // A reader that stops at the next section's first line hands that line on in place of
            // its own; the readers after it still get that one.
            for (const auto& read : readers) {
                read(line);
                if (buffer.BytePos() != next) {
                    taken = true;
                    if (ConfText::SameText(line, p, length))
                        break;
                }
            }
        }
        if (memoKey && !taken && buffer.BytePos() == next && ConfText::LinesReachedItems() == reachedBefore &&
            ConfText::KeyGeneration() == generationBefore && unreachedKeys.size() < kUnreachedKeysKept)
            unreachedKeys[std::string_view(p, keyLength)] = generationBefore;
        // A block head that no component knows and none read: its settings are lost, and said.
        // An empty block loses nothing (the plain build writes one for the HDF5 reader it lacks).
        auto emptyBlock = [&] {
            size_t q = next;
            while (q < size && data[q] == '\n')
                ++q;
            return size - q >= 12 && std::memcmp(data + q, "-EndConfItem", 12) == 0 &&
                   (q + 12 == size || data[q + 12] == '\n');
        };
        const auto noteHead = [&] {
            // Said as its first 80 characters (of bytes: a long head is not decoded whole).
            const size_t shown = std::min<size_t>(length, 120);
            wxString head;
            ConfText::AssignUtf8(head, p, shown);
            if (head.length() > 80 || shown < length)
                head = head.Left(80) + "...";
            return buffer.NoteProblem(at, "the block \"" + head + "\" belongs to no part of the program");
        };
        if (told != untakenHeads.end()) {
            if (!emptyBlock()) {
                if (told->second == SIZE_MAX)
                    told->second = noteHead();
                else
                    buffer.NoteProblemAgain(told->second, at);
            }
        } else if (!taken && unknownHead) {
            const size_t noted = emptyBlock() ? SIZE_MAX : noteHead();
            if (untakenHeads.size() < kUntakenHeadsKept)
                untakenHeads.emplace(std::string_view(p, length), noted);
        }
        at = std::max(next, buffer.BytePos());
        if (length > 4096)
            line = wxString();  // the storage of a long line is not kept for the short ones after it
    }
    return buffer.DescribeProblems();
}

bool Main_cls::LoadProjectText(const wxString& path, std::string& text, wxString& error) const
{
    wxString why;
    if (!ReadWholeFile(path, text, &why)) {
        error = wxString("Read Configure Fails ") + path;
        // A missing file says no more; a pipe, a folder, damaged gzip data or a huge file says
        // what it is.
        if (!why.StartsWith("Can't open"))
            error += "\n" + why;
        return false;
    }
    if (!IsUtf8(text))
        Latin1ToUtf8(text);
    ConfText::NormalizeLineEnds(text);  // in place: the text is never held twice
    if (IsConfigureFile(path))
        return true;
    // A project is made of settings blocks; a file without one is something else.
    if (text.compare(0, 14, "-BeginConfItem") != 0 && text.find("\n-BeginConfItem") == std::string::npos) {
        error = wxString("Read Configure Fails ") + path + "\nThe file holds no project settings.";
        return false;
    }
    return true;
}

void Main_cls::ApplyProjectText(const wxString& path, const std::string& text)
{
    if (!IsConfigureFile(path))
        PushBackRecent(path);
    GbGLLockProjectLoading.store(true, std::memory_order_release);
    // A project's filters replace the present ones; records land in the list of their type, so all
    // three lists are cleared before any section is read.
    if (!IsConfigureFile(path))
        ClearFilters();
    if (mpCDataLoader)
        mpCDataLoader->mbKeptHDF5Settings = false;
    const wxString unread = ReadProjectBytes(text, IsConfigureFile(path));
    // The plain build keeps a project's HDF5 settings for the program that reads them, and says
    // so in one line instead of a list of what it could not read.
    const bool keptHDF5 = mpCDataLoader && mpCDataLoader->mbKeptHDF5Settings && !IsConfigureFile(path);
    for (FilterCtrl_cls* f : mpCFilterCtrl) {
        f->UpdateInterpolatedValue(-1);
        f->UpdateValuesOnPanel();
    }
    ReportSkippedFilterRecords();
    // The rest is read, but what could not be is said: an open never looks whole with settings lost.
    const wxString keptLine = path + ": the project's HDF5 settings need pelistra3-hdf5 (kept, and saved with it).";
    if (!unread.empty()) {
        wxString message = wxString("Read Configure Fails ") + path + "\nThese settings were not read:\n" + unread;
        if (keptHDF5)
            message += keptLine;
        if (IsConfigureFile(path))
            std::fprintf(stderr, "%s", message.utf8_str().data());
        else
            MsgBox(nullptr, message, wxString("Warning"));
    } else if (keptHDF5) {
        MsgBox(nullptr, keptLine, wxString("Warning"));
    }
}

bool Main_cls::ReadProjectFile(const wxString& path)
{
    std::string text;
    wxString error;
    if (!LoadProjectText(path, text, error)) {
        if (!IsConfigureFile(path))
            MsgBox(nullptr, error, wxString("Warning"));
        return false;
    }
    ApplyProjectText(path, text);
    return true;
}

void Main_cls::ReadRecentList(const wxString& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    wxString text = DecodeText(bytes);
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    int entry = 0;
    while (entry < kRecentCount && std::getline(stream, raw)) {
        wxString line(raw);
        line.Trim(true);
        if (line.empty())
            continue;
        mastrRecent[entry++] = line;
    }
}

bool Main_cls::SaveRecentFile(const wxString& path)
{
    wxString text;
    for (const wxString& entry : mastrRecent)
        if (!entry.empty())
            text += entry + "\n";
    wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteFileAtomic(path, std::string(utf8.data(), utf8.length()));
}
