// The Locus filter without a display: the traced list from range texts (with IDs, bounds and the
// cap), trails over snapshots whose particles are shuffled, found by ID; the list rebuilds on any
// input change; auto release, the boundary cut, the memory budget count and a data reload; the
// Lua refinement; the POV-Ray declaration, and the declaration rendered by the real POV-Ray.
#include "../POVRAY/PovTestSupport.h"
#include "APP/Main.h"
#include "BASE/ThreadCommon.h"
#include "ChildProcess.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterLocusSelect.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSnap.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PDATA/PeriodicBoundary.h"
#include "POVRAY/PovRayCtrl.h"
#include "RecordingLog.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using List = std::vector<long long>;

List Range(const wxString& text, int n, const int32_t* id = nullptr, const int64_t* idLong = nullptr,
           bool searchID = false)
{
    List l;
    LocusRangeList(text, n, id, idLong, searchID, l, nullptr);
    return l;
}

// A series of snapshots whose particle i sits at (i, k, 0) at snapshot k with velocity (0, 1, 0),
// stored at a shuffled index with its ID (ID = 100 + i) when shuffle is set.
struct Series {
    std::vector<std::unique_ptr<PDataSnap_cls>> snaps;
    Series(int steps, int n, bool shuffle, unsigned seed = 3)
    {
        std::mt19937 rng(seed);
        for (int k = 0; k < steps; ++k)
            snaps.emplace_back(new PDataSnap_cls(nullptr, k));
        for (int k = 0; k < steps; ++k) {
            PDataSnap_cls* s = snaps[static_cast<size_t>(k)].get();
            s->Time = 0.5 * k;
            if (k + 1 < steps)
                s->SetPNextSnap(snaps[static_cast<size_t>(k + 1)].get());
            PDataBlock_cls* b = s->Block;
            b->Allocate(n);
            std::vector<int> order(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            if (shuffle)
                std::shuffle(order.begin(), order.end(), rng);
            for (int j = 0; j < n; ++j) {
                const int i = order[static_cast<size_t>(j)];
                b->Pos[j][0] = static_cast<float>(i);
                b->Pos[j][1] = static_cast<float>(k);
                b->Pos[j][2] = 0;
                b->Vel[j][0] = 0;
                b->Vel[j][1] = 2;  // one unit per half time unit
                b->Vel[j][2] = 0;
                b->ID[j] = 100 + i;
            }
        }
    }
    PDataBlock_cls* Block(int k) { return snaps[static_cast<size_t>(k)]->Block; }
};

class LocusFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        // The scene time is a process-wide value that an earlier window test's clock may have moved.
        Parameters_cls::msCurrentDoubleIndex = 0.0;
        mMain = std::make_unique<Main_cls>(false);
        mCtrl = FilterCtrl_cls::GetPCCtrl(1);
        ASSERT_NE(mCtrl, nullptr);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    FilterLocus_cls* AddLocus()
    {
        const int at = mCtrl->AddFilter(13, -1, nullptr, nullptr, nullptr, nullptr);
        return static_cast<FilterLocus_cls*>(mCtrl->GetPCBase(at));
    }
    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
    FilterCtrl_cls* mCtrl = nullptr;
};

int Count(const wxString& text, const wxString& what)
{
    int c = 0;
    for (size_t at = text.find(what); at != wxString::npos; at = text.find(what, at + 1))
        ++c;
    return c;
}
}  // namespace

// Range texts on a block of 30 particles: start-step-end order, empty and reversed ranges, a
// step below 1, negative starts, ends past the block, "all", and the cap on a huge range.
TEST(LocusRangeList, RangesStayInsideTheBlock)
{
    struct Case {
        const char* text;
        List want;
    };
    const Case cases[] = {
        {"0", {0}},
        {"10-5-20", {10, 15, 20}},
        {"10-20-5", {}},
        {"20-10", {}},
        {"3, 7-9", {3, 7, 8, 9}},
        {"4-0-6", {4, 5, 6}},
        {"-3-2", {0, 1, 2}},
        {"-7-5-8", {3, 8}},
        {"27-100", {27, 28, 29}},
        {"45", {}},
        {"x, 2", {2}},
        {"", {}},
        // Numbers near the ends of the 64-bit range walk without overflow.
        {"1-9223372036854775807-10", {1}},
        {"-9223372036854775808-1-2", {0, 1, 2}},
        {"-9223372036854775808-9223372036854775807-9223372036854775807", {}},
        {"-1-9223372036854775807-29", {}},
        {"-9223372036854775807-9223372036854775807-5", {0}},
        {"25-9223372036854775806-9223372036854775807", {25}},
        {"9223372036854775807", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Range(c.text, 30), c.want) << c.text;
    EXPECT_EQ(Range("all", 4), (List{0, 1, 2, 3}));
    EXPECT_TRUE(Range("0", 0).empty());
    // A range of a billion numbers on a small block walks only the block.
    EXPECT_EQ(Range("0-999999999", 5).size(), 5u);
    // IDs: the 64-bit ones win over the 32-bit ones, and only with "Use ID".
    const int32_t id[3] = {7, 8, 9};
    const int64_t idLong[3] = {70000000000LL, 2, 3};
    EXPECT_EQ(Range("0-1", 3, id, idLong, true), (List{70000000000LL, 2}));
    EXPECT_EQ(Range("0-1", 3, id, nullptr, true), (List{7, 8}));
    EXPECT_EQ(Range("0-1", 3, id, idLong, false), (List{0, 1}));
    // The flag form marks the same indices.
    std::vector<unsigned char> flags(10, 9);
    List unused;
    LocusRangeList("2-3-8, 0", 10, nullptr, nullptr, false, unused, flags.data());
    EXPECT_EQ(flags, (std::vector<unsigned char>{1, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_TRUE(unused.empty());
}

// Particles shuffled in every snapshot are followed by ID: each slot holds the particle's own
// positions; a particle missing from one snapshot is invalid there only.
TEST_F(LocusFilter, ShuffledIDsAreFollowedAndMissingOnesLeaveGaps)
{
    Series s(6, 50, true);
    // Particle 4 (ID 104) is missing from snapshot 3: its ID becomes one nobody traces.
    PDataBlock_cls* b3 = s.Block(3);
    for (int j = 0; j < 50; ++j)
        if (b3->ID[j] == 104)
            b3->ID[j] = 999;
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    // A new Locus: particle 0 by ID, length 8, constant grey, 8 pixels, no shadow.
    EXPECT_EQ(d->mCLocusString.mStr, "0");
    EXPECT_TRUE(d->mCLocusSearchIDNearBy.mValue);
    EXPECT_EQ(d->mCLocusLength.mValue, 8);
    EXPECT_EQ(d->mCMaterial.mCWidthLine.mValue, 8);
    EXPECT_EQ(d->mCMaterial.mCCastShadow.mValue, 0u);
    ASSERT_NE(d->GetColorCurve(), nullptr);
    EXPECT_FALSE(d->GetColorCurve()->IsUse());

    d->mCLocusString.mStr = "0-9";
    const long long before = PDataSeqCtrl_cls::msTrailBytes.load();
    // The list is fixed by the block it is built from: the IDs of its indices 0-9.
    f->MakeLocusStructure(s.Block(0), 0, 0);
    List want;
    for (int j = 0; j < 10; ++j)
        want.push_back(s.Block(0)->ID[j]);
    ASSERT_EQ(f->GetIndexList(), want);
    for (int k = 1; k < 6; ++k)
        f->MakeLocusStructure(s.Block(k), 0, 0);
    for (int k = 0; k < 6; ++k) {
        LocusSnap_cls* slot = f->GetSnap(k);
        ASSERT_EQ(slot->mLocusNum, 10) << k;
        EXPECT_DOUBLE_EQ(slot->mTime, 0.5 * k);
        for (int e = 0; e < 10; ++e) {
            const int particle = static_cast<int>(want[static_cast<size_t>(e)]) - 100;
            const bool gap = particle == 4 && k == 3;
            EXPECT_EQ(slot->mpValid[static_cast<size_t>(e)], gap ? 0 : 1) << k << " " << e;
            if (!gap) {
                EXPECT_EQ(slot->mpPos[static_cast<size_t>(e) * 3], particle) << k << " " << e;
                EXPECT_EQ(slot->mpPos[static_cast<size_t>(e) * 3 + 1], k) << k << " " << e;
            }
        }
    }
    EXPECT_FALSE(f->GetSnap(6)->HasData());
    // Velocities come with a later paint of a step with an offset; the next time with them.
    EXPECT_FALSE(f->GetSnap(2)->HasVelocity());
    f->MakeLocusStructure(s.Block(2), 0.25f, 0);
    EXPECT_TRUE(f->GetSnap(2)->HasVelocity());
    EXPECT_DOUBLE_EQ(f->GetSnap(2)->mTimeNext, 1.5);
    // Slots count in the data's memory budget, and give it back when the filter goes.
    EXPECT_GE(PDataSeqCtrl_cls::msTrailBytes.load() - before, 6 * 130);
    mCtrl->RemoveFilter(0);
    EXPECT_EQ(PDataSeqCtrl_cls::msTrailBytes.load(), before);
}

// The particle a trail takes from a shuffled block is the one the in-order guess names, else the
// lowest index holding the ID, whatever the IDs look like: dense (a direct table), sparse or
// spread over the whole 64-bit range (a hash map), negative, beyond 32 bits; with an ID that
// occurs twice and one that went missing.
TEST_F(LocusFilter, ShuffledBlocksResolveIDsLikeAScanForTheLowestIndex)
{
    struct Case {
        const char* name;
        bool longIDs;
        long long (*id)(int i);
    };
    const Case cases[] = {
        {"dense", false, [](int i) { return 100LL + i; }},
        {"negative", false, [](int i) { return -60LL + i; }},
        {"sparse", false, [](int i) { return i * 100003LL - 7; }},
        {"dense64", true, [](int i) { return (1LL << 40) + i; }},
        {"spread64", true,
         [](int i) { return i % 2 ? INT64_MAX - 3LL * i : INT64_MIN + 5LL * i; }},
    };
    constexpr int n = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDataSnap_cls s0(nullptr, 0), s1(nullptr, 1);
        s0.SetPNextSnap(&s1);
        PDataBlock_cls* blocks[2] = {s0.Block, s1.Block};
        std::mt19937 rng(11);
        std::vector<long long> ids1;
        for (int k = 0; k < 2; ++k) {
            PDataBlock_cls* b = blocks[k];
            b->UseIDLong = c.longIDs;
            b->Allocate(n);
            std::vector<int> order(n);
            std::iota(order.begin(), order.end(), 0);
            if (k == 1)
                std::shuffle(order.begin(), order.end(), rng);
            std::vector<long long> ids(n);
            for (int j = 0; j < n; ++j)
                ids[static_cast<size_t>(j)] = c.id(order[static_cast<size_t>(j)]);
            if (k == 1) {
                // The ID at 250 also at 40 (the lower index wins), at 7 the one at 200; the IDs
                // once at 40 and 7 are gone.
                ids[40] = ids[250];
                ids[7] = ids[200];
                ids1 = ids;
            }
            for (int j = 0; j < n; ++j) {
                if (c.longIDs)
                    b->IDLong[j] = ids[static_cast<size_t>(j)];
                else
                    b->ID[j] = static_cast<int32_t>(ids[static_cast<size_t>(j)]);
                b->Pos[j][0] = static_cast<float>(j);  // the index it was taken from
                b->Pos[j][1] = static_cast<float>(k);
                b->Pos[j][2] = 0;
            }
        }
        FilterLocus_cls* f = AddLocus();
        f->GetPCData()->mCLocusString.mStr = "all";
        f->MakeLocusStructure(blocks[0], 0, 0);
        f->MakeLocusStructure(blocks[1], 0, 0);
        const List& list = f->GetIndexList();
        ASSERT_EQ(list.size(), static_cast<size_t>(n));
        LocusSnap_cls* slot = f->GetSnap(1);
        ASSERT_EQ(slot->mLocusNum, n);
        int gaps = 0;
        for (int e = 0; e < n; ++e) {
            const long long v = list[static_cast<size_t>(e)];
            const long long guess = static_cast<long long>(static_cast<unsigned long long>(v) -
                                                           static_cast<unsigned long long>(ids1[0]));
            int want = -1;
            if (guess >= 0 && guess < n && ids1[static_cast<size_t>(guess)] == v)
                want = static_cast<int>(guess);
            else
                for (int j = 0; j < n && want < 0; ++j)
                    if (ids1[static_cast<size_t>(j)] == v)
                        want = j;
            gaps += want < 0;
            ASSERT_EQ(slot->mpValid[static_cast<size_t>(e)], want < 0 ? 0 : 1) << e;
            if (want >= 0) {
                ASSERT_EQ(slot->mpPos[static_cast<size_t>(e) * 3], want) << e;
            }
        }
        EXPECT_EQ(gaps, 2);
        mCtrl->RemoveFilter(0);
    }
}

// Any change of an input rebuilds the list and restarts the trails, the list kind and the
// expression switch too; a reload of the data restarts them as well.
TEST_F(LocusFilter, ListInputsAndReloadRestartTheTrails)
{
    Series s(3, 20, false);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusString.mStr = "1-3";
    for (int k = 0; k < 3; ++k)
        f->MakeLocusStructure(s.Block(k), 0, 0);
    EXPECT_EQ(f->GetIndexList(), (List{101, 102, 103}));
    // Painting the same step again changes nothing.
    f->MakeLocusStructure(s.Block(2), 0, 0);
    EXPECT_TRUE(f->GetSnap(0)->HasData());

    d->mCLocusSearchIDNearBy.mValue = false;
    f->MakeLocusStructure(s.Block(2), 0, 0);
    EXPECT_EQ(f->GetIndexList(), (List{1, 2, 3}));
    EXPECT_FALSE(f->GetSnap(0)->HasData());
    EXPECT_TRUE(f->GetSnap(2)->HasData());

    // Region mode at "Time Index" 0 (a unit box around the origin holds particle 0 at snapshot 0).
    d->mCLocusListType.mValue = 1;
    d->SetInitValueTrans(0, 0, 0);
    d->SetInitValueScale(1, 1, 1);
    mCtrl->UpdateInterpolatedValue(-1);
    f->MakeLocusStructure(s.Block(2), 0, 0);  // not the time index: the old list stays
    EXPECT_EQ(f->GetIndexList(), (List{1, 2, 3}));
    f->MakeLocusStructure(s.Block(0), 0, 0);
    EXPECT_EQ(f->GetIndexList(), (List{0}));
    EXPECT_FALSE(f->GetSnap(2)->HasData());
    // Back to the string: the change of kind alone applies.
    d->mCLocusListType.mValue = 0;
    f->MakeLocusStructure(s.Block(0), 0, 0);
    EXPECT_EQ(f->GetIndexList(), (List{1, 2, 3}));

    // A reload (the data cleared and read again) empties the slots.
    f->MakeLocusStructure(s.Block(1), 0, 0);
    ASSERT_TRUE(f->GetSnap(1)->HasData());
    mMain->mpCPDataSeqCtrl->ClearData(-1, 0, true);
    f->MakeLocusStructure(s.Block(2), 0, 0);
    EXPECT_FALSE(f->GetSnap(1)->HasData());
    EXPECT_TRUE(f->GetSnap(2)->HasData());
}

// Auto release keeps the window k-L .. k; the boundary check cuts a particle that wrapped.
TEST_F(LocusFilter, AutoReleaseAndBoundaryCut)
{
    Series s(12, 3, false);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusString.mStr = "all";
    d->mCLocusAutoRelease.mValue = true;
    d->mCLocusLength.mValue = 4;
    for (int k = 0; k < 12; ++k)
        f->MakeLocusStructure(s.Block(k), 0, 0);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(f->GetSnap(k)->HasData(), k >= 7) << k;

    // Particle 1 jumps by 9 in x between snapshots 10 and 11 of a box 10 wide.
    LocusSnap_cls* a = f->GetSnap(10);
    LocusSnap_cls* b = f->GetSnap(11);
    b->mpPos[3] += 9;
    const float box[3][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 0}};
    a->CheckValidity(b, box);
    EXPECT_EQ(std::vector<unsigned char>(a->mpValid.get(), a->mpValid.get() + 3), (std::vector<unsigned char>{1, 0, 1}));
    EXPECT_TRUE(a->mbBoundaryChecked);
}

// The expression refines the choice: 1 takes every particle, flag keeps the string's, a boolean
// true counts as 1 and false as 0, and a run error is logged once with the owner's tag.
TEST_F(LocusFilter, ExpressionRefinesTheChoice)
{
    Series s(1, 6, false);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusSearchIDNearBy.mValue = false;
    d->mCLocusUseExpression.mValue = true;
    d->mCLocusString.mStr = "-2-1, 4-9";  // clamped to the block: 0, 1, 4, 5
    struct Case {
        const char* body;
        List want;
    };
    const Case cases[] = {{"return flag", {0, 1, 4, 5}},
                          {"return 1", {0, 1, 2, 3, 4, 5}},
                          {"return true", {0, 1, 2, 3, 4, 5}},
                          {"return false", {}},
                          {"return x > 2.5", {3, 4, 5}},
                          {"return x > 2.5 and 1 or 0", {3, 4, 5}},
                          {"return '1'", {0, 1, 2, 3, 4, 5}},
                          {"return index % 2 == 0 and flag or 0", {0, 4}}};
    for (const Case& c : cases) {
        d->mCLocusExpression.mStr = c.body;
        f->MakeLocusStructure(s.Block(0), 0, 0);
        EXPECT_EQ(f->GetIndexList(), c.want) << c.body;
    }
    RecordingLog log;
    d->mCLocusExpression.mStr = "error('no')";
    f->MakeLocusStructure(s.Block(0), 0, 0);
    EXPECT_EQ(f->GetIndexList(), (List{0, 1, 4, 5}));
    const auto lines = log.Boxes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("Locus Expression::"), wxString::npos) << lines[0].message;
}

// Range texts whose numbers reach the ends of the 64-bit range, read by the filter's per-paint
// update with and without the Lua refinement: the list holds the block's indices they name.
TEST_F(LocusFilter, HugeRangeNumbersStayInsideTheBlock)
{
    Series s(1, 40, false);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusSearchIDNearBy.mValue = false;
    d->mCLocusExpression.mStr = "return flag";
    struct Case {
        const char* text;
        List want;
    } cases[] = {
        {"1-9223372036854775807-10", {1}},
        {"-9223372036854775808-9223372036854775807-9223372036854775807", {}},
        {"-9223372036854775807-9223372036854775807-5, 30-9223372036854775807-39", {0, 30}},
    };
    for (bool expression : {false, true}) {
        d->mCLocusUseExpression.mValue = expression;
        for (const Case& c : cases) {
            d->mCLocusString.mStr = c.text;
            f->MakeLocusStructure(s.Block(0), 0, 0);
            EXPECT_EQ(f->GetIndexList(), c.want) << c.text << (expression ? " with the expression" : "");
        }
    }
}

namespace {
// Trails of three particles over five snapshots, drawn at snapshot 4 part way into its step.
void MakeTrails(FilterLocus_cls* f, Series& s, float offset)
{
    f->GetPCData()->mCLocusString.mStr = "0-2";
    for (int k = 0; k < 5; ++k)
        f->MakeLocusStructure(s.Block(k), 0, 0);
    for (int k = 0; k < 5; ++k)
        f->MakeLocusStructure(s.Block(k), offset, 0);
}
}  // namespace

// The declaration: single colour gives TUBE lines and one pigment; a curve gives TUBECLR lines,
// a head with the interpolated end and a tail; radius = "WidthLine=" x "PovLineWidthBase=".
TEST_F(LocusFilter, PovDeclarationFormsAndCounts)
{
    Series s(6, 5, false);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusLength.mValue = 3;
    MakeTrails(f, s, 0.25f);
    wxString text;
    f->GetStrPovLocusDefine(text, 4, 0);
    const wxString name = "LOCUS_" + d->GetName();
    EXPECT_TRUE(text.StartsWith("#declare F_tmp=finish{")) << text;
    EXPECT_NE(text.find("#declare " + name + "=union{\n"), wxString::npos) << text;
    // k - L = 1: segments 0-1 .. 3-4, four per particle, no head at offset 0.
    EXPECT_EQ(Count(text, "TUBE("), 12) << text;
    EXPECT_EQ(Count(text, "TUBECLR"), 0) << text;
    EXPECT_NE(text.find("TUBE(<1.0000,0.0000,0.0000>,<1.0000,1.0000,0.0000>,0.008)"), wxString::npos) << text;
    EXPECT_NE(text.find("pigment { rgb <0.800,0.800,0.800>}"), wxString::npos) << text;
    EXPECT_TRUE(text.EndsWith("no_shadow}\n")) << text;

    // With the curve, and at 0.25 past snapshot 4 (x = 0.5 of the step): a head to y = 4.5 and
    // the interpolated tail from y = 0.5.
    d->GetColorCurve()->mCUseColorCurve.mValue = true;
    d->mCMaterial.mCCastShadow.mValue = 1;
    d->mCLocusLength.mValue = 3;
    text.clear();
    f->GetStrPovLocusDefine(text, 4, 0.25f);
    EXPECT_EQ(Count(text, "TUBE("), 0) << text;
    EXPECT_EQ(Count(text, "TUBECLR("), 15) << text;
    EXPECT_NE(text.find("TUBECLR(<2.0000,4.0000,0.0000>,<2.0000,4.5000,0.0000>,0.008000,"), wxString::npos) << text;
    EXPECT_NE(text.find("TUBECLR(<0.0000,0.5000,0.0000>,<0.0000,1.0000,0.0000>,0.008000,"), wxString::npos) << text;
    EXPECT_EQ(text.find("no_shadow"), wxString::npos) << text;
    wxString object;
    f->GetStrPovRealLocus(object, 4, 0.25f, false);
    EXPECT_EQ(object, "object {\t\n" + name + "\n}\n");
    object.clear();
    f->GetStrPovRealLocus(object, 4, 0.25f, true);  // a copy: drawn once in world coordinates
    EXPECT_TRUE(object.empty());
}

// The declaration with the scene writer's tube macros renders in POV-Ray 3.7, with the curve and
// without, and an empty trail too.
class ToolLocusPovRay : public LocusFilter {};

TEST_F(ToolLocusPovRay, RendersTheTrails)
{
    Series s(6, 4, true);
    FilterLocus_cls* f = AddLocus();
    MakeTrails(f, s, 0.25f);
    PovRayCtrl_cls* pov = PovRayCtrl_cls::mspCThis;
    ASSERT_NE(pov, nullptr);
    char tmpl[] = "/tmp/p3locusXXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "";
    ASSERT_FALSE(dir.empty());
    for (int variant = 0; variant < 3; ++variant) {
        f->GetPCData()->GetColorCurve()->mCUseColorCurve.mValue = variant == 1;
        wxString scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                         "camera { location <1,2,-12> look_at <1,2,0> }\n"
                         "light_source { <0,10,-20> color rgb 1 }\nbackground { rgb 0 }\n";
        pov->GetPovMacroTubeColor(scene);
        FilterLocus_cls* use = f;
        FilterLocus_cls* empty = nullptr;
        if (variant == 2) {
            empty = AddLocus();  // traces particle 0 of no snapshot: an empty union
            use = empty;
        }
        use->GetStrPovLocusDefine(scene, 4, 0.25f);
        use->GetStrPovRealLocus(scene, 4, 0.25f, false);
        const std::string name = "locus" + std::to_string(variant);
        {
            std::ofstream out(dir + "/" + name + ".pov");
            out << scene.ToStdString();
        }
        const pid_t pid = testproc::Spawn({"/usr/bin/povray", name + ".pov", "+W48", "+H36", "-D", "-P", "+WT1",
                                           "+O" + name + ".png", "+FN", "+GA" + name + ".log"},
                                          dir);
        ASSERT_GT(pid, 0);
        testproc::ChildGuard guard(pid);
        EXPECT_EQ(guard.Wait(120000), 0) << scene;
        std::ifstream log(dir + "/" + name + ".log");
        std::stringstream all;
        all << log.rdbuf();
        EXPECT_EQ(povtest::PovLogProblems(all.str()), "") << all.str() << scene;
        struct stat st;
        EXPECT_EQ(stat((dir + "/" + name + ".png").c_str(), &st), 0) << all.str();
    }
    if (!::testing::Test::HasFailure()) {
        EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
}

// A trail that would pass the data's memory budget stops growing, with a message for the view;
// it grows again once there is room.
TEST_F(LocusFilter, MemoryBudgetStopsTheTrail)
{
    Series s(3, 100, false);
    FilterLocus_cls* f = AddLocus();
    f->GetPCData()->mCLocusString.mStr = "all";
    const long long budget = PDataBlock_cls::msMemoryBudgetBytes.load();
    PDataBlock_cls::msMemoryBudgetBytes.store(PDataSeqCtrl_cls::msTrailBytes.load() + 2000);
    f->MakeLocusStructure(s.Block(0), 0, 0);  // 1700 bytes (positions, flags, places found)
    f->MakeLocusStructure(s.Block(1), 0, 0);  // 1700 more: refused
    EXPECT_TRUE(f->GetSnap(0)->HasData());
    EXPECT_FALSE(f->GetSnap(1)->HasData());
    EXPECT_NE(f->GetStrWarning().find("memory budget"), wxString::npos) << f->GetStrWarning();
    PDataBlock_cls::msMemoryBudgetBytes.store(budget);
    f->MakeLocusStructure(s.Block(1), 0, 0);
    EXPECT_TRUE(f->GetSnap(1)->HasData());
    EXPECT_TRUE(f->GetStrWarning().empty());
}

namespace {
// A block of n particles at random places in [-1, 1)^3 with shuffled IDs, as snapshot 0.
struct RandomBlock {
    std::unique_ptr<PDataSnap_cls> snap{new PDataSnap_cls(nullptr, 0)};
    explicit RandomBlock(int n)
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        PDataBlock_cls* b = snap->Block;
        b->Allocate(n);
        std::vector<int32_t> ids(static_cast<size_t>(n));
        std::iota(ids.begin(), ids.end(), 7);
        std::shuffle(ids.begin(), ids.end(), rng);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k)
                b->Pos[i][k] = u(rng);
            b->ID[i] = ids[static_cast<size_t>(i)];
        }
    }
    PDataBlock_cls* Block() { return snap->Block; }
};

// The IDs numpy chooses for the region box placed by t and s and the expression of the test.
List NumpySelection(PDataBlock_cls* b, int n, const float* t, const float* s)
{
    char in[] = "/tmp/p3locusselXXXXXX";
    const int fd = mkstemp(in);
    if (fd < 0)
        return {};
    close(fd);
    const std::string out = std::string(in) + ".out";
    {
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char*>(&n), 4);
        f.write(reinterpret_cast<const char*>(t), 12);
        f.write(reinterpret_cast<const char*>(s), 12);
        f.write(reinterpret_cast<const char*>(b->Pos), 12 * static_cast<size_t>(n));
        f.write(reinterpret_cast<const char*>(b->ID), 4 * static_cast<size_t>(n));
    }
    const pid_t pid =
        testproc::Spawn({"/usr/bin/python3", P3_SOURCE_DIR "/tests/FILTER/locus_select_oracle.py", in, out}, "/tmp");
    const int rc = pid > 0 ? testproc::WaitExit(pid, 120000) : -1;
    List ids;
    std::ifstream f(out, std::ios::binary);
    int32_t count = -1;
    if (rc == 0 && f.read(reinterpret_cast<char*>(&count), 4) && count >= 0) {
        std::vector<int32_t> v(static_cast<size_t>(count));
        f.read(reinterpret_cast<char*>(v.data()), 4 * static_cast<std::streamsize>(count));
        ids.assign(v.begin(), v.end());
    }
    std::remove(in);
    std::remove(out.c_str());
    return ids;
}
}  // namespace

// A region box refined by an expression over a million particles, chosen on the worker pool (one
// Lua slot per worker, all closed afterwards), gives the IDs numpy gives; an expression that
// fails part way through one worker's slice is reported once and leaves the region's choice.
class ToolLocusSelection : public LocusFilter {};

TEST_F(ToolLocusSelection, RegionAndExpressionOnTheWorkerPoolMatchNumpy)
{
    const int n = 1000000;
    ASSERT_GT(ThreadCommon_cls::GetThreadCount(n), 1) << "the selection is split over workers";
    RandomBlock block(n);
    FilterLocus_cls* f = AddLocus();
    FilterLocusData_cls* d = f->GetPCData();
    d->mCLocusListType.mValue = 1;
    d->mCLocusRegionIndex.mValue = 0;
    d->mCLocusSearchIDNearBy.mValue = true;
    d->mCLocusUseExpression.mValue = true;
    d->mCLocusExpression.mStr = "return flag == 1 and x + 2 * y - z > 0.1";
    const float t[3] = {0.25f, -0.125f, 0.0625f}, s[3] = {1.0f, 0.5f, 2.0f};
    const double td[3] = {t[0], t[1], t[2]}, sd[3] = {s[0], s[1], s[2]};
    d->translateGroup->SetKeyFrame(td, true, 0.0, -1);
    d->scaleGroup->SetKeyFrame(sd, true, 0.0, -1);
    mCtrl->UpdateInterpolatedValue(0.0);
    RecordingLog log;
    f->MakeLocusStructure(block.Block(), 0, 0.0);
    const List want = NumpySelection(block.Block(), n, t, s);
    ASSERT_GT(want.size(), 10000u);
    EXPECT_EQ(f->GetIndexList(), want);
    ASSERT_NE(f->mpCLuaExpression, nullptr);
    for (int k = 0; k < LuaOptimize_cls::kSlotCount; ++k)
        EXPECT_EQ(f->mpCLuaExpression->GetLuaSlot(k), nullptr) << "slot " << k;
    EXPECT_TRUE(log.Boxes().empty());

    // Late particles make the script fail in the middle of a slice and at the start of the next.
    d->mCLocusExpression.mStr = "if index > 600000 then error('late') end return flag";
    f->MakeLocusStructure(block.Block(), 0, 0.0);
    List region;
    for (int i = 0; i < n; ++i) {
        const float* p = block.Block()->Pos[i];
        bool in = true;
        for (int k = 0; k < 3; ++k) {
            const float q = (p[k] - t[k]) / s[k];
            in = in && q > -0.5f && q < 0.5f;
        }
        if (in)
            region.push_back(block.Block()->ID[i]);
    }
    EXPECT_EQ(f->GetIndexList(), region);
    const auto lines = log.Boxes();
    ASSERT_EQ(lines.size(), 1u) << "one message for the broken script, not one per worker";
    EXPECT_NE(lines[0].message.find("Locus Expression::"), wxString::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("late"), wxString::npos) << lines[0].message;
}
