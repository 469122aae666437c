// The snapshot sequence and its naming (see PDataSequence.h).
#include "PDATA/PDataSequence.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/ParticleArrayPool.h"
#include "BASE/MsgBox.h"
#include "PDATA/PDataReaderLink.h"
#include <algorithm>
#include <wx/filename.h>
#include <cmath>
#include <vector>

GLDrawData_cls* (*PDataSequence_cls::msfnNewDrawer)(PDataSequence_cls* sequence) = nullptr;
void (*PDataSequence_cls::msfnDeleteDrawer)(GLDrawData_cls* drawer) = nullptr;

PDataSequence_cls::PDataSequence_cls(int id) : mSequenceID(id)
{
    if (msfnNewDrawer)
        mpCGLDrawData = msfnNewDrawer(this);
    for (int t = 0; t < 4; ++t)
        mpCGLAttribute[t] = new GLAttribute_cls(this, t, id);
    mSnaps.reserve(GMaxSnapshots);
    for (int i = 0; i < GMaxSnapshots; ++i)
        mSnaps.emplace_back(new PDataSnap_cls(this, i));
    for (int i = 0; i < GMaxSnapshots; ++i) {
        if (i + 1 < GMaxSnapshots)
            mSnaps[static_cast<size_t>(i)]->SetPNextSnap(mSnaps[static_cast<size_t>(i) + 1].get());
        if (i > 0)
            mSnaps[static_cast<size_t>(i)]->SetPPrevSnap(mSnaps[static_cast<size_t>(i) - 1].get());
    }
}

// Snapshots go one by one; none may look at a file-mate that has already gone.
PDataSequence_cls::~PDataSequence_cls()
{
    // The drawer first: its next-frame preparation reads this sequence's blocks and attributes.
    if (mpCGLDrawData && msfnDeleteDrawer)
        msfnDeleteDrawer(mpCGLDrawData);
    mpCGLDrawData = nullptr;
    for (auto& s : mSnaps)
        s->SnapsInFile = {s.get()};
    for (GLAttribute_cls*& a : mpCGLAttribute) {
        delete a;
        a = nullptr;
    }
}

void PDataSequence_cls::SerializeAttributes(wxString& text) const
{
    for (const GLAttribute_cls* a : mpCGLAttribute)
        a->Serialize(text);
}

bool PDataSequence_cls::ReadStrLineAttributes(std::wistream& stream, const wxString& line)
{
    for (GLAttribute_cls* a : mpCGLAttribute)
        if (a->ReadStrLine(stream, line))
            return true;
    return false;
}

void PDataSequence_cls::InstantiateAttributeGUI(wxWindow* parent)
{
    for (GLAttribute_cls* a : mpCGLAttribute)
        a->InstantiateGUI(parent);
}

int PDataSequence_cls::OpenDataFile(const wxString& path, bool readAsSequence, int initial, int step, int maximum,
                                    const wxString& script, int frames)
{
    mNames.Set(path, initial, step);
    mScript = script;
    mReadAsSequence = readAsSequence;
    int count;
    if (path == "EmptyFile") {
        count = readAsSequence ? frames : 1;
    } else if (!readAsSequence) {
        count = 1;
    } else if (maximum != -1) {
        count = maximum;
    } else {
        count = CountFiles();
    }
    if (count > GMaxSnapshots) {
        MsgBox(nullptr,
               wxString::Format("Max file sequence number is %d: only the first %d of the files are used.",
                                GMaxSnapshots, GMaxSnapshots),
               wxString("Warning"));
        count = GMaxSnapshots;
    }
    mFileCount = count < 0 ? 0 : count;
    mGapStep = 1;
    if (readAsSequence && path != "EmptyFile" && script.empty()) {
        FindGapStep();
        // A series asked for and one file found because of where its digits stand: the pattern
        // to type is said in a box, which a narrow status line cannot cut off.
        const wxString advice = ExtensionDigitsAdvice();
        if (!advice.empty())
            MsgBox(nullptr, advice + ".", wxString("Warning"));
    }
    SetIndividualFilenames();
    return mStepsPerFile;
}

// Files there only at a regular step of the numbers asked for (interval 1 over dump.0.txt,
// dump.50.txt, ...): said once, with the interval that finds them all, instead of one failure
// per missing file.
void PDataSequence_cls::FindGapStep()
{
    mGapStep = mNames.FindStepOfPresentFiles(mFileCount, mPresentFiles);
    if (mGapStep <= 1)
        return;
    // The count's probes may stop short of the files found at the step: the series spans them,
    // so that each is read and the box counts what it names.
    mFileCount = std::min(GMaxSnapshots, std::max(mFileCount, (mPresentFiles - 1) * mGapStep + 1));
    wxString pattern = mNames.GetFormat();
    const size_t sep = pattern.find_last_of(wxFileName::GetPathSeparators());
    if (sep != wxString::npos)
        pattern = pattern.substr(sep + 1);
    const wxString first = wxFileName(mNames.GetModifiedStr(0, 0, wxString())).GetFullName();
    const wxString second = wxFileName(mNames.GetModifiedStr(mGapStep, 0, wxString())).GetFullName();
    MsgBox(nullptr,
           wxString::Format("%s: only %d of %d files are there, one every %d numbers (%s, %s, ...).\n"
                            "Set \"Sequence interval\" to %d to read them all.",
                            pattern, mPresentFiles, mFileCount, mGapStep * mNames.miStep, first, second,
                            mGapStep * mNames.miStep),
           wxString("Warning"));
}

// The steps between the files that are there stay empty without a failure each: the open said
// why once.
void PDataSequence_cls::MarkFilesOffTheGap()
{
    if (mGapStep <= 1)
        return;
    for (int f = 0; f < mFileCount; ++f)
        if (f % mGapStep != 0)
            for (int k = 0; k < mStepsPerFile; ++k)
                mSnaps[static_cast<size_t>(f * mStepsPerFile + k)]->FilenameStatus = 2;
}

wxString PDataSequence_cls::ExtensionDigitsAdvice() const
{
    if (mNames.miDigits >= 0 || mNames.mstrSource.empty() || mNames.mstrSource == "EmptyFile")
        return wxString();
    const wxString pattern = mNames.GetExtensionDigitsPattern();
    if (pattern.empty())
        return wxString();
    return "1 file: the digits of " + wxFileName(mNames.mstrSource).GetFullName() + " stand in an extension; type " +
           wxFileName(pattern).GetFullName() + " for a series";
}

wxString PDataSequence_cls::GetSeriesSummary() const
{
    if (mFileCount <= 0 || mNames.mstrSource.empty() || mNames.mstrSource == "EmptyFile")
        return wxString();
    if (mNames.miDigits < 0) {
        const wxString advice = ExtensionDigitsAdvice();
        return advice.empty() ? wxString("1 file, no number in its name") : advice;
    }
    // The files there are counted: a lost one is no file of the series, its step is shown empty.
    const int counted = mFileCount + static_cast<int>(mDroppedFiles.size());
    const int lost = static_cast<int>(mLostFiles.size());
    wxString text = counted == 1 ? wxString("1 file") : wxString::Format("%d files", counted);
    if (lost > 0)
        text = wxString::Format("%d of %s", counted - lost, text);
    if (!mReadAsSequence)
        return text + ", not read as a series";
    wxString pattern = mNames.GetFormat();
    const size_t sep = pattern.find_last_of(wxFileName::GetPathSeparators());
    if (sep != wxString::npos)
        pattern = pattern.substr(sep + 1);
    text += " " + pattern;
    // A naming script that failed or was stopped left the regular numbers.
    const bool scriptFailed = !mScript.empty() && mNames.NamingScriptFailed(mScript);
    if (!mScript.empty() && !scriptFailed)
        text += ", named by script";
    else {
        if (scriptFailed)
            text += ", numbered regularly: the naming script failed";
        if (mNames.miStep != 1)
            text += wxString::Format(", every %d", mNames.miStep);
    }
    if (!mStepsInFile.empty())
        text += StepsText();
    if (mGapStep > 1)
        text += wxString::Format(": interval %d finds the %d there", mGapStep * mNames.miStep, mPresentFiles);
    if (lost > 0)
        text += ", " + NamesText(mLostFiles) + " missing";
    return text;
}

// Up to three file names without their folder, then how many more.
wxString PDataSequence_cls::NamesText(const std::vector<wxString>& paths)
{
    wxString text;
    for (size_t k = 0; k < paths.size() && k < 3; ++k)
        text << (k ? ", " : "") << wxFileName(paths[k]).GetFullName();
    if (paths.size() > 3)
        text << wxString::Format(" and %d more", static_cast<int>(paths.size() - 3));
    return text;
}

// The files of the series that are not there, by name or as their ".gz" twin; the numbers
// between the files of a gap are no file of it.
void PDataSequence_cls::FindLostFiles()
{
    mLostFiles.clear();
    if (!mReadAsSequence || mNames.mstrSource == "EmptyFile" || mNames.miDigits < 0)
        return;
    PDataReaderLink_cls& link = PDataBlock_cls::ReaderLink();
    for (int f = 0; f < mFileCount; ++f) {
        if (mGapStep > 1 && f % mGapStep != 0)
            continue;
        PDataSnap_cls* s = mSnaps[static_cast<size_t>(FirstStepOfFile(f))].get();
        if (s->FilePath.empty() || wxFileName::Exists(s->FilePath) || wxFileName::Exists(link.TwinName(s->FilePath)))
            continue;
        mLostFiles.push_back(s->FilePath);
    }
}

// The steps part of the summary: ", 8 steps each", or the total and the files of other counts.
wxString PDataSequence_cls::StepsText() const
{
    // Files that hold another count than the first are named: a run chunked by files whose last
    // file is shorter shows where its steps end.
    // A file that can't be read holds no step: named as such, its empty step not counted. A lost
    // one is named as missing after the steps.
    wxString differ;
    int named = 0, more = 0, steps = 0;
    std::vector<wxString> unread;
    for (size_t f = 0; f < mStepsInFile.size(); ++f) {
        const PDataSnap_cls* s = mSnaps[static_cast<size_t>(FirstStepOfFile(static_cast<int>(f)))].get();
        const bool read = f >= mFileRead.size() || mFileRead[f];
        if (read)
            steps += mStepsInFile[f];
        else if (std::find(mLostFiles.begin(), mLostFiles.end(), s->FilePath) == mLostFiles.end())
            unread.push_back(s->FilePath);
        if (!read || f == 0 || mStepsInFile[f] == mStepsPerFile)
            continue;
        if (named == 3) {
            ++more;
            continue;
        }
        differ += wxString::Format("%s holds %d step%s, ", wxFileName(s->FilePath).GetFullName(), mStepsInFile[f],
                                   mStepsInFile[f] == 1 ? "" : "s");
        ++named;
    }
    unread.insert(unread.end(), mDroppedFiles.begin(), mDroppedFiles.end());
    if (!unread.empty())
        differ += NamesText(unread) + " can't be read, ";
    if (differ.empty())
        return wxString::Format(", %d steps each", mStepsPerFile);
    if (more > 0)
        differ += wxString::Format("%d more file%s too, ", more, more == 1 ? "" : "s");
    return wxString::Format(", %d steps: %sthe first file %d", steps, differ, mStepsPerFile);
}

// Regular series are counted by the file sequence; an irregular one asks its script for
// the names one by one, up to one more than the snapshot slots.
int PDataSequence_cls::CountFiles()
{
    if (mScript.empty() || mNames.miDigits < 0) {
        mNames.CalcMaxOffset(false);
        return mNames.miFileCount;
    }
    int count = 0;
    while (count <= GMaxSnapshots) {
        const wxString name = mNames.GetModifiedStr(count, 0, mScript);
        PDataReaderLink_cls& link = PDataBlock_cls::ReaderLink();
        if (!link.CanOpen(name) && !link.CanOpen(link.TwinName(name)))
            break;
        ++count;
    }
    return count;
}

void PDataSequence_cls::SetIndividualFilenames()
{
    for (int f = 0; f < mFileCount; ++f) {
        PDataSnap_cls* s = mSnaps[static_cast<size_t>(f)].get();
        s->SetFilePath(mNames.mstrSource == "EmptyFile" ? wxString("EmptyFile") : mNames.GetModifiedStr(f, 0, mScript));
        s->SnapsInFile = {s};
    }
    mStepsPerFile = 1;
    mStepsInFile.clear();
    mFileRead.clear();
    mDroppedFiles.clear();
    mStepCount = mFileCount;
    MarkFilesOffTheGap();
    FindLostFiles();
}

void PDataSequence_cls::SetIndividualFilenamesHDF5(const std::vector<int>& steps)
{
    if (mNames.mstrSource == "EmptyFile" || steps.empty())
        return;
    const int count = std::min(mFileCount, static_cast<int>(steps.size()));
    if (std::all_of(steps.begin(), steps.begin() + count, [](int g) { return g == 1; }))
        return;
    // Files that can't be read hold no step. Between files that can, such a file keeps one empty
    // step, shown as not read, so that the series' time runs on; after the last one it has none.
    int lastRead = -1;
    for (int f = 0; f < count; ++f)
        if (steps[static_cast<size_t>(f)] > 0)
            lastRead = f;
    if (lastRead < 0) {
        for (int f = 0; f < count; ++f)
            mSnaps[static_cast<size_t>(f)]->FilenameStatus = 2;
        return;
    }
    std::vector<int> kept;
    std::vector<bool> read;
    int first = 0;
    for (int f = 0; f <= lastRead; ++f) {
        const bool readable = steps[static_cast<size_t>(f)] > 0;
        const int g = std::max(1, steps[static_cast<size_t>(f)]);
        if (first + g > GMaxSnapshots)
            break;  // a file's steps are all there or the file is left out
        const wxString path = mNames.GetModifiedStr(f, 0, mScript);
        const bool there = wxFileName::Exists(path) || wxFileName::Exists(PDataBlock_cls::ReaderLink().TwinName(path));
        std::vector<PDataSnap_cls*> mates;
        for (int k = 0; k < g; ++k)
            mates.push_back(mSnaps[static_cast<size_t>(first + k)].get());
        for (PDataSnap_cls* s : mates) {
            s->SetFilePath(path);
            s->SnapsInFile = mates;
            if (!readable && there)
                s->FilenameStatus = 2;  // the open said why; a lost file is said when reached
        }
        kept.push_back(g);
        read.push_back(readable);
        first += g;
    }
    std::vector<wxString> dropped;
    for (int f = lastRead + 1; f < count; ++f)
        dropped.push_back(mNames.GetModifiedStr(f, 0, mScript));
    // The slots after the last file's steps may still name a single-step file of the names given
    // before: they are no step of this series.
    for (int k = first; k < std::min(mFileCount, GMaxSnapshots); ++k) {
        mSnaps[static_cast<size_t>(k)]->SetFilePath(wxString());
        mSnaps[static_cast<size_t>(k)]->SnapsInFile = {mSnaps[static_cast<size_t>(k)].get()};
    }
    mFileCount = static_cast<int>(kept.size());
    mStepsInFile = kept;
    mFileRead = read;
    mDroppedFiles = dropped;
    // The first file read gives the steps per file.
    mStepsPerFile = 1;
    for (size_t f = 0; f < kept.size(); ++f)
        if (read[f]) {
            mStepsPerFile = kept[f];
            break;
        }
    mStepCount = first;
    MarkFilesOffTheGap();
    FindLostFiles();
}

int PDataSequence_cls::FirstStepOfFile(int f) const
{
    if (mStepsInFile.empty())
        return f;
    int first = 0;
    for (int k = 0; k < f && k < static_cast<int>(mStepsInFile.size()); ++k)
        first += mStepsInFile[static_cast<size_t>(k)];
    return first;
}

void PDataSequence_cls::Clear(int index, bool full)
{
    if (index == -2) {
        if (full) {
            mNames = FileSequence_cls();
            mScript.clear();
            mFileCount = 0;
            mGapStep = 1;
            mStepCount = 0;
            mStepsPerFile = 1;
            mStepsInFile.clear();
            mFileRead.clear();
            mDroppedFiles.clear();
            mLostFiles.clear();
        }
        for (auto& s : mSnaps)
            s->Clear(full);
        return;
    }
    if (index >= 0 && index < GMaxSnapshots)
        mSnaps[static_cast<size_t>(index)]->Clear(full);
}

int PDataSequence_cls::GetStepCount() const
{
    return std::min(GMaxSnapshots, mStepCount);
}

int PDataSequence_cls::ClampIndexWithinRange(int i) const
{
    const int L = GetStepCount();
    if (L > 0 && i >= L)
        i = L - 1;
    if (i < 0)
        i = 0;
    if (i >= GMaxSnapshots)
        i = GMaxSnapshots - 1;
    return i;
}

wxString PDataSequence_cls::GetFilename(int i) const
{
    const PDataSnap_cls* s = GetSnap(i);
    return !s->LoadedPath.empty() ? s->LoadedPath : s->FilePath;
}

long PDataSequence_cls::GetParticleNumber(int i) const
{
    return GetSnap(i)->GetParticleNumber();
}

double PDataSequence_cls::GetTime(int i) const
{
    return GetSnap(i)->Time;
}

void PDataSequence_cls::GetTimeInfo(double& time, double& offset, int i, double x) const
{
    const int L = GetStepCount();
    if (L > 0)
        i = ClampIndexWithinRange(i);
    const PDataSnap_cls* s = mSnaps[static_cast<size_t>(std::max(0, std::min(i, GMaxSnapshots - 1)))].get();
    time = s->Time;
    const bool hasNext = L > 0 ? i + 1 < L : s->PNextSnap != nullptr;
    offset = hasNext ? x * (s->PNextSnap->Time - s->Time) : 0.0;
}

void PDataSequence_cls::PrepareIndex(int i, double x, bool interpolate, bool wait)
{
    const bool need = interpolate || x != 0.0 || std::isnan(x);
    GetSnap(i)->PrepareData(need, wait);
}

bool PDataSequence_cls::IsTheIndexReady(int i, double x, bool interpolate)
{
    const bool need = interpolate || x != 0.0 || std::isnan(x);
    return GetSnap(i)->IsItReady(need);
}

bool PDataSequence_cls::IsTheIndexReading(int i) const
{
    return GetSnap(i)->IsItReading();
}

bool PDataSequence_cls::IsTheIndexLoaded(int i) const
{
    return GetSnap(i)->IsItLoaded();
}

void PDataSequence_cls::SetSnipping(int i)
{
    PDataSnap_cls* s = GetSnap(i);
    if (!s->Snipping) {
        s->Snipping = true;
        mvpCSnipped.push_back(s);
    }
}

void PDataSequence_cls::ClearSnipping()
{
    // Only the steps marked: the time line clears and marks again at each of its paints, and a
    // series may hold tens of thousands of steps.
    for (PDataSnap_cls* s : mvpCSnipped)
        s->Snipping = false;
    mvpCSnipped.clear();
}

int PDataSequence_cls::GetLoadedFrameNumber() const
{
    int n = 0;
    for (auto& s : mSnaps)
        if (s->LoadingFinished.load(std::memory_order_acquire))
            ++n;
    return n;
}

int PDataSequence_cls::GetUsedTotalMemoryMB() const
{
    // Every change of a block's arrays, its ID order or its pairing stores its size and then moves
    // the memory epoch: while the epoch read before the sum stays, the sum stays.
    const unsigned long long epoch = ParticleArrayPool_cls::MemoryEpoch();
    std::lock_guard<std::mutex> lock(mUsedMemoryMutex);
    if (!mbUsedMemorySummed || epoch != mUsedMemoryEpoch) {
        long long kb = 0;
        for (auto& s : mSnaps)
            kb += s->GetUsedMemoryKB();
        mUsedMemoryKB = kb;
        mUsedMemoryEpoch = epoch;
        mbUsedMemorySummed = true;
    }
    return static_cast<int>(mUsedMemoryKB / 1024);
}

void PDataSequence_cls::ReleaseMemoryOutofStep(int step)
{
    if (step <= 2)
        return;  // every step is landed on or interpolated toward
    const int L = GetStepCount();
    for (int k = 1; k < L; ++k) {
        const int r = k % step;
        PDataSnap_cls* s = mSnaps[static_cast<size_t>(k)].get();
        if (r != 0 && r != 1 && s->IsItLoaded())
            s->ReleaseData();
    }
}

int PDataSequence_cls::SearchLowNeedStepLarge(int current, bool marked) const
{
    const int L = GetStepCount();
    for (int k = L - 1; k > current; --k) {
        const PDataSnap_cls* s = mSnaps[static_cast<size_t>(k)].get();
        if (s->IsItLoaded() && s->Snipping == marked)
            return k;
    }
    return -1;
}

int PDataSequence_cls::SearchLowNeedStepSmall(int current, bool marked) const
{
    const int L = GetStepCount();
    for (int k = 0; k < current && k < L; ++k) {
        const PDataSnap_cls* s = mSnaps[static_cast<size_t>(k)].get();
        if (s->IsItLoaded() && s->Snipping == marked)
            return k;
    }
    return -1;
}

bool PDataSequence_cls::ReleaseMemoryAStep(int current, int step)
{
    const int aU = SearchLowNeedStepLarge(current, false);
    const int bU = SearchLowNeedStepSmall(current, false);
    const int aS = SearchLowNeedStepLarge(current, true);
    const int bS = SearchLowNeedStepSmall(current, true);
    const int dAU = aU >= 0 ? aU - current : 0;
    const int dBU = bU >= 0 ? current - bU : 0;
    const int dAS = aS >= 0 ? aS - current : 0;
    const int dBS = bS >= 0 ? current - bS : 0;
    int release = -1;
    if (2 * dBU < dAU && dAU > 3 * step && 2 * dAU > dAS)
        release = aU;
    else if (bU >= 0 && dBS < 2 * dBU)
        release = bU;
    else if (2 * dBS < dAS && dAS > 3 * step)
        release = aS;
    else if (bS >= 0)
        release = bS;
    if (release < 0)
        return false;
    mSnaps[static_cast<size_t>(release)]->ReleaseData();
    return true;
}
