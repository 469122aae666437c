// Kinds of existing files for the replace questions of the writing choosers (see FileKind.h).
#include "BASE/FileKind.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include <charconv>
#include <cstring>
#include <system_error>
#include <fstream>
#include <wx/filename.h>

namespace {
// Larger files are not settings text of this program: their kind is judged by their head.
constexpr size_t kMaxLookedAtBytes = size_t(64) << 20;

// Heads (or the start of heads) of the sections only a project writes: the scene's clock,
// views, camera, anchor, lights, filters, attributes, tables and scene preferences. The
// configuration and a layout hold none of them.
const char* const kProjectHeads[] = {
    "---CameraPath", "---AnchorPath", "---AllLightSource", "---LightSRC", "---FilterCtrl",
    "-BeginConfItemAllLightSource", "-BeginConfItemTimeLine", "-BeginConfItemPanel", "-BeginConfItemSEQ",
    "-BeginConfItemGLCanvasStatic", "-BeginConfItemGraphEditorPanel", "-BeginConfItemLuaTables",
    "-BeginConfItemPREF_MOUSE", "-BeginConfItemPREF_PARAM", "-BeginConfItemPovRayScene",
    "-BeginConfItemShaderCtrl", "-BeginConfItemSnapModifier"};
// The blocks of a layout file, which also open every project and the configuration.
const char* const kLayoutBlocks[] = {"DataLoader", "GrammerHDF5", "GrammerPDC", "ReadHDF5", "ReadPDC"};

bool StartsWith(const std::string& s, size_t at, const char* head)
{
    return s.compare(at, std::strlen(head), head) == 0;
}

FileKind_e ImageKindOfHead(const std::string& head, const wxString& path)
{
    const auto has = [&](const char* magic, size_t n) { return head.size() >= n && head.compare(0, n, magic, n) == 0; };
    if (has("\x89PNG\r\n\x1a\n", 8) || has("\xff\xd8\xff", 3) || has("II*\0", 4) || has("MM\0*", 4) ||
        has("v/1\x01", 4))
        return FileKind_e::Image;
    // BMP and TGA have weak or no magic: their extension decides, with the BMP magic.
    const wxString ext = wxFileName(path).GetExt().Lower();
    if ((ext == "bmp" && has("BM", 2)) || ext == "tga")
        return FileKind_e::Image;
    return FileKind_e::Missing;
}

// Control characters that no text of a person's holds (tab, line and page breaks aside): binary
// data, even where it happens to hold no NUL.
bool HoldsBinaryBytes(const std::string& bytes, size_t look)
{
    for (size_t i = 0; i < look; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7f)
            return true;
    }
    return false;
}

// A line of numbers only (blanks, tabs or commas between them), as a number table or an ASCII
// particle file holds; "dummy" is the data exporter's stand-in for a skipped header line.
bool IsNumberLine(const std::string& s, size_t at, size_t stop)
{
    const std::string line = s.substr(at, stop - at);
    if (line == "dummy")
        return true;
    const char* p = line.c_str();
    const char* const last = p + line.size();
    bool any = false;
    while (p < last) {
        while (p < last && (*p == ' ' || *p == '\t' || *p == ','))
            ++p;
        if (p == last)
            break;
        if (*p == '+')
            ++p;
        double value = 0;
        // The C locale's numbers, whatever the user's locale is.
        const auto [end, error] = std::from_chars(p, last, value);
        if (error != std::errc() && error != std::errc::result_out_of_range)
            return false;
        if (end == p || (end < last && *end != ' ' && *end != '\t' && *end != ','))
            return false;
        p = end;
        any = true;
    }
    return any;
}
}  // namespace

FileKind_e TextFileKind(const std::string& bytes)
{
    const size_t look = std::min(bytes.size(), size_t(65536));
    if (std::memchr(bytes.data(), '\0', look) || HoldsBinaryBytes(bytes, look))
        return FileKind_e::Data;
    bool anyConf = false, shortcut = false, onlyLayout = true;
    size_t lines = 0, recentLines = 0;
    // Lines of numbers among the first lines: a text that is mostly numbers is data or a table.
    constexpr size_t kNumberLinesLooked = 1000;
    size_t numberLines = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        size_t stop = end;
        while (stop > at && (bytes[stop - 1] == '\r' || bytes[stop - 1] == ' ' || bytes[stop - 1] == '\t'))
            --stop;
        if (stop > at) {
            for (const char* head : kProjectHeads)
                if (StartsWith(bytes, at, head))
                    return FileKind_e::Project;
            if (StartsWith(bytes, at, "-BeginConfItem")) {
                anyConf = true;
                bool layout = false;
                const size_t name = at + std::strlen("-BeginConfItem");
                for (const char* block : kLayoutBlocks)
                    if (stop - name == std::strlen(block) && StartsWith(bytes, name, block))
                        layout = true;
                onlyLayout = onlyLayout && layout;
            } else if (StartsWith(bytes, at, "-ShortcutBegin")) {
                shortcut = true;
            }
            if (lines < kNumberLinesLooked && IsNumberLine(bytes, at, stop))
                ++numberLines;
            ++lines;
            const std::string line = bytes.substr(at, stop - at);
            const auto ends = [&](const char* e) {
                const size_t n = std::strlen(e);
                return line.size() > n && line.compare(line.size() - n, n, e) == 0;
            };
            if (line[0] == '/' && (ends(".rkv") || ends(".rkv.gz")))
                ++recentLines;
        }
        at = end + 1;
    }
    if (shortcut)
        return anyConf ? FileKind_e::Configure : FileKind_e::Shortcut;
    if (anyConf)
        return onlyLayout ? FileKind_e::Layout : FileKind_e::Settings;
    if (lines > 0 && recentLines == lines)
        return FileKind_e::Recent;
    if (numberLines > 0 && 2 * numberLines >= std::min(lines, kNumberLinesLooked))
        return FileKind_e::Numbers;
    return FileKind_e::Text;
}

FileKind_e FileKindOf(const wxString& path)
{
    if (!wxFileName::Exists(path))
        return FileKind_e::Missing;
    if (!UseGZ_cls::PlainFileProblem(path).empty())
        return FileKind_e::Data;
    std::string head(16, '\0');
    {
        std::ifstream in(path.fn_str(), std::ios::binary);
        in.read(&head[0], std::streamsize(head.size()));
        head.resize(size_t(in.gcount()));
    }
    if (ImageKindOfHead(head, path) == FileKind_e::Image)
        return FileKind_e::Image;
    std::string bytes;
    if (!UseGZ_cls::ReadWholePlainFile(path, bytes, nullptr, kMaxLookedAtBytes))
        return FileKind_e::Data;
    return TextFileKind(bytes);
}

wxString FileKindWords(FileKind_e kind)
{
    switch (kind) {
    case FileKind_e::Missing: return "no file";
    case FileKind_e::Project: return "a project file";
    case FileKind_e::Layout: return "a layout file";
    case FileKind_e::Configure: return "the configuration file";
    case FileKind_e::Recent: return "the recent-projects list";
    case FileKind_e::Shortcut: return "a shortcut file";
    case FileKind_e::Settings: return "a settings file";
    case FileKind_e::Image: return "an image file";
    case FileKind_e::Numbers: return "ASCII particle data (a text file of numbers)";
    case FileKind_e::Text: return "a text file";
    case FileKind_e::Data: return "a data file";
    }
    return "a file";
}

bool IsOwnKind(FileKind_e writing, FileKind_e existing)
{
    if (existing == FileKind_e::Missing || existing == writing)
        return true;
    // Lines of numbers are what the ASCII readers take as particles and the data exporter
    // writes: the exporter replaces them, a script or text written over them is asked about.
    return writing == FileKind_e::Data && existing == FileKind_e::Numbers;
}

bool ConfirmReplaceOtherKind(wxWindow* parent, const wxString& path, FileKind_e writing)
{
    const FileKind_e existing = FileKindOf(path);
    if (IsOwnKind(writing, existing))
        return true;
    wxString what;
    switch (writing) {
    case FileKind_e::Project: what = "a project"; break;
    case FileKind_e::Layout: what = "a layout file"; break;
    case FileKind_e::Image: what = "an image"; break;
    case FileKind_e::Text: what = "a script or text file"; break;
    case FileKind_e::Data: what = "exported data"; break;
    default: what = FileKindWords(writing); break;
    }
    const wxULongLong bytes = wxFileName::GetSize(path);
    const wxString message = wxString::Format(
        "\"%s\" is %s, not %s (%s).\nReplacing it destroys what it holds. Replace it?", path,
        FileKindWords(existing), what, wxFileName::GetHumanReadableSize(bytes));
    return MsgBoxYesnoDefaultNo(parent, std::string("Confirmation"), std::string(message.utf8_str()));
}
