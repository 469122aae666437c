// Constant positions: reading the ASCII or raw-float file, the loader's adjusting and the
// copies into drawn snapshots.
#include "PDATA/ConstantPos.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "PDATA/LoaderSettings.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataReaderLink.h"
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <mutex>
#include <new>
#include <string>
#include <vector>
#include <wx/filename.h>

// Keeps one array of xyz triples from the configured file and hands copies to snapshots.
// ReadFileIfNotYet picks the text or raw reader, which sizes the array through Allocate, fills it
// and records the file name, then AdjustData changes the positions in place. One mutex guards it
// all: reading and releasing take it exclusively, CopyPos and CopyPosRange share it. The recorded
// name decides whether a later call reads again.
std::atomic<int> GReadingXYZ{0};
ConstantPos_cls* ConstantPos_cls::mspCInstance = nullptr;

namespace {
// "%g" in the C locale whatever the process locale; a decimal comma is taken as a point.
bool ParseFloatC(const char*& p, float& out)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    char buf[64];
    while (*p == ' ' || *p == '\t' || *p == '\r')
        ++p;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n' && n < sizeof(buf) - 1) {
        buf[n] = p[n] == ',' ? '.' : p[n];
        ++n;
    }
    buf[n] = 0;
    if (n == 0)
        return false;
    char* end = nullptr;
    const double v = strtod_l(buf, &end, cLocale);
    if (end == buf)
        return false;
    out = static_cast<float>(v);
    p += n;
    return true;
}
}  // namespace

ConstantPos_cls::ConstantPos_cls()
{
    mCConfItemList.Add(&mCFileName, "ConstantPosFile=", "None");
}

ConstantPos_cls::~ConstantPos_cls()
{
    delete[] mpPos;
}

// Takes no lock, because std::shared_mutex is not recursive and the readers call this through
// Allocate with mMutex already held. Clearing the name lets the same file be read again.
void ConstantPos_cls::ReleaseLocked()
{
    if (mbAllocated) {
        delete[] mpPos;
        mpPos = nullptr;
        mbAllocated = false;
        mStrLoadedName.clear();
    }
    // Reset even without an array: -1 means nothing held, while Allocate leaves 0 for an empty
    // file.
    mllCount = -1;
}

void ConstantPos_cls::ReleaseData()
{
    std::unique_lock<std::shared_mutex> lock(mMutex);
    ReleaseLocked();
}

// Drops the old positions first, so the two arrays never exist together. The new entries are
// uninitialised; the caller has to fill all of them.
bool ConstantPos_cls::Allocate(long long n)
{
    ReleaseLocked();
    mllCount = n < 0 ? 0 : n;
    if (mllCount == 0)
        return true;
    mpPos = new (std::nothrow) float[static_cast<size_t>(mllCount)][3];
    if (!mpPos) {
        mllCount = -1;
        return false;
    }
    mbAllocated = true;
    return true;
}

void ConstantPos_cls::ReadFileIfNotYet(int dataType, PDataLoaderSettings_cls* loader)
{
    // Held through reading and adjusting, so no copy sees half-read or unadjusted positions. A
    // second caller waits here, then finds the name already recorded.
    std::unique_lock<std::shared_mutex> lock(mMutex);
    const wxString name = GetFileName();
    // Compares names only: a file changed on disk under the same name is not read again until the
    // data is released.
    if (name == mStrLoadedName || !wxFileName::FileExists(name))
        return;
    GReadingXYZ.store(1, std::memory_order_release);
    PostMenuCommand(REQUEST_REFRESH_SB);
    const bool read = dataType == 1 ? ReadFileAscii() : ReadFileBinary();
    if (read)
        AdjustData(loader);
    GReadingXYZ.store(0, std::memory_order_release);
    PostMenuCommand(REQUEST_REFRESH_SB);
}

bool ConstantPos_cls::ReadFileBinary()
{
    const wxString name = GetFileName();
    if (!UseGZ_cls::PlainFileProblem(name).empty())
        return false;  // a named pipe would block the reading for good
    std::ifstream in(name.fn_str(), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    // Three 4-byte floats per entry; leftover bytes are ignored, so 100 bytes give 8 entries.
    const long long count = static_cast<long long>(size) / 12;
    // The limit keeps the count within int, which AdjustData casts it to.
    if (count > INT32_MAX || !Allocate(count)) {
        ReleaseLocked();
        MsgBox(nullptr, wxString::Format("The constant position file %s is too large.", name), wxString("Error!"));
        return false;
    }
    const long long chunk = 1048576;  // entries per read: 12 MiB
    for (long long done = 0; done < count;) {
        const long long n = std::min(chunk, count - done);
        in.read(reinterpret_cast<char*>(mpPos + done), static_cast<std::streamsize>(n * 12));
        // A chunk that comes up short is zeroed whole, including the part that arrived; only the
        // complete chunks before it stay.
        if (!in) {
            // The file shrank under us: keep what was read, zero the rest.
            std::memset(mpPos + done, 0, static_cast<size_t>((count - done) * 12));
            break;
        }
        done += n;
    }
    mStrLoadedName = name;
    return true;
}

bool ConstantPos_cls::ReadFileAscii()
{
    const wxString name = GetFileName();
    if (wxFileName(name).GetExt() == "gz")
        return false;
    std::string text;
    if (!UseGZ_cls::PlainFileProblem(name).empty())
        return false;
    {
        std::ifstream in(name.fn_str(), std::ios::binary);
        if (!in)
            return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    long long lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Counts a last line without a newline: "a\nb" has one newline but two lines. Blank lines
    // count as well, so the entry index is the line index.
    if (!text.empty() && text.back() != '\n')
        ++lines;
    if (lines > INT32_MAX || !Allocate(lines)) {
        ReleaseLocked();
        MsgBox(nullptr, wxString::Format("The constant position file %s is too large.", name), wxString("Error!"));
        return false;
    }
    const char* p = text.c_str();
    for (long long i = 0; i < lines; ++i) {
        const char* eol = std::strchr(p, '\n');
        const std::string line(p, eol ? static_cast<size_t>(eol - p) : std::strlen(p));
        const char* q = line.c_str();
        // A line without three numbers gives 0 for what is missing.
        for (int k = 0; k < 3; ++k) {
            float v = 0.0f;
            mpPos[i][k] = ParseFloatC(q, v) ? v : 0.0f;
        }
        p = eol ? eol + 1 : p + std::strlen(p);
    }
    mStrLoadedName = name;
    return true;
}

void ConstantPos_cls::AdjustData(PDataLoaderSettings_cls* loader)
{
    if (!loader || !mpPos || mllCount <= 0)
        return;
    // Neutral defaults stand in for missing elements when a setting has fewer than three; a fourth
    // scale value is not used here.
    float T[3] = {0, 0, 0}, S[3] = {1, 1, 1};
    for (int k = 0; k < 3; ++k) {
        if (static_cast<size_t>(k) < loader->mTranslate.size())
            T[k] = loader->mTranslate[static_cast<size_t>(k)];
        if (static_cast<size_t>(k) < loader->mScale.size())
            S[k] = loader->mScale[static_cast<size_t>(k)];
    }
    const bool translate = T[0] != 0 || T[1] != 0 || T[2] != 0;
    const bool scale = S[0] != 1 || S[1] != 1 || S[2] != 1;
    const float J = loader->mJitter;
    if (!translate && !scale && J == 0.0f)
        return;
    const int n = static_cast<int>(mllCount);
    int count = 0;
    std::atomic<bool>* flags = GetNewPCbFinishList(count, n);
    // The reader side adjusts, as it does for the data it reads.
    PDataReaderLink_cls* link = &PDataBlock_cls::ReaderLink();
    float (*pos)[3] = mpPos;
    // Captures by value, so each detached thread owns its copy of T and S.
    auto part = [=](int i) {
        int first, end;
        GetIniAndFin(first, end, i, count, n);
        link->AdjustPositions(pos, first, end, T, S, J);
    };
    if (count == 1) {
        part(0);
        // The single part runs on this thread but must still set its flag, since the wait below
        // covers both cases.
        flags[0].store(true, std::memory_order_release);
    } else {
        for (int i = 0; i < count; ++i) {
            std::atomic<bool>* flag = &flags[i];
            StartDetached([part, i, flag] {
                part(i);
                flag->store(true, std::memory_order_release);
            });
        }
    }
    WaitThreadsAndDeleteFlag(flags, count, 1);
}

void ConstantPos_cls::CopyPos(float (*dst)[3], int n)
{
    std::shared_lock<std::shared_mutex> lock(mMutex);
    if (!dst || mllCount != n || n <= 0 || !mpPos)
        return;
    std::memcpy(dst, mpPos, static_cast<size_t>(n) * sizeof(float[3]));
}

void ConstantPos_cls::CopyPosRange(float (*dst)[3], int first, int last)
{
    std::shared_lock<std::shared_mutex> lock(mMutex);
    if (!dst || first >= last)
        return;
    // With 5 entries held, the range [3, 8) copies 3 and 4 and zeroes 5 to 7; [6, 8) copies
    // nothing and zeroes both.
    const long long held = mpPos ? std::max<long long>(0, mllCount) : 0;
    const int copyEnd = static_cast<int>(std::min<long long>(last, held));
    if (copyEnd > first)
        std::memcpy(dst + first, mpPos + first, static_cast<size_t>(copyEnd - first) * sizeof(float[3]));
    for (int i = std::max(first, copyEnd); i < last; ++i)
        dst[i][0] = dst[i][1] = dst[i][2] = 0.0f;
}

void ConstantPos_cls::Serialize(wxString& text) const
{
    text += mCConfItemList.SerializeAll();
}

bool ConstantPos_cls::ReadStrLine(const wxString& line)
{
    return mCConfItemList.ReadStrLineAll(line);
}
