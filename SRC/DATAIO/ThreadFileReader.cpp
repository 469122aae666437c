// Reader slots, the reader thread's run, ID sort and adjusting (see ThreadFileReader.h).
#include "DATAIO/ThreadFileReader.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/SimpleBodyReader.h"
#include "DATAIO/GrammerCodes.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "DATAIO/DataFileIO.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UpdateBits.h"
#include "BASE/MsgBox.h"
#include "BASE/ThreadCommon.h"
#include "PDATA/LoadFailures.h"
#include "PDATA/ParallelFill.h"
#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <random>
#include <system_error>
#include <thread>

// Reads a data file on a thread of its own into the arrays of one or more snapshots, and keeps the
// slot table by which idle and busy readers are found. SetParameters copies the loader's settings,
// then Run starts Entry and hands the object over to the thread. Entry picks the body reader for
// the file type, sorts by ID if asked, post-processes and adjusts the arrays, and marks the
// snapshot finished or failed. The slot arrays are atomics shared between threads, and the
// finished flag must be stored last because it frees the slot for reuse.
std::atomic<ThreadFileReader_cls*> GApCThreadReader[GReaderSlotCount];
std::atomic<bool> GAbThreadReaderFinished[GReaderSlotCount];
std::atomic<int32_t> GAThreadReaderIndex[GReaderSlotCount] = {{-1}, {-1}, {-1}, {-1}};
std::atomic<int32_t> GAThreadReaderPercentage[GReaderSlotCount];

std::atomic<int> ThreadFileReader_cls::msIOThreadCount{1};

namespace {
int UsableSlots()
{
    // The clamp keeps the loops over slots inside the arrays whatever the setting is. With a
    // setting of 0 no slot is usable: GetIdleThreadIndex gives -1, while IsReadThreadIdleAll is
    // true because nothing is checked.
    return std::clamp(ThreadFileReader_cls::msIOThreadCount.load(std::memory_order_relaxed), 0, GReaderSlotCount);
}

}  // namespace

bool ThreadFileReader_cls::IsSlotFree(int slot)
{
    // The acquire load pairs with the release store that ends Entry, so a thread that sees the
    // flag also sees what the reader wrote. The pointer is just compared with null; a finished
    // reader deletes itself, so it must not be dereferenced then.
    return GApCThreadReader[slot].load(std::memory_order_acquire) == nullptr ||
           GAbThreadReaderFinished[slot].load(std::memory_order_acquire);
}

bool ThreadFileReader_cls::IsReadThreadIdleAny()
{
    return GetIdleThreadIndex() >= 0;
}

bool ThreadFileReader_cls::IsReadThreadIdleAll()
{
    const int n = UsableSlots();
    for (int i = 0; i < n; ++i)
        if (!IsSlotFree(i))
            return false;
    return true;
}

int ThreadFileReader_cls::GetIdleThreadIndex()
{
    const int n = UsableSlots();
    for (int i = 0; i < n; ++i)
        if (IsSlotFree(i))
            return i;
    return -1;
}

int ThreadFileReader_cls::GetThreadIndexReading(int snapshotIndex)
{
    const int n = UsableSlots();
    for (int i = 0; i < n; ++i)
        if (!IsSlotFree(i) && GAThreadReaderIndex[i].load(std::memory_order_acquire) == snapshotIndex)
            return i;
    return -1;
}

// Must be called before Run. The settings are copied here, so later changes to these loader fields
// do not reach this read; mLoader itself is still used by Entry and must stay alive.
void ThreadFileReader_cls::SetParameters(int slot, DataLoader_cls* loader, PDataBlock_cls* block,
                                         const wxString& path, int64_t n, int64_t nInFile, bool keepIds)
{
    mSlot = slot;
    mPath = path;
    mLoader = loader;
    mBlock = block;
    mN = n;
    mNInFile = nInFile;
    mKeepIds = keepIds;
    mAsciiHeaderNumber = block->AsciiHeaderNumber;
    TakeArrays();
    mInfo = loader->GetInfo();
    for (int k = 0; k < 3; ++k)
        mTranslation[k] = loader->mTranslate.size() > size_t(k) ? loader->mTranslate[k] : 0.0f;
    for (int k = 0; k < 4; ++k)
        mScale[k] = loader->mScale.size() > size_t(k) ? loader->mScale[k] : 1.0f;
    mValue1Scale = loader->mScaleValue1;
    mJitter = loader->mJitter;
    mLogarithm = static_cast<float>(loader->mLogarithm);
    mSort = mInfo.mVariableNumber == 3;
    mTranslate = mTranslation[0] != 0.0f || mTranslation[1] != 0.0f || mTranslation[2] != 0.0f;
    mScaleOn = !(mScale[0] == 1.0f && mScale[1] == 1.0f && mScale[2] == 1.0f && mScale[3] == 1.0f);
    // A factor of 0 stands for no scaling here, so it does not turn Value1 into zeros.
    mScaleValue1 = mValue1Scale != 0.0f;
    mPostProcess = loader->GetPostProcessSettings(block->Owner->Index);
    mPostProcessInFile.clear();
    mFillInFile.clear();
    // Both lists follow the order of SnapsInFile, because Entry looks them up by position. The
    // owner gets 1 in any case; 0 marks a snapshot that this load does not fill.
    for (const PDataSnap_cls* s : block->Owner->SnapsInFile) {
        mPostProcessInFile.push_back(loader->GetPostProcessSettings(s->Index));
        mFillInFile.push_back(s == block->Owner || s->FilledByLoad.load(std::memory_order_acquire) ? 1 : 0);
    }
    mBitReduction = loader->mBitReduction;
    mBitReductionXYZ = loader->mBitReductionXYZ;
    mBitReductionVel = loader->mBitReductionVXVYVZ;
    mBitReductionR = loader->mBitReductionR;
    mBitReductionValue1 = loader->mBitReductionValue1;
}

// Takes the block's array pointers and count afresh. It has to be called again after anything that
// may reallocate or resize the block, as Entry and ReadAsciiBody do, or mArrays could point to old
// memory. A negative count becomes 0.
void ThreadFileReader_cls::TakeArrays()
{
    PDataBlock_cls* b = mBlock;
    static_cast<BlockArrays_cls&>(mArrays) = *b;
    mN = std::max<int64_t>(0, b->ParticleNumber);
}

// The reader has to come from new, and the caller must not touch it after this call, because the
// detached thread may delete it at any moment.
void ThreadFileReader_cls::Run()
{
    ThreadCommon_cls::StartDetached([this] {
        Entry();
        delete this;
    });
}

void ThreadFileReader_cls::SendLog(const wxString& text)
{
    DataPostLog(text);
}

void ThreadFileReader_cls::Entry()
{
    const int slot = mSlot;
    // Kept apart from mBlock, which the loop below moves from step to step. The code after the
    // catch blocks uses snap, so it works even if an exception leaves mBlock on another step.
    PDataSnap_cls* snap = mBlock->Owner;
    GAThreadReaderPercentage[slot].store(0, std::memory_order_relaxed);
    std::printf("Begin Reading %d --------\n", snap->Index);
    bool ok = true;
    wxString err;
    const bool hdf5 = mInfo.mDataType == GDT_HDF5_SIMPLE || mInfo.mDataType == GDT_HDF5_TOKI;
    // A lack of memory anywhere in the read fails this snapshot with a message; nothing
    // thrown leaves the thread, and the slot is released as always.
    try {
        for (PDataSnap_cls* s : snap->SnapsFilledByLoad())
            s->Block->FillPendingDefaults();
        if (mPath == "EmptyFile" || mPath == "EmptyFile.gz") {
            MakeDummyScene();
        } else if (mInfo.mDataType == GDT_SIMPLE_BINARY) {
            ok = ReadBinaryBody(err);
        } else if (mInfo.mDataType == GDT_SIMPLE_ASCII) {
            ok = ReadAsciiBody(err);
        } else if (hdf5) {
            ok = ReadHDF5Body(err);
        } else if (mInfo.mDataType == GDT_MAYA_PDC) {
            ok = ReadMayaPDCBody(err);
        } else {
            ok = false;
            err = "this file type can't be read by this program yet";
        }
        if (ok && mSort && !hdf5)
            SortById();
        std::printf("End Reading %d -------\n", snap->Index);
        std::fflush(stdout);
        if (ok) {
            // An HDF5 file fills every snapshot stored in it; each is post-processed and adjusted.
            std::vector<PDataSnap_cls*> snaps = hdf5 ? snap->SnapsInFile : std::vector<PDataSnap_cls*>{snap};
            PDataBlock_cls* own = mBlock;
            for (size_t k = 0; k < snaps.size(); ++k) {
                PDataSnap_cls* s = snaps[k];
                // Adjusting such a step again would shift and scale it twice: x = 1 with a shift
                // of 2 would end at 5 instead of 3.
                if (hdf5 && k < mFillInFile.size() && !mFillInFile[k])
                    continue;  // still loaded: already sorted, post-processed and adjusted
                mBlock = s->Block;
                TakeArrays();
                // "Read and Sort" pairs steps by a merge over ascending IDs: every step of an
                // HDF5 file is put in ID order here, as a file of the other readers is above.
                if (hdf5 && mSort)
                    SortById();
                if (mLoader)
                    mLoader->DoPostProcess(mBlock, hdf5 && k < mPostProcessInFile.size() ? mPostProcessInFile[k]
                                                                                         : mPostProcess);
                TakeArrays();  // the script may have resized the block
                // Runs after the script, which therefore sees values not yet shifted or scaled by
                // this load; ModifyBit comes last and gets the adjusted ones.
                DoAdjusting();
                mBlock->ModifyBit(mBitReduction, mBitReductionXYZ, mBitReductionVel, mBitReductionR, mBitReductionValue1);
            }
            mBlock = own;
        }
    } catch (const std::bad_alloc&) {
        // Must stand ahead of std::exception, its base class, which would otherwise catch it and
        // report the library's own text.
        ok = false;
        err = "not enough memory";
    } catch (const std::exception& e) {
        ok = false;
        err = wxString::FromUTF8(e.what());
    }
    if (ok) {
        snap->MarkLoadingStateFinished();
    } else {
        snap->FailText = wxString::Format("Can't read %s (%lld particles): %s", mPath,
                                          static_cast<long long>(mN), err);
        SendLog(snap->FailText);
        snap->MarkLoadingStateFailed();
    }
    GAThreadReaderPercentage[slot].store(100, std::memory_order_relaxed);
    PostMenuCommand(REQUEST_REFRESH_SB);
    PostMenuCommand(REQUEST_REFRESH_TL);
    // Cleared while the slot is still taken: after the flag below a new reader may have put its
    // own index here, and this store would wipe it out.
    GAThreadReaderIndex[slot].store(-1, std::memory_order_release);
    // Last action: after this the block, the snapshot and the slot may be reused.
    GAbThreadReaderFinished[slot].store(true, std::memory_order_release);
}

bool ThreadFileReader_cls::ReadBinaryBody(wxString& err)
{
    DataFileSource_cls src;
    if (!src.Open(mPath, err))
        return false;
    SimpleBodyLayout layout;
    layout.body = mInfo.mBodySimple;
    layout.base = mInfo.mBodyBase;
    layout.vertical = mInfo.mDirection == 1;
    layout.headerBytes = static_cast<uint64_t>(mInfo.GetHeaderByte());
    SimpleBodyProgress progress{&GAThreadReaderPercentage[mSlot]};
    // ReadSimpleBinaryBody refuses a file count below the count to read, so the larger of the two
    // is passed. In a column file this number also sets where the next column begins.
    return ReadSimpleBinaryBody(src, layout, mN, std::max(mN, mNInFile), mArrays, mKeepIds, progress, err);
}

// The text is read and its lines counted in one pass; the count (the smaller of the lines and
// the header's number) is checked against the memory budget before the arrays are allocated.
bool ThreadFileReader_cls::ReadAsciiBody(wxString& err)
{
    SimpleAsciiText text;
    if (!SimpleAsciiReadText(mPath, text, err))
        return false;
    const int headerLines = mInfo.GetHeaderLine();
    int64_t lines = std::max<int64_t>(0, text.lines - headerLines);
    if (mInfo.mDirection == 1) {
        // Column order uses one line per item and particle, so 3000 body lines with 3 items hold
        // 1000 particles. Items of zero bytes have no lines and are left out of the count.
        int items = 0;
        for (int code : mInfo.mBodySimple)
            if (GrammerBodyItemByte(code, GNB_FLOAT) > 0)
                ++items;
        lines = items > 0 ? lines / items : 0;
    }
    // A negative header number means that there is none to compare with. With 1000 lines, a header
    // number of 1200 and a limit of 500, inFile is 1000 and mN is 500; a limit of 0 means no
    // limit.
    const int64_t inFile = mAsciiHeaderNumber < 0 ? lines : std::min(lines, mAsciiHeaderNumber);
    mN = mInfo.mPNumLimit != 0 ? std::min<int64_t>(inFile, mInfo.mPNumLimit) : inFile;
    mNInFile = inFile;
    if (!mBlock->FitsMemoryBudget(mN)) {
        err = wxString::Format("the file holds %lld particles, more than the memory budget can hold",
                               static_cast<long long>(mN));
        return false;
    }
    mBlock->ParticleNumberOriginal = inFile;
    mBlock->Allocate(mN);
    // Allocate may have replaced the arrays, so the pointers taken in SetParameters can no longer
    // be relied on.
    TakeArrays();

    SimpleBodyLayout layout;
    layout.body = mInfo.mBodySimple;
    layout.base = mInfo.mBodyBase;
    layout.vertical = mInfo.mDirection == 1;
    layout.headerLines = headerLines;
    SimpleBodyProgress progress{&GAThreadReaderPercentage[mSlot]};
    int threads = GThreadNumberReadAscii.load(std::memory_order_relaxed);
    if (threads < 1)
        threads = 1;
    wxString warning;
    int64_t kept = 0;
    if (!ReadSimpleAsciiBody(text, layout, mN, mNInFile, mArrays, mKeepIds, threads, progress, err, warning, kept))
        return false;
    if (kept < mN) {
        // The lines that held no particle are gone: the block holds what was read.
        mBlock->ParticleNumber = kept;
        // SortById in Entry goes by mN before the arrays are taken again, so the count must not
        // cover the unread tail.
        mN = kept;
    }
    if (!warning.empty())
        SendLog(wxString::Format("%s: %s", mPath, warning));
    // A body shorter than its header's count (a dump the code is still writing) is said once,
    // in a box: the drawn count alone would not tell that particles are missing.
    const int64_t expected = mInfo.mPNumLimit != 0 ? std::min<int64_t>(mAsciiHeaderNumber, static_cast<int64_t>(mInfo.mPNumLimit))
                                                   : mAsciiHeaderNumber;
    // The limit counts as expected: 500 kept of 1200 in the header is complete when the limit is
    // 500. Without a limit, 1000 lines give the message, yet the read still succeeds with what it
    // got.
    if (mAsciiHeaderNumber >= 0 && kept < expected) {
        wxString why;
        if (lines < expected)
            why = wxString::Format("; the body ends after %lld lines", static_cast<long long>(lines));
        if (!warning.empty())
            why += "; " + warning.BeforeLast(';');
        NoteLoadFailure(mPath, wxString::Format("%s: %lld of %lld particles%s.", mPath, static_cast<long long>(kept),
                                                static_cast<long long>(expected), why));
    }
    return true;
}

void ThreadFileReader_cls::MakeDummyScene()
{
    SimpleBodyDefaults(mArrays, 0, mN);
}

namespace {
// Sorts a list of indices, then rearranges the arrays one by one with it, so a particle's values
// stay together. Keys 7, 3, 5 give the order 1, 2, 0: the new first particle is the old one at
// index 1. The indices are 32-bit, so n must fit them, and equal keys may come out in either
// order.
template <typename Key>
void SortArrays(const BasicDataPointers_cls& a, int64_t n, const Key* key)
{
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [key](int32_t x, int32_t y) { return key[x] < key[y]; });
    std::vector<char> copy;
    auto permute = [&](auto* arr) {
        if (!arr)
            return;
        constexpr size_t sz = sizeof(*arr);
        // The copy is needed because order may point at a place already overwritten. One buffer
        // serves the arrays in turn, so the arrays are not all held twice at once.
        copy.resize(static_cast<size_t>(n) * sz);
        std::memcpy(copy.data(), arr, copy.size());
        char* out = reinterpret_cast<char*>(arr);
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(out + static_cast<size_t>(i) * sz, copy.data() + static_cast<size_t>(order[static_cast<size_t>(i)]) * sz, sz);
    };
    permute(a.Pos);
    permute(a.Vel);
    permute(a.Radius);
    permute(a.Value1);
    permute(a.Type);
    // Rates and higher terms a file may bring (HDF5 radius rates, TOKI accelerations).
    permute(a.RadiusRate);
    permute(a.Value1Rate);
    permute(a.HermiteC2);
    permute(a.HermiteC3);
    // Colours and the ID array of the other width follow their particles too.
    permute(a.ColorRGBA);
    permute(a.ID);
    permute(a.IDLong);
}
}  // namespace

void ThreadFileReader_cls::SortById()
{
    if (mN <= 1)
        return;
    // Long IDs win when both arrays exist. Without IDs the particles keep the order they have.
    if (mArrays.IDLong) {
        std::vector<int64_t> key(mArrays.IDLong, mArrays.IDLong + mN);
        SortArrays(mArrays, mN, key.data());
    } else if (mArrays.ID) {
        std::vector<int32_t> key(mArrays.ID, mArrays.ID + mN);
        SortArrays(mArrays, mN, key.data());
    }
}

// Touches particles mFirst to mEnd - 1, so parts with separate ranges can run at the same time.
// The shift comes before the scaling: x = 1 with a shift of 2 and a factor of 3 gives 9, not 5.
// Velocities and the Hermite terms are scaled but not shifted, since a constant shift does not
// change a rate.
void ThreadAdjust_cls::EntryMain()
{
    for (int64_t i = mFirst; i < mEnd; ++i) {
        if (mTranslate && mPos)
            for (int k = 0; k < 3; ++k)
                mPos[i][k] += mTranslation[k];
        if (mScale) {
            for (int k = 0; k < 3; ++k) {
                if (mPos) mPos[i][k] *= mScaleXYZR[k];
                if (mVel) mVel[i][k] *= mScaleXYZR[k];
                if (mHermite1) {
                    mHermite1[i][k] *= mScaleXYZR[k];
                    if (mHermite2) mHermite2[i][k] *= mScaleXYZR[k];
                }
            }
            if (mRadius) mRadius[i] *= mScaleXYZR[3];
            if (mRadiusRate) mRadiusRate[i] *= mScaleXYZR[3];
        }
        if (mValue1) {
            if (mScaleValue1) {
                mValue1[i] *= mValue1Scale;
                if (mValue1Rate) mValue1Rate[i] *= mValue1Scale;
            }
            // The logarithm takes the scaled value: 100 with a factor of 10 gives 3. Zero and
            // negative values have no logarithm and become 0.
            if (mLogarithm)
                mValue1[i] = mValue1[i] > 0.0f ? std::log10(mValue1[i]) : 0.0f;
        }
    }
    if (mJitter != 0.0f && mPos) {
        // A private generator per range keeps the jitter reproducible with several workers.
        std::mt19937 gen(0);
        for (int64_t i = mFirst; i < mEnd; ++i) {
            // The first loop has already scaled the radius, so the jitter follows the final size;
            // without a radius array 1 is used.
            const double r = mRadius ? mRadius[i] : 1.0;
            for (int k = 0; k < 3; ++k) {
                // The upper 31 bits divided by 2^31 give 0 to 1, and rounding to float can reach 1
                // itself. The move is at most half of r * mJitter either way: r = 2 and mJitter =
                // 0.1 give up to 0.1.
                const float u = static_cast<float>(gen() >> 1) * (1.0f / 2147483648.0f);
                mPos[i][k] = static_cast<float>(mPos[i][k] + (static_cast<double>(u) - 0.5) * r * mJitter);
            }
        }
    }
}

void ThreadFileReader_cls::DoAdjusting()
{
    const bool logOn = mLogarithm != 0.0f;
    if (!mTranslate && !mScaleOn && !(mScaleValue1 && mValue1Scale != 1.0f) && !logOn && mJitter == 0.0f)
        return;  // nothing would change
    // The program's usual split; counts beyond the int range are split in proportion.
    const int units = static_cast<int>(std::min<int64_t>(mN, INT_MAX));
    const int c = ThreadCommon_cls::GetThreadCount(units);
    std::vector<ThreadAdjust_cls> parts(static_cast<size_t>(c));
    for (int k = 0; k < c; ++k) {
        ThreadAdjust_cls& a = parts[static_cast<size_t>(k)];
        int first = 0, end = 0;
        ThreadCommon_cls::GetIniAndFin(first, end, k, c, units);
        // Maps int units back to particles: with mN twice units, 100 becomes 200. One part's end
        // and the next part's start use the same formula, so ranges that meet in units also meet
        // in particles. The last end is set to mN directly, so rounding loses nothing.
        const auto scale = [&](int u) {
            return units == mN ? int64_t(u)
                               : static_cast<int64_t>(static_cast<long double>(mN) * u / units);
        };
        a.mFirst = scale(first);
        a.mEnd = k + 1 == c ? mN : scale(end);
        a.mPos = mArrays.Pos;
        a.mVel = mArrays.Vel;
        a.mHermite1 = mArrays.HermiteC2;
        a.mHermite2 = mArrays.HermiteC3;
        a.mRadius = mArrays.Radius;
        a.mRadiusRate = mArrays.RadiusRate;
        a.mValue1 = mArrays.Value1;
        a.mValue1Rate = mArrays.Value1Rate;
        a.mTranslate = mTranslate;
        a.mScale = mScaleOn;
        a.mScaleValue1 = mScaleValue1;
        a.mLogarithm = logOn;
        std::copy_n(mTranslation, 3, a.mTranslation);
        std::copy_n(mScale, 4, a.mScaleXYZR);
        a.mValue1Scale = mValue1Scale;
        a.mJitter = mJitter;
    }
    if (c == 1) {
        parts[0].EntryMain();
        return;
    }
    RunWorkerTeam(c, [&parts](int k) { parts[static_cast<size_t>(k)].EntryMain(); });
}
