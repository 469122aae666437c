// The reader thread's branches for self-describing files: all steps of an HDF5 file in one
// pass with the TOKI prediction of carried-over particles, and the Maya PDC body. Both work
// on private readers that take the shared readers' tags once at their start.
#include "DATAIO/ThreadFileReader.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/ReadAttributeBase.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <algorithm>
#include <memory>
#include <cstdio>
#include <unordered_map>

namespace {
// Loads self-describing particle files into arrays for the reader thread. For HDF5, the array
// pointers and row counts of the steps are gathered first, then the steps are read in file order,
// so a TOKI step can be predicted from the finished step before it. Steps that must stay untouched
// but are needed for that prediction go to temporary blocks. The prediction fills only rows that
// the step itself did not update. A PDC file has one body, read straight into mArrays. Failure is
// reported by returning false, with err for the text.
BasicDataPointers_cls ArraysOf(const PDataBlock_cls* b)
{
    BasicDataPointers_cls a;
    // Slices off the base part, which holds the array pointers: writes through the result land in
    // the block, so the block must outlive it.
    static_cast<BlockArrays_cls&>(a) = *b;
    return a;
}
}  // namespace

bool ThreadFileReader_cls::ReadHDF5Body(wxString& err)
{
    ReadHDF5Data_cls reader;
    reader.CopyTagsFrom(GetSharedReadHDF5());
    GrammerHDF5_cls layout;
    if (!reader.ReadHDF5Data(mPath) || !reader.CheckGrammer(layout)) {
        err = reader.mErrorText.empty() ? wxString("HDF5 Error. The file can't be read.") : reader.mErrorText;
        return false;
    }
    const std::vector<PDataSnap_cls*>& snaps = mBlock->Owner->SnapsInFile;
    // Bounds every index below: the file may hold fewer or more steps than there are snapshots,
    // and the surplus on either side is ignored.
    const size_t steps = std::min(snaps.size(), layout.mGroupNumbers.size());
    // A step beyond the end of mFillInFile counts as wanted, so an empty list fills them all.
    auto fills = [this](size_t k) { return k >= mFillInFile.size() || mFillInFile[k] != 0; };
    // A TOKI step is predicted from the step before it as read, so a step read again alone
    // needs the file's earlier steps as the file gives them: those still loaded (sorted and
    // adjusted since) are read again into scratch blocks of their own.
    const bool toki = mInfo.mDataType == GDT_HDF5_TOKI;
    // Scratch is needed only before the last wanted step. With three steps and flags 0, 0, 1,
    // lastFilled is 2 and steps 0 and 1 get scratch blocks; with flags 1, 0, 0 it is 0 and none
    // are made.
    size_t lastFilled = 0;
    for (size_t k = 0; k < steps; ++k)
        if (fills(k))
            lastFilled = k;
    std::vector<std::unique_ptr<PDataBlock_cls>> scratch(steps);
    std::vector<BasicDataPointers_cls> arrays;
    std::vector<int64_t> counts;
    for (size_t k = 0; k < steps; ++k) {
        const PDataBlock_cls* b = snaps[k]->Block;
        if (!fills(k) && toki && k < lastFilled) {
            auto s = std::make_unique<PDataBlock_cls>(nullptr);
            // The scratch block copies these settings from the loaded one before allocating, so
            // both are set up for the same optional arrays.
            s->UseID = b->UseID;
            s->UseIDLong = b->UseIDLong;
            s->UseRadius = b->UseRadius;
            s->UseValue1 = b->UseValue1;
            s->UseColorRGBA = b->UseColorRGBA;
            s->ArrayMode = b->ArrayMode;
            s->Allocate(layout.mGroupNumbers[k]);
            s->AllocateDerivativeArrays();
            // The vector keeps ownership until the function returns, because arrays holds bare
            // pointers into this block.
            scratch[k] = std::move(s);
            b = scratch[k].get();
        }
        arrays.push_back(ArraysOf(b));
        // The block was sized from the same file; a count that grew since then is cut to it.
        counts.push_back(std::max<int64_t>(0, std::min<int64_t>(b->ParticleNumber, layout.mGroupNumbers[k])));
    }
    for (size_t k = 0; k < steps; ++k) {
        const PDataBlock_cls* b = scratch[k] ? scratch[k].get() : snaps[k]->Block;
        // Steps neither wanted nor needed for prediction are left alone, as are blocks without
        // memory. Their entries in arrays and counts still exist, which keeps the index k valid
        // for all three lists.
        if ((!fills(k) && !scratch[k]) || !b->Allocated)
            continue;
        mN = counts[k];
        // InterpolateType comes from the snapshot's own block even when reading into scratch,
        // since it is not among the settings copied there.
        reader.ReadHDF5DataBody(layout, static_cast<int>(k), counts[k], snaps[k]->Block->InterpolateType, arrays[k]);
        // Prediction runs right after the body because it uses the reader's mIndexList for this
        // step. The previous step must have been filled in this same pass; otherwise its rows
        // could already be sorted or adjusted.
        if (toki && k > 0 && (scratch[k - 1] || (fills(k - 1) && snaps[k - 1]->Block->Allocated)))
            InterpolateTOKI(static_cast<int>(k), reader, layout, arrays, counts);
        // Multiplying before the integer division keeps the fraction: three steps give 33, 66 and
        // 100.
        GAThreadReaderPercentage[mSlot].store(static_cast<int32_t>(100 * (k + 1) / steps), std::memory_order_relaxed);
    }
    reader.ShowErrorMessage();
    reader.CloseProcess();
    return true;
}

// Carries particles that step s did not update forward from step s - 1. Each such row is first
// given a source row in the previous step, then moved by the time between the steps. Since the
// previous arrays already hold their own predicted rows, a particle can be carried over several
// steps in a row.
void ThreadFileReader_cls::InterpolateTOKI(int s, const ReadHDF5Data_cls& reader, const GrammerHDF5_cls& layout,
                                           const std::vector<BasicDataPointers_cls>& arrays,
                                           const std::vector<int64_t>& counts)
{
    if (s < 1)
        return;
    const BasicDataPointers_cls& cur = arrays[static_cast<size_t>(s)];
    const BasicDataPointers_cls& prev = arrays[static_cast<size_t>(s) - 1];
    const int64_t n = counts[static_cast<size_t>(s)];
    const int64_t np = counts[static_cast<size_t>(s) - 1];
    std::vector<char> updated(static_cast<size_t>(n), 0);
    std::vector<char> paired(static_cast<size_t>(np), 0);
    // A source of -1 means no previous row was found; such a row keeps what it already holds.
    std::vector<int64_t> source(static_cast<size_t>(n), -1);
    std::printf("%lld %lld\n", static_cast<long long>(n), static_cast<long long>(reader.mIndexList.size()));
    for (int32_t i : reader.mIndexList)
        if (i >= 0 && i < n)
            updated[static_cast<size_t>(i)] = 1;
    const unsigned mode = mInfo.mVariableNumber;
    if (mode >= 1 && mode <= 3 && cur.ID && prev.ID) {
        // Updated particles claim their own previous rows by ID; the rest take the unclaimed
        // rows in order.
        std::unordered_map<int32_t, int64_t> where;
        where.reserve(static_cast<size_t>(np));
        // Walking backwards lets the lowest row win when an ID occurs twice.
        for (int64_t k = np - 1; k >= 0; --k)
            where[prev.ID[k]] = k;
        for (int64_t i = 0; i < n; ++i) {
            if (!updated[static_cast<size_t>(i)])
                continue;
            auto it = where.find(cur.ID[i]);
            if (it != where.end())
                paired[static_cast<size_t>(it->second)] = 1;
        }
        // Example: previous IDs 7, 8, 9 and an updated row 0 with ID 8 claim previous row 1, so
        // rows 1 and 2 take previous rows 0 and 2.
        int64_t next = 0;
        for (int64_t i = 0; i < n; ++i) {
            if (updated[static_cast<size_t>(i)])
                continue;
            while (next < np && paired[static_cast<size_t>(next)])
                ++next;
            if (next >= np)
                break;
            source[static_cast<size_t>(i)] = next++;
        }
    } else {
        // Without usable IDs, rows pair by position, and rows past the shorter step keep -1.
        for (int64_t i = 0; i < std::min(n, np); ++i)
            source[static_cast<size_t>(i)] = i;
    }
    const size_t sk = static_cast<size_t>(s);
    // Without a time for this step the interval is zero, so position and velocity are copied
    // unchanged.
    const float dt = layout.mGroupTimes.size() > sk
                         ? static_cast<float>(layout.mGroupTimes[sk] - layout.mGroupTimes[sk - 1])
                         : 0.0f;
    const double d = dt;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t k = source[static_cast<size_t>(i)];
        if (updated[static_cast<size_t>(i)] || k < 0)
            continue;
        for (int c = 0; c < 3; ++c) {
            // Missing terms of the motion count as zero.
            const double x = prev.Pos ? prev.Pos[k][c] : 0.0;
            const double v = prev.Vel ? prev.Vel[k][c] : 0.0;
            const double a = prev.HermiteC2 ? prev.HermiteC2[k][c] : 0.0;
            const double j = prev.HermiteC3 ? prev.HermiteC3[k][c] : 0.0;
            const float a2 = static_cast<float>(2.0f * static_cast<float>(a));
            const float j6 = static_cast<float>(6.0f * static_cast<float>(j));
            // Cubic in d, evaluated from the highest term: x=1, v=2, a=3, j=4 and d=0.5 give 3.25.
            if (cur.Pos)
                cur.Pos[i][c] = static_cast<float>(((j * d + a) * d + v) * d + x);
            // The derivative of that cubic, so a counts twice and j three times: the same numbers
            // give 8.
            if (cur.Vel)
                cur.Vel[i][c] = static_cast<float>(((3.0 * d) * j + a2) * d + v);
            if (cur.HermiteC2)
                cur.HermiteC2[i][c] = static_cast<float>(static_cast<double>(j6) * d + a);
            if (cur.HermiteC3)
                cur.HermiteC3[i][c] = static_cast<float>(j);
        }
        if (cur.Radius && prev.Radius)
            cur.Radius[i] = prev.Radius[k];
        if (cur.Type && prev.Type)
            cur.Type[i] = prev.Type[k];
        // The ID moves with the particle, so the next step can match against it.
        if (cur.ID && prev.ID)
            cur.ID[i] = prev.ID[k];
        if (cur.Value1 && prev.Value1)
            cur.Value1[i] = prev.Value1[k];
    }
}

bool ThreadFileReader_cls::ReadMayaPDCBody(wxString& err)
{
    ReadPDCData_cls reader;
    reader.CopyTagsFrom(GetSharedReadPDC());
    DataFileSource_cls src;
    if (!src.Open(mPath, err))
        return false;
    if (!reader.ReadHeader(src)) {
        err = reader.mErrorText;
        return false;
    }
    GrammerPDC_cls layout;
    reader.CheckGrammer(layout);
    // Never reads more rows than the block was bound for, nor more than the header announces.
    const int64_t m = std::min<int64_t>(mN, reader.mParticleNumber);
    const bool ok = reader.ReadMayaPDCBody(src, layout, m, mArrays.Pos, mArrays.Vel, mArrays.HermiteC2,
                                           mArrays.HermiteC3, mArrays.ID, mArrays.Type, mArrays.Radius,
                                           mArrays.Value1, mArrays.RadiusRate, mArrays.Value1Rate);
    if (!ok) {
        err = reader.mErrorText;
        return false;
    }
    reader.ShowErrorMessage();
    return true;
}
