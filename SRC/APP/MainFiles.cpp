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
#include <cwchar>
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

// The wide-character stream the components read their sections from, decoded from UTF-8 a
// piece at a time: the text is held once, as its bytes, however large it is. Positions are
// counted in wide characters, as a string stream counts them, so that a reader can step back
// to the start of a line it has read (tellg, seekg).
class Utf8WideBuf : public std::wstreambuf {
public:
    explicit Utf8WideBuf(const std::string& bytes)
        : mBegin(reinterpret_cast<const unsigned char*>(bytes.data())), mEnd(mBegin + bytes.size()), mAt(mBegin)
    {
    }

    // Wide characters read so far.
    off_type Tell() const { return mBase + (gptr() - eback()); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        mBase += egptr() - eback();
        return Fill() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if (dir == std::ios_base::cur && off == 0)
            return pos_type(Tell());
        if (dir == std::ios_base::beg)
            return seekpos(pos_type(off), which);
        return pos_type(off_type(-1));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        const off_type want = off_type(pos);
        auto piece = std::upper_bound(mPieces.begin(), mPieces.end(), want,
                                      [](off_type w, const Piece& p) { return w < p.wide; });
        if (want < 0 || piece == mPieces.begin())
            return pos_type(off_type(-1));
        --piece;
        mAt = mBegin + piece->byte;
        mBase = piece->wide;
        setg(mBuffer, mBuffer, mBuffer);
        Fill();
        if (want - mBase > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + (want - mBase), egptr());
        return pos;
    }

private:
    // Decodes the next piece from mAt; the text was checked to be UTF-8 before.
    bool Fill()
    {
        if (mAt >= mEnd)
            return false;
        if (mPieces.empty() || mPieces.back().wide < mBase)
            mPieces.push_back({static_cast<size_t>(mAt - mBegin), mBase});
        size_t n = 0;
        while (n < kPiece && mAt < mEnd) {
            if (*mAt < 0x80) {
                mBuffer[n++] = static_cast<wchar_t>(*mAt++);
                continue;
            }
            unsigned c = *mAt++;
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (more)
                c &= 0x3Fu >> more;
            for (; more > 0 && mAt < mEnd; --more)
                c = (c << 6) | (*mAt++ & 0x3Fu);
            mBuffer[n++] = static_cast<wchar_t>(c);
        }
        setg(mBuffer, mBuffer, mBuffer + n);
        return true;
    }

    struct Piece {
        size_t byte;    // where the piece starts in the text
        off_type wide;  // wide characters before it
    };
    static constexpr size_t kPiece = 16384;
    const unsigned char* mBegin;
    const unsigned char* mEnd;
    const unsigned char* mAt;
    off_type mBase = 0;  // wide characters before the piece in the buffer
    std::vector<Piece> mPieces;
    wchar_t mBuffer[kPiece];
};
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
    ReadProjectBytes(std::string(utf8.data(), utf8.length()), configure);
}

void Main_cls::ReadProjectBytes(const std::string& text, bool configure)
{
    Utf8WideBuf buffer(text);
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
    std::wstring raw;
    wxString line;
    while (std::getline(stream, raw)) {
        line = raw;
        const auto at = buffer.Tell();
        // A section read from the stream belongs to the component that read it: the others are
        // not offered its opening line, so a text of many sections reads in time linear in it.
        // A reader that stops at the next section's first line hands that line on in place of
        // its own; the readers after it still get that one.
        for (const auto& read : readers) {
            read(line);
            if (buffer.Tell() != at && line.length() == raw.size() &&
                std::wmemcmp(line.wx_str(), raw.data(), raw.size()) == 0)
                break;
        }
    }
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
    ReadProjectBytes(text, IsConfigureFile(path));
    for (FilterCtrl_cls* f : mpCFilterCtrl) {
        f->UpdateInterpolatedValue(-1);
        f->UpdateValuesOnPanel();
    }
    ReportSkippedFilterRecords();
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
