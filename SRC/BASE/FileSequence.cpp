// Numbered file-name sequences; see FileSequence.h. Names are built by splicing the formatted
// number into the pattern, so a '%' anywhere else in a path stays a plain character.
#include "BASE/FileSequence.h"
#include "BASE/Filename.h"
#include "BASE/MenuCommandId.h"
#include "BASE/MenuCommandSink.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>
#include <wx/filename.h>

namespace {

// Splits a path at its last separator: the directory with that separator, and the file name.
void SplitDirectory(const wxString& text, wxString& dirWithSep, wxString& fileName)
{
    size_t sep = text.find_last_of(wxFileName::GetPathSeparators());
    if (sep == wxString::npos) {
        dirWithSep.clear();
        fileName = text;
    } else {
        dirWithSep = text.substr(0, sep + 1);
        fileName = text.substr(sep + 1);
    }
}

// Only a regular file counts: a folder (which fopen opens too) is no member of a series.
bool CanOpen(const wxString& name)
{
    return Filename_cls::IsReadableRegularFile(name);
}

// The name or its gzip twin (x.dat <-> x.dat.gz) can be opened.
bool NameOrTwinExists(const wxString& name)
{
    if (CanOpen(name))
        return true;
    if (Filename_cls::GetExtension(name) == wxT("gz"))
        return CanOpen(name.substr(0, name.length() - 3));
    return CanOpen(name + wxT(".gz"));
}

// The names in one folder, read once: a series member whose name and twin are not among them
// cannot be opened, so a search over thousands of numbers opens only the names that are there.
// Paths in another folder, or a folder that cannot be listed, are always tried.
class FolderNames {
public:
    explicit FolderNames(const wxString& anyMember)
    {
        wxString file;
        SplitDirectory(anyMember, mDir, file);
        std::error_code ec;
        const std::string dir = mDir.empty() ? std::string(".") : Filename_cls::ToFileSystem(mDir);
        if (dir.empty())
            return;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            mNames.insert(it->path().filename().string());
        mValid = !ec;
    }
    bool MayExist(const wxString& path) const
    {
        if (!mValid)
            return true;
        wxString dir, file;
        SplitDirectory(path, dir, file);
        if (dir != mDir)
            return true;
        const wxString twin = Filename_cls::GetExtension(file) == wxT("gz") ? file.substr(0, file.length() - 3)
                                                                           : file + wxT(".gz");
        return mNames.count(Filename_cls::ToFileSystem(file)) || mNames.count(Filename_cls::ToFileSystem(twin));
    }

    // The indexes in [from, to) whose member names prefix + number + suffix (number = index *
    // step + initial, written as the pattern writes it: `digits` wide, or plain for 0) or their
    // twins are in this folder, ascending: what MayExist finds true, without building each name.
    // False when the folder was not read (every index must then be tried).
    bool Indexes(const wxString& prefix, const wxString& suffix, int digits, long long initial, long long step, int from,
                 int to, std::vector<int>& out) const
    {
        if (!mValid || step == 0)
            return false;
        const std::string head = Filename_cls::ToFileSystem(prefix), tail = Filename_cls::ToFileSystem(suffix);
        if ((head.empty() && !prefix.empty()) || (tail.empty() && !suffix.empty()))
            return false;
        const std::string gz = ".gz";
        auto take = [&](const std::string& name) {
            if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                return;
            const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
            const size_t sign = number[0] == '-' ? 1 : 0;
            if (number.size() == sign || number.size() - sign > 18 ||
                number.find_first_not_of("0123456789", sign) != std::string::npos)
                return;
            const long long n = std::stoll(number);
            char text[32];
            if (digits > 0)
                snprintf(text, sizeof text, "%0*lld", digits, n);
            else
                snprintf(text, sizeof text, "%lld", n);
            if (number != text || (n - initial) % step != 0)
                return;
            const long long i = (n - initial) / step;
            if (i >= from && i < to)
                out.push_back(static_cast<int>(i));
        };
        for (const std::string& name : mNames) {
            // The name of a member itself, or its twin: x.dat.gz for x.dat, x.dat for x.dat.gz.
            take(name);
            take(name + gz);
            if (name.size() > gz.size() && name.compare(name.size() - gz.size(), gz.size(), gz) == 0)
                take(name.substr(0, name.size() - gz.size()));
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return true;
    }

private:
    wxString mDir;
    std::unordered_set<std::string> mNames;
    bool mValid = false;
};

}  // namespace

bool FileSequence_cls::FindNumberField(const wxString& pattern, size_t& pos, size_t& len, int& digits)
{
    // "%0Nd" fields first, the rightmost one: in a path the file's own number comes last.
    for (size_t p = pattern.length(); p-- > 0;) {
        if (p + 4 <= pattern.length() && pattern[p] == '%' && pattern[p + 1] == '0' && pattern[p + 2] >= '1' &&
            pattern[p + 2] <= '9' && pattern[p + 3] == 'd') {
            pos = p;
            len = 4;
            digits = static_cast<int>(pattern[p + 2].GetValue() - '0');
            return true;
        }
    }
    size_t p = pattern.rfind(wxT("%d"));
    if (p != wxString::npos) {
        pos = p;
        len = 2;
        digits = 0;
        return true;
    }
    return false;
}

void FileSequence_cls::Set(const wxString& text, int initial, int step)
{
    miStep = step;
    mstrSource = text;
    // A new setting compiles its naming script anew, and reports its failure anew.
    std::atomic_store(&mpCScriptCache, std::shared_ptr<FileSequenceScriptCache_cls>());
    if (text.empty())
        return;
    size_t pos, len;
    int digits;
    if (FindNumberField(text, pos, len, digits)) {
        miDigits = digits;
        mstrFormat = text;
        mstrPrefix = text.substr(0, pos);
        bool hasExt = false;
        wxString ext;
        Filename_cls::SplitPath(text, nullptr, nullptr, &ext, &hasExt);
        mstrExtension = hasExt ? wxT(".") + ext : wxString();
        miInitialNumber = initial;
        return;
    }
    SetFromExampleName(text);
}

void FileSequence_cls::SetFromExampleName(const wxString& text)
{
    wxString dir, name;
    SplitDirectory(text, dir, name);
    // Peel every extension off: snap0012.dat.gz gives snap0012 and ".dat.gz". Digits inside an
    // extension are no number (snap.0012, dump.50.txt): such names open alone, and their series
    // is opened by typing its pattern (dump.%d.txt).
    wxString extText;
    for (;;) {
        wxString stem, ext;
        bool hasExt = false;
        Filename_cls::SplitPath(name, nullptr, &stem, &ext, &hasExt);
        if (!hasExt || stem.empty())
            break;
        extText = wxT(".") + ext + extText;
        name = stem;
    }
    wxString base = dir + name;

    // The trailing digits of the name; at most nine, so that the number fits a signed 32-bit
    // value and the field stays one that Set recognises (longer runs keep their leading digits
    // in the prefix).
    size_t run = 0;
    while (run < name.length() && run < 9) {
        wxUniChar c = name[name.length() - 1 - run];
        if (c < '0' || c > '9')
            break;
        ++run;
    }
    if (run == 0) {
        miInitialNumber = 0;
        miDigits = -1;
        mstrPrefix = base;
        mstrExtension = extText;
        mstrFormat = text;
        return;
    }
    mstrPrefix = base.substr(0, base.length() - run);
    const wxString digits = base.substr(base.length() - run);
    long value = 0;
    digits.ToLong(&value);
    miInitialNumber = static_cast<int>(value);
    mstrExtension = extText;
    miDigits = static_cast<int>(run);
    mstrFormat = mstrPrefix + wxString::Format(wxT("%%0%dd"), miDigits) + extText;
}

wxString FileSequence_cls::GetExtensionDigitsPattern() const
{
    if (miDigits >= 0 || mstrExtension.empty())
        return wxString();
    // mstrExtension holds every extension with its dot (".50.txt"); the last one of digits
    // alone is where a simulation code writes its step.
    size_t start = wxString::npos, end = 0;
    for (size_t dot = mstrExtension.find('.'); dot != wxString::npos;) {
        const size_t next = mstrExtension.find('.', dot + 1);
        const size_t stop = next == wxString::npos ? mstrExtension.length() : next;
        bool digits = stop > dot + 1;
        for (size_t i = dot + 1; i < stop && digits; ++i)
            digits = mstrExtension[i] >= '0' && mstrExtension[i] <= '9';
        if (digits && stop - dot - 1 <= 9) {
            start = dot + 1;
            end = stop;
        }
        dot = next;
    }
    if (start == wxString::npos)
        return wxString();
    const size_t run = end - start;
    // An unpadded number (dump.0.txt, dump.50.txt) gives %d; a leading zero keeps its width.
    const wxString field =
        run > 1 && mstrExtension[start] == '0' ? wxString::Format(wxT("%%0%dd"), static_cast<int>(run)) : wxString(wxT("%d"));
    return mstrPrefix + mstrExtension.substr(0, start) + field + mstrExtension.substr(end);
}

int FileSequence_cls::FindStepOfPresentFiles(int count, int& present) const
{
    present = count;
    if (miDigits < 0 || count < 1 || NameOrTwinExists(GetModifiedStr(1, 0, wxString())))
        return 1;
    // The falling probes of the count miss files at most steps (every 40 gives a count of 1):
    // the next file there after index 0 is looked for, at most up to the series limit.
    const wxString first = GetModifiedStr(0, 0, wxString());
    const FolderNames folder(first);
    auto exists = [&folder](const wxString& name) { return folder.MayExist(name) && NameOrTwinExists(name); };
    // Where the members' number lies in their file name (not in a folder's), the folder's names
    // give the indexes that can exist; only those are tried, not every number up to the limit.
    std::vector<int> listed;
    bool fromListing = false;
    {
        wxString patternDir, patternFile, firstDir, firstFile;
        SplitDirectory(mstrFormat, patternDir, patternFile);
        SplitDirectory(first, firstDir, firstFile);
        size_t pos, len;
        int digits;
        if (patternDir == firstDir && FindNumberField(patternFile, pos, len, digits))
            fromListing = folder.Indexes(patternFile.substr(0, pos), patternFile.substr(pos + len), digits,
                                         miInitialNumber, miStep, 2, kMaxSeriesFiles, listed);
    }
    // The indexes from `from` below `to` that may exist, ascending.
    auto candidates = [&](int from, int to) {
        std::vector<int> out;
        if (fromListing) {
            for (int i : listed)
                if (i >= from && i < to)
                    out.push_back(i);
        } else {
            for (int i = from; i < to; ++i)
                out.push_back(i);
        }
        return out;
    };
    int next = kMaxSeriesFiles;
    for (int i : candidates(2, kMaxSeriesFiles))
        if (exists(GetModifiedStr(i, 0, wxString()))) {
            next = i;
            break;
        }
    if (next >= kMaxSeriesFiles)
        return 1;
    // Up to the count, and at least to the next file's double, so that one file off the step
    // between them is seen.
    const int end = std::min(kMaxSeriesFiles, std::max(count, 2 * next + 1));
    int common = next;
    for (int i : candidates(next + 1, end)) {
        if (common <= 1)
            break;
        if (!exists(GetModifiedStr(i, 0, wxString())))
            continue;
        int a = common, b = i;
        while (b != 0) {
            const int t = a % b;
            a = b;
            b = t;
        }
        common = a;
    }
    if (common <= 1)
        return 1;
    // How many the interval that finds them counts, every one of them there.
    FileSequence_cls wider(*this);
    wider.miStep = miStep * common;
    wider.CountFiles(false);
    if (wider.miFileCount < 2)
        return 1;  // no series at that step either: the files follow no regular step
    if (common == 2 && wider.miFileCount < 3)
        return 1;  // two files with one lost between them: no step
    present = wider.miFileCount;
    return common;
}

wxString FileSequence_cls::ExpandNumber(long long number, const wxString& marker) const
{
    size_t pos, len;
    int digits;
    if (FindNumberField(mstrFormat, pos, len, digits)) {
        char num[32];
        // Our own fixed format; the pattern text itself is never a format.
        if (digits > 0)
            snprintf(num, sizeof num, "%0*lld", digits, number);
        else
            snprintf(num, sizeof num, "%lld", number);
        return mstrFormat.substr(0, pos) + marker + wxString(num) + mstrFormat.substr(pos + len);
    }
    if (marker.empty())
        return mstrFormat;
    // A name without number: the marker goes before the last extension (img.png gives imgL.png).
    wxString dir, fileName;
    SplitDirectory(mstrFormat, dir, fileName);
    wxString stem, ext;
    bool hasExt = false;
    Filename_cls::SplitPath(fileName, nullptr, &stem, &ext, &hasExt);
    return dir + stem + marker + (hasExt ? wxT(".") + ext : wxString());
}

namespace {
std::atomic<FileSequence_cls::NewScriptCacheFn> GfnNewScriptCache{nullptr};

// Without the Lua bridge (a tool built on this folder alone) a naming script cannot run: that is
// said once per setting of the sequence, and the computed numbers stand.
class ScriptWithoutLua_cls : public FileSequenceScriptCache_cls {
public:
    long long Run(const wxString&, int, long long number) override
    {
        if (!mbReported.exchange(true)) {
            const wxString text = wxT("naming script not run: this program has no Lua, so file numbers are "
                                      "index * step + initial FileSequence");
            if (HasMenuCommandSink())
                PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);
            else
                std::fprintf(stderr, "Log::%s\n", static_cast<const char*>(text.utf8_str()));
        }
        return number;
    }
    bool Failed(const wxString&) override { return mbReported.load(); }

private:
    std::atomic<bool> mbReported{false};
};
}  // namespace

void FileSequence_cls::SetNewScriptCache(NewScriptCacheFn make)
{
    GfnNewScriptCache.store(make, std::memory_order_release);
}

long long FileSequence_cls::RunNamingScript(const wxString& script, int index, long long number) const
{
    // Copies of a sequence share one cache; the first caller of a setting makes it.
    std::shared_ptr<FileSequenceScriptCache_cls> cache = std::atomic_load(&mpCScriptCache);
    if (!cache) {
        const NewScriptCacheFn make = GfnNewScriptCache.load(std::memory_order_acquire);
        std::shared_ptr<FileSequenceScriptCache_cls> fresh = make ? make() : nullptr;
        if (!fresh)
            fresh = std::make_shared<ScriptWithoutLua_cls>();
        std::shared_ptr<FileSequenceScriptCache_cls> expected;
        if (std::atomic_compare_exchange_strong(&mpCScriptCache, &expected, fresh))
            cache = fresh;
        else
            cache = expected;
    }
    return cache->Run(script, index, number);
}

bool FileSequence_cls::NamingScriptFailed(const wxString& script) const
{
    std::shared_ptr<FileSequenceScriptCache_cls> cache = std::atomic_load(&mpCScriptCache);
    return !script.empty() && cache && cache->Failed(script);
}

wxString FileSequence_cls::GetModifiedStr(int index, int stereo, const wxString& script) const
{
    long long number = static_cast<long long>(index) * miStep + miInitialNumber;
    if (!script.empty())
        number = RunNamingScript(script, index, number);
    wxString marker;
    if (stereo == 1)
        marker = wxT("L");
    else if (stereo == 2)
        marker = wxT("R");
    return ExpandNumber(number, marker);
}

bool FileSequence_cls::CalcMaxOffset(bool)
{
    return CountFiles(true);
}

bool FileSequence_cls::CountFiles(bool passLost)
{
    if (miDigits == -1) {
        miFileCount = 1;
        return true;
    }
    miFileCount = 0;
    if (!CanOpen(GetModifiedStr(0, 0, wxString())))
        return false;
    if (miStep == 0) {  // every index names the same file
        miFileCount = 1;
        return true;
    }
    // Falling probe steps 100, 10, 1 from the last index found; assumes the files are contiguous
    // but for single lost files: a run that lost one dump runs on past it, its step shown as not
    // read. A series holds at most kMaxSeriesFiles members: the search ends one beyond, so that
    // the sequence can still say that files were left out.
    constexpr int kMaxIndex = kMaxSeriesFiles;
    int count = 0;
    int last = 0;
    int step = 100;
    for (;;) {
        if (last <= kMaxIndex - step && NameOrTwinExists(GetModifiedStr(last + step, 0, wxString()))) {
            count += step;
            last += step;
        } else if (step > 1) {
            step /= 10;
        } else if (passLost && last <= kMaxIndex - 2 && NameOrTwinExists(GetModifiedStr(last + 2, 0, wxString()))) {
            count += 2;
            last += 2;
            step = 100;
        } else {
            break;
        }
    }
    miFileCount = count + 1;
    return true;
}

void FileSequence_cls::AppendDefaultSequenceTag()
{
    Set(mstrPrefix + wxT("%04d") + mstrExtension, 0, 1);
}

bool FileSequence_cls::CheckStereoLR() const
{
    size_t pos, len;
    int digits;
    if (!FindNumberField(mstrFormat, pos, len, digits) || pos == 0)
        return false;
    return mstrFormat[pos - 1] == 'L' || mstrFormat[pos - 1] == 'R';
}

void FileSequence_cls::RemoveStereoLR()
{
    if (CheckStereoLR()) {
        size_t pos, len;
        int digits;
        FindNumberField(mstrFormat, pos, len, digits);
        mstrFormat.erase(pos - 1, 1);
    }
}

int FileSequence_cls::CountString(const wxString& text, const wxString& part)
{
    if (part.empty())
        return 0;
    int count = 0;
    for (size_t p = text.find(part); p != wxString::npos; p = text.find(part, p + part.length()))
        ++count;
    return count;
}

wxString FileSequence_cls::GetInfoStr() const
{
    wxString info = mstrFormat;
    if (miDigits != -1)
        info += wxString::Format(wxT(" (%d-%d)"), miInitialNumber, miInitialNumber + miFileCount);
    return info;
}
