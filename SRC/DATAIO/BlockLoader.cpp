// Block loading on the GUI thread, the reader side of the data model's link: missing-file
// twin, "EmptyFile", header reading with every count checked against the file's size, the
// choice of arrays, allocation (an ASCII body's reader counts and allocates it) and the start
// of a reader thread; also the HDF5 step count,
// the reader slots, the file checks and the adjusting the data model asks for.
#include "DATAIO/BlockLoader.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/ReadAttributeBase.h"
#include "DATAIO/SimpleBodyReader.h"
#include "DATAIO/ThreadFileReader.h"
#include "DATAIO/WordConvert.h"
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
bool IsEmptyFileName(const wxString& p)
{
    return p == "EmptyFile" || p == "EmptyFile.gz";
}

// Whether a simple body's items fill the velocity array.
bool BodyGivesVelocity(const std::vector<int>& body)
{
    for (int code : body)
        if (code == GBI_VXVYVZ || code == GBI_VX || code == GBI_VY || code == GBI_VZ)
            return true;
    return false;
}

bool BodyGivesType(const std::vector<int>& body)
{
    return std::find(body.begin(), body.end(), static_cast<int>(GBI_TYPE)) != body.end();
}

// The leading number of a text line (blanks skipped).
template <typename T>
bool LeadingNumber(const char* a, const char* b, T& v)
{
    while (a < b && (*a == ' ' || *a == '\t'))
        ++a;
    if (a < b && *a == '+')
        ++a;
    return std::from_chars(a, b, v).ec == std::errc();
}

// A count: a whole number standing alone on its line (blanks and a CR around it), so that the
// first value of a particle line ("0.80 -1.25 ...") is never taken for one.
bool WholeLineCount(const char* a, const char* b, long long& v)
{
    while (a < b && (*a == ' ' || *a == '\t'))
        ++a;
    if (a < b && *a == '+')
        ++a;
    const std::from_chars_result r = std::from_chars(a, b, v);
    if (r.ec != std::errc() || r.ptr == a)
        return false;
    for (const char* p = r.ptr; p < b; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r')
            return false;
    return true;
}
}  // namespace

bool BlockLoader_cls::LoadData(PDataBlock_cls& blk, wxString path)
{
    DataLoader_cls* loader = DataLoader_cls::Linked();
    if (!loader)
        return false;
    const DataLoaderInfo_cls& info = loader->GetInfo();
    if (!IsEmptyFileName(path) && !DataFileCanOpen(path))
        path = DataFileTwinName(path);
    if (IsEmptyFileName(path) && !DataFileCanOpen(path))
        path = "EmptyFile";
    if (blk.ParticleNumber == -1) {
        const int T = info.mDataType;
        if (IsEmptyFileName(path)) {
            blk.Owner->Time = blk.Owner->Index;
            blk.ParticleNumber = blk.ParticleNumberOriginal = 1;
        } else {
            if ((T == GDT_SIMPLE_BINARY || T == GDT_SIMPLE_ASCII) && !info.IsItemExistHead(GHI_TIME))
                blk.Owner->Time = blk.Owner->Index;
            if (T == GDT_MAYA_PDC)
                blk.Owner->Time = blk.Owner->Index;
            bool ok = true;
            switch (T) {
            case GDT_SIMPLE_BINARY: ok = LoadHeaderBinary(blk, path); break;
            case GDT_SIMPLE_ASCII: ok = LoadHeaderAscii(blk, path); break;
            case GDT_HDF5_SIMPLE:
            case GDT_HDF5_TOKI: ok = LoadHeaderHDF5(blk, path); break;
            case GDT_MAYA_PDC: ok = LoadHeaderMayaPDC(blk, path); break;
            default: blk.ParticleNumber = blk.ParticleNumberOriginal = 0; break;
            }
            if (!ok)
                return false;
        }
        const int I = T == GDT_HDF5_TOKI ? 2 : static_cast<int>(info.mInterpolateType);
        for (PDataSnap_cls* s : blk.Owner->SnapsFilledByLoad()) {
            PDataBlock_cls* b = s->Block;
            b->VariableNumber = static_cast<int32_t>(info.mVariableNumber);
            b->InterpolateType = I;
            b->SearchLimit = static_cast<int32_t>(info.mSearchLimit);
            b->ExternalFile = static_cast<int32_t>(info.mExternalFile);
            b->ArrayMode = I == 1 ? 1 : 0;
            if (T == GDT_HDF5_SIMPLE && I == 2 && loader->GetHDF5Order() == 3)
                b->ArrayMode = 1;
            if (info.mReadAsSequence == 0 || I == 2) {
                if (T == GDT_HDF5_TOKI)
                    b->ArrayMode = 1;
                else if (T != GDT_HDF5_SIMPLE)
                    b->ArrayMode = 2;
            } else if (T == GDT_HDF5_TOKI) {
                b->ArrayMode = 1;
            }
            if (b->ExternalFile == 1 && b->ArrayMode == 1)
                b->ArrayMode = 0;
            const bool simpleOrPdc = T == GDT_SIMPLE_BINARY || T == GDT_SIMPLE_ASCII || T == GDT_MAYA_PDC;
            b->UseID = simpleOrPdc ? info.DoesUseID() : true;
            b->UseIDLong = info.DoesUseIDLong();
            b->UseRadius = info.DoesUseRadius();
            b->UseValue1 = info.DoesUseValue1();
            b->UseColorRGBA = info.DoesUseColorRGBA();
            // Arrays a simple body does not fill are left out unless a post-process script may.
            const bool simple = T == GDT_SIMPLE_BINARY || T == GDT_SIMPLE_ASCII;
            const bool script = loader->mPostProcessMode != 0;
            b->UseVelocity = !simple || BodyGivesVelocity(info.mBodySimple) || script;
            b->UseType = !simple || BodyGivesType(info.mBodySimple) || script;
        }
        blk.Owner->LoadedPath = path;
    }
    std::printf("Start Loading Data And Allocate %d \n", blk.Owner->Index);
    // An ASCII body's count comes from its line count, which its reader finds: it allocates.
    if (info.mDataType == GDT_SIMPLE_ASCII && !IsEmptyFileName(path))
        return StartLoadingData(blk, path);
    try {
        // The reader thread gives the arrays their first values (FillPendingDefaults).
        blk.Owner->AllocateSnapsInFile(true);
        // Self-describing files may give accelerations and jerks, which go into the Hermite
        // arrays, and TOKI data predicts with them: those arrays are made before the read.
        const int T = info.mDataType;
        const std::vector<int>& own = T == GDT_MAYA_PDC ? info.mBodyPDC : info.mBodyHDF5;
        const bool selfDescribing = T == GDT_HDF5_SIMPLE || T == GDT_HDF5_TOKI || T == GDT_MAYA_PDC;
        const bool givesHermite = std::find(own.begin(), own.end(), static_cast<int>(GBI_AXAYAZ)) != own.end() ||
                                  std::find(own.begin(), own.end(), static_cast<int>(GBI_JXJYJZ)) != own.end();
        if (T == GDT_HDF5_TOKI || (selfDescribing && givesHermite))
            for (PDataSnap_cls* s : blk.Owner->SnapsFilledByLoad())
                s->Block->AllocateDerivativeArrays();
    } catch (const std::bad_alloc&) {
        return blk.HeaderFailed(wxString::Format("Not enough memory for the %lld particles of %s.",
                                             static_cast<long long>(blk.ParticleNumber), path));
    }
    return StartLoadingData(blk, path);
}

bool BlockLoader_cls::LoadHeaderBinary(PDataBlock_cls& blk, const wxString& path)
{
    const DataLoaderInfo_cls& info = DataLoader_cls::Linked()->GetInfo();
    // Only the header bytes are read here, on the GUI thread. The body's size is needed only
    // when the header has no count; a gzip file is then streamed through, never held.
    const uint64_t headerBytes = static_cast<uint64_t>(info.GetHeaderByte());
    const bool needsSize = !info.IsItemExistHead(GHI_NUMBER) || !UseGZ_cls::IsGZName(path);
    std::string head;
    uint64_t size = 0;
    wxString err;
    if (!DataFileReadHead(path, static_cast<size_t>(headerBytes), head, needsSize ? &size : nullptr, err))
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: %s", path, err));
    if (!needsSize)
        size = head.size() < headerBytes ? head.size() : UINT64_MAX;  // the reader checks the body
    if (headerBytes > size || head.size() < headerBytes)
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s holds %llu bytes, less than its %llu-byte header.",
                                             path, static_cast<unsigned long long>(needsSize ? size : head.size()),
                                             static_cast<unsigned long long>(headerBytes)));
    const unsigned base = info.mHeaderBase;
    if (base > GNB_HALF)
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: the layout's header word base %u is unknown.",
                                             path, base));
    const char* p = head.data();
    const char* const headEnd = head.data() + head.size();
    bool hasNumber = false;
    int64_t number = 0;
    for (int code : info.mHeadSimple) {
        const int bytes = GrammerHeadItemByte(code, base);
        // Every item read must lie inside the header bytes that were read.
        const int needed = code == GHI_TIME ? GrammerWordBytes(base) : code == GHI_NUMBER ? 4 : 0;
        if (bytes < needed || headEnd - p < std::max(bytes, needed))
            return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: header item %d does not fit the header.",
                                                 path, code));
        if (code == GHI_TIME) {
            blk.Owner->Time = WordToFloat(p, base);
        } else if (code == GHI_NUMBER) {
            int32_t v;
            std::memcpy(&v, p, 4);
            number = v;
            hasNumber = true;
            std::printf("number=%d\n", v);
        }
        p += bytes;
    }
    const uint64_t record = static_cast<uint64_t>(info.GetBodyParticleByte());
    const uint64_t bodyBytes = size == UINT64_MAX ? UINT64_MAX : size - headerBytes;
    if (hasNumber) {
        if (number < 0)
            return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: the header gives a negative particle count (%lld).",
                                                 path, static_cast<long long>(number)));
        // Records of 0 bytes leave the count unbounded by the file: the memory budget bounds it.
        if (!blk.FitsMemoryBudget(number))
            return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: the header gives %lld particles, more "
                                                 "than the memory budget can hold.",
                                                 path, static_cast<long long>(number)));
        if (record > 0 && static_cast<uint64_t>(number) > bodyBytes / record)
            return blk.HeaderFailed(wxString::Format(
                "Read Header Fails!!\n%s: the header gives %lld particles (%llu bytes), but the body holds only %llu bytes.",
                path, static_cast<long long>(number), static_cast<unsigned long long>(number) * record,
                static_cast<unsigned long long>(bodyBytes)));
        blk.ParticleNumber = number;
    } else {
        blk.ParticleNumber = record > 0 ? static_cast<int64_t>(bodyBytes / record) : 0;
    }
    blk.ParticleNumberOriginal = blk.ParticleNumber;
    blk.LimitPNumBlock();
    return true;
}

// Only the header lines are read here, on the GUI thread: the time, and the count the header
// gives. The text is read once, by the reader thread, which counts its lines there, takes the
// smaller of the two counts, checks it against the memory budget and allocates.
bool BlockLoader_cls::LoadHeaderAscii(PDataBlock_cls& blk, const wxString& path)
{
    const DataLoaderInfo_cls& info = DataLoader_cls::Linked()->GetInfo();
    const int headerLines = info.GetHeaderLine();
    // Header lines are short; a first line of a megabyte is no header.
    constexpr size_t kHeaderBytes = size_t(1) << 20;
    std::string head;
    bool complete = true;
    wxString err;
    if (!DataFileReadFirstLines(path, headerLines, kHeaderBytes, head, complete, err))
        return blk.HeaderFailed(wxString::Format("Load Header Ascii Error\n%s: %s", path, err));
    const char* at = head.data();
    const char* const end = at + head.size();
    int lineNo = 0;
    auto nextLine = [&](const char*& a, const char*& b) {
        a = at;
        const void* nl = std::memchr(at, '\n', static_cast<size_t>(end - at));
        b = nl ? static_cast<const char*>(nl) : end;
        at = nl ? b + 1 : end;
        ++lineNo;
    };
    bool hasNumber = false;
    long long number = 0;
    for (int code : info.mHeadSimple) {
        const int lines = GrammerHeadItemLine(code);
        for (int k = 0; k < lines; ++k) {
            const char *a, *b;
            nextLine(a, b);
            if (k != 0 || (code != GHI_TIME && code != GHI_NUMBER))
                continue;
            if (!complete && b == end)
                return blk.HeaderFailed(wxString::Format(
                    "Load Header Ascii Error\n%s: the header's first %d lines do not end within its first %llu bytes.",
                    path, headerLines, static_cast<unsigned long long>(kHeaderBytes)));
            if (code == GHI_TIME) {
                double t;
                if (!LeadingNumber(a, b, t))
                    return blk.HeaderFailed(wxString::Format("Load Header Ascii Error\n%s: line %d should hold the time.", path, lineNo));
                blk.Owner->Time = t;
            } else {
                if (!WholeLineCount(a, b, number) || number < 0)
                    return blk.HeaderFailed(wxString::Format(
                        "Load Header Ascii Error\n%s: line %d should hold a particle count of 0 or more, a whole "
                        "number standing alone: \"%s\".",
                        path, lineNo, wxString::FromUTF8(std::string(a, std::min<size_t>(b - a, 80)))));
                hasNumber = true;
            }
        }
    }
    // The count is the reader's: no arrays until it has counted the body's lines.
    blk.ParticleNumber = blk.ParticleNumberOriginal = 0;
    blk.AsciiHeaderNumber = hasNumber ? static_cast<int64_t>(number) : -1;
    return true;
}

// Every snapshot stored in the file takes its step's count and time (its index when the
// file gives no time). A file that no longer passes the check is refused like a bad header.
bool BlockLoader_cls::LoadHeaderHDF5(PDataBlock_cls& blk, const wxString& path)
{
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    GrammerHDF5_cls layout;
    if (!r.ReadHDF5Data(path) || !r.CheckGrammer(layout)) {
        wxString why = r.mErrorText.empty() ? wxString("not an HDF5 file this program can read") : r.mErrorText;
        r.ShowErrorMessage();
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: %s", path, why));
    }
    r.mErrorText.clear();
    const std::vector<PDataSnap_cls*>& snaps = blk.Owner->SnapsInFile;
    // Every step's count is checked against the memory budget before any of them allocates.
    for (size_t k = 0; k < snaps.size() && k < layout.mGroupNumbers.size(); ++k) {
        const int64_t n = layout.mGroupNumbers[k];
        if (!snaps[k]->Block->FitsMemoryBudget(n))
            return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: step %d holds %lld particles, more "
                                                     "than the memory budget can hold.",
                                                     path, static_cast<int>(k), static_cast<long long>(n)));
    }
    for (size_t k = 0; k < snaps.size(); ++k) {
        // Steps still loaded keep what they were read with.
        if (!snaps[k]->FilledByLoad.load(std::memory_order_acquire))
            continue;
        PDataBlock_cls* b = snaps[k]->Block;
        const int64_t n = k < layout.mGroupNumbers.size() ? layout.mGroupNumbers[k] : 0;
        b->ParticleNumber = b->ParticleNumberOriginal = n;
        b->LimitPNumBlock();
        const float t = k < layout.mGroupTimes.size() ? layout.mGroupTimes[k] : -9999.0f;
        snaps[k]->Time = t == -9999.0f ? snaps[k]->Index : t;
    }
    return true;
}

bool BlockLoader_cls::LoadHeaderMayaPDC(PDataBlock_cls& blk, const wxString& path)
{
    ReadPDCData_cls& r = GetSharedReadPDC();
    GrammerPDC_cls layout;
    if (!r.ReadPDCData(path)) {
        const wxString why = r.mErrorText;
        r.mErrorText.clear();
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: %s", path, why));
    }
    r.CheckGrammer(layout);
    if (!blk.FitsMemoryBudget(r.mParticleNumber))
        return blk.HeaderFailed(wxString::Format("Read Header Fails!!\n%s: the file holds %lld particles, more than "
                                                 "the memory budget can hold.",
                                                 path, static_cast<long long>(r.mParticleNumber)));
    blk.ParticleNumber = blk.ParticleNumberOriginal = r.mParticleNumber;
    blk.LimitPNumBlock();
    return true;
}

bool BlockLoader_cls::StartLoadingData(PDataBlock_cls& blk, const wxString& path)
{
    const int slot = ThreadFileReader_cls::GetIdleThreadIndex();
    if (slot < 0)
        return false;
    GAbThreadReaderFinished[slot].store(false, std::memory_order_release);
    GAThreadReaderIndex[slot].store(blk.Owner->Index, std::memory_order_release);
    GAThreadReaderPercentage[slot].store(0, std::memory_order_relaxed);
    auto* reader = new ThreadFileReader_cls;
    reader->SetParameters(slot, DataLoader_cls::Linked(), &blk, path, blk.ParticleNumber,
                          std::max(blk.ParticleNumber, blk.ParticleNumberOriginal), blk.UseID);
    GApCThreadReader[slot].store(reader, std::memory_order_release);
    reader->Run();
    return true;
}

BlockLoader_cls& GetBlockLoader()
{
    static BlockLoader_cls loader;
    return loader;
}

int BlockLoader_cls::StepsPerFile(const wxString& file, wxString& why)
{
    why.clear();
    const DataLoader_cls* loader = DataLoader_cls::Linked();
    if (!loader)
        return 1;
    const int type = loader->GetInfo().mDataType;
    if ((type != GDT_HDF5_SIMPLE && type != GDT_HDF5_TOKI) || IsEmptyFileName(file))
        return 1;
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    GrammerHDF5_cls layout;
    r.mErrorText.clear();
    // A file that cannot be read holds no step: a count of 1 would show a step that is not there
    // and say why only when playback reaches it.
    int steps = 0;
    if (r.ReadHDF5Data(file) && r.CheckGrammer(layout))
        steps = std::max<int>(1, static_cast<int>(layout.mGroupNumbers.size()));
    why = r.mErrorText;
    if (steps == 0 && why.empty())
        why = "not an HDF5 file this program can read";
    why.Trim();
    r.mErrorText.clear();
    return steps;
}

bool BlockLoader_cls::CanOpen(const wxString& path)
{
    return DataFileCanOpen(path);
}

wxString BlockLoader_cls::TwinName(const wxString& path)
{
    return DataFileTwinName(path);
}

bool BlockLoader_cls::IsReadThreadIdleAny()
{
    return ThreadFileReader_cls::IsReadThreadIdleAny();
}

bool BlockLoader_cls::IsReadThreadIdleAll()
{
    return ThreadFileReader_cls::IsReadThreadIdleAll();
}

int BlockLoader_cls::IOThreadCount()
{
    return ThreadFileReader_cls::msIOThreadCount.load();
}

bool BlockLoader_cls::IsReading(int snapshotIndex)
{
    for (int i = 0; i < GReaderSlotCount; ++i)
        if (GAThreadReaderIndex[i].load(std::memory_order_acquire) == snapshotIndex &&
            !GAbThreadReaderFinished[i].load(std::memory_order_acquire) &&
            GApCThreadReader[i].load(std::memory_order_acquire) != nullptr)
            return true;
    return false;
}

void BlockLoader_cls::ReleaseFinishedSlots()
{
    for (int i = 0; i < GReaderSlotCount; ++i) {
        ThreadFileReader_cls* r = GApCThreadReader[i].load(std::memory_order_acquire);
        if (r && GAbThreadReaderFinished[i].load(std::memory_order_acquire))
            GApCThreadReader[i].compare_exchange_strong(r, nullptr);
    }
}

void BlockLoader_cls::AdjustPositions(float (*pos)[3], int64_t first, int64_t end, const float translation[3],
                                      const float scale[3], float jitter)
{
    ThreadAdjust_cls a;
    a.mFirst = first;
    a.mEnd = end;
    a.mPos = pos;
    a.mTranslate = translation[0] != 0 || translation[1] != 0 || translation[2] != 0;
    a.mScale = scale[0] != 1 || scale[1] != 1 || scale[2] != 1;
    for (int k = 0; k < 3; ++k) {
        a.mTranslation[k] = translation[k];
        a.mScaleXYZR[k] = scale[k];
    }
    a.mJitter = jitter;
    a.EntryMain();
}
