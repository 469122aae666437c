// The CopyBox filter made through its controller: copy counts, cell coordinates and boundary
// bits for cell ranges, shifts along a skewed periodic cell, the back-to-front order, the copy
// script's visibility and shift with Lua truth, and the fallback after a broken script for the
// rest of its pass; the next pass runs it again, and each broken text is reported once.
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterCtrl.h"
#include "PDATA/PeriodicBoundary.h"
#include "RecordingLog.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {
class CopyBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        mBox = std::make_unique<PeriodicBoundary_cls>();
        // A skewed cell: the second vector leans along the first.
        const float v[3][3] = {{2, 0, 0}, {1, 3, 0}, {0, 0, 4}};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                mBox->mCBaseVector[k].mValues[j] = v[k][j];
        for (int j = 0; j < 3; ++j)
            mBox->mCBoxSize.mValues[j] = 1;
        PeriodicBoundary_cls::mspCInstance = mBox.get();
        mCtrl = std::make_unique<FilterCtrl_cls>(nullptr, 2);
        FilterBase_cls* f = mCtrl->GetPCBase(mCtrl->AddFilter(7, -1, nullptr, nullptr, nullptr, nullptr));
        ASSERT_NE(f, nullptr);
        mCopy = dynamic_cast<FilterCopy_cls*>(f);
        ASSERT_NE(mCopy, nullptr) << "the controller makes CopyBox filters of their own class";
        ASSERT_EQ(mCtrl->GetPCCopy(), mCopy);
    }
    void TearDown() override
    {
        mCtrl.reset();
        PeriodicBoundary_cls::mspCInstance = nullptr;
    }
    void Range(int a0, int b0, int a1, int b1, int a2, int b2)
    {
        FilterCopyData_cls* d = mCopy->GetPCData();
        d->mCArrayMin[0].mValue = a0;
        d->mCArrayMax[0].mValue = b0;
        d->mCArrayMin[1].mValue = a1;
        d->mCArrayMax[1].mValue = b1;
        d->mCArrayMin[2].mValue = a2;
        d->mCArrayMax[2].mValue = b2;
    }
    void Script(const char* body)
    {
        FilterCopyData_cls* d = mCopy->GetPCData();
        d->mCUseExpression.mValue = true;
        d->mCExpression.mStr = body;
        mCtrl->OpenLua();
    }
    std::unique_ptr<PeriodicBoundary_cls> mBox;
    std::unique_ptr<FilterCtrl_cls> mCtrl;
    FilterCopy_cls* mCopy = nullptr;
};
}  // namespace

TEST_F(CopyBox, RangesGiveCopiesCellsShiftsAndBoundaryBits)
{
    struct Case {
        int r[6];
        int copies;
        std::vector<std::array<int, 3>> cells;
        std::vector<int> bits;
    };
    const Case cases[] = {
        {{0, 1, 0, 1, 0, 1}, 1, {{0, 0, 0}}, {0}},                       // defaults: the base cell
        {{1, 3, 0, 1, 0, 1}, 2, {{1, 0, 0}, {2, 0, 0}}, {1, 0}},         // the base cell itself is left out
        {{0, 3, 0, 1, 0, 1}, 3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 1, 0}},
        {{0, 2, -1, 1, 0, 1}, 4, {{0, -1, 0}, {1, -1, 0}, {0, 0, 0}, {1, 0, 0}}, {3, 2, 1, 0}},
        {{0, 1, 0, 1, 0, 2}, 2, {{0, 0, 0}, {0, 0, 1}}, {4, 0}},
        {{0, 2, 0, 0, 0, 1}, 0, {}, {}},                                 // an empty axis: nothing at all
        {{0, 2, 3, 1, 0, 1}, 0, {}, {}},                                 // a reversed range: nothing either
        {{0, 100000, 0, 100000, 0, 100000}, 0, {}, {}},                  // far too many: nothing, no overflow
        {{-2147483647, 2147483647, 0, 1, 0, 1}, 0, {}, {}},              // a range wider than an int
    };
    for (const Case& c : cases) {
        Range(c.r[0], c.r[1], c.r[2], c.r[3], c.r[4], c.r[5]);
        SCOPED_TRACE(::testing::Message() << c.r[0] << ".." << c.r[1] << " " << c.r[2] << ".." << c.r[3] << " "
                                          << c.r[4] << ".." << c.r[5]);
        ASSERT_EQ(mCopy->GetNumber(), c.copies);
        EXPECT_EQ(mCopy->GetBitBoundary(c.copies), 0) << "a copy past the end";
        EXPECT_EQ(mCopy->GetNumberValid(0), c.copies);
        for (int i = 0; i < c.copies; ++i) {
            EXPECT_EQ(mCopy->GetVIxIyIzFromIndex(i), c.cells[i]) << "copy " << i;
            EXPECT_EQ(mCopy->GetBitBoundary(i), c.bits[i]) << "copy " << i;
            EXPECT_EQ(mCopy->IsCopyInstance(i, false), c.cells[i] != (std::array<int, 3>{0, 0, 0}));
            // The shift is the cell coordinates times the skewed boundary vectors.
            const auto& n = c.cells[i];
            const float expect[3] = {2.0f * n[0] + 1.0f * n[1], 3.0f * n[1], 4.0f * n[2]};
            std::vector<float> s = mCopy->GetVTranslate(i, 0);
            ASSERT_EQ(s.size(), 3u);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(s[k], expect[k]) << "copy " << i << " axis " << k;
            // The same shift as POV-Ray text: the keyword, then the vector with 8 decimals.
            const wxString pov = wxString::Format("translate<%.8f,%.8f,%.8f>", expect[0], expect[1], expect[2]);
            EXPECT_EQ(mCopy->GetStrPovTranslate(i, 0), pov) << "copy " << i;
        }
        const double eye[3] = {0, 0, 0}, dir[3] = {1, 0, 0};
        mCopy->ZSortBegin(eye, dir, 0);
        float out[3] = {7, 7, 7};
        if (c.copies == 0) {
            // No order is built; a request for a copy's shift leaves the target alone.
            EXPECT_EQ(mCopy->GetCopyIndex(0), 0);
        } else {
            mCopy->GetCopyTranslate(out, 0, 0);
            EXPECT_NE(out[0], 7.0f);
        }
        mCopy->ZSortEnd();
    }
}

TEST_F(CopyBox, AFilterThatIsNotValidIsTheBaseCellAndTheControllerSkipsIt)
{
    Range(0, 3, 0, 3, 0, 1);
    mCopy->GetPCData()->mCFilterValid.mValue = false;
    EXPECT_EQ(mCtrl->GetPCCopy(), nullptr);
    EXPECT_EQ(mCopy->GetNumber(), 1);
    EXPECT_TRUE(mCopy->GetVTranslate(0, 0).empty());
    EXPECT_TRUE(mCopy->GetStrPovTranslate(0, 0).empty());
    EXPECT_EQ(mCopy->GetBitBoundary(0), 0);
    EXPECT_FALSE(mCopy->IsCopyInstance(0, false));
}

TEST_F(CopyBox, CopiesAreOrderedFarthestAlongTheViewFirst)
{
    Range(0, 3, 0, 2, 0, 1);
    const double eye[3] = {100, -50, 3};  // the camera position does not matter, only its direction
    const double dirs[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0.6, -0.8, 0}};
    for (const auto& d : dirs) {
        mCopy->ZSortBegin(eye, d, 0);
        std::vector<float> depth;
        for (int p = 0; p < mCopy->GetNumber(); ++p) {
            std::vector<float> s = mCopy->GetVTranslate(mCopy->GetCopyIndex(p), 0);
            depth.push_back(s[0] * float(d[0]) + s[1] * float(d[1]) + s[2] * float(d[2]));
        }
        EXPECT_TRUE(std::is_sorted(depth.rbegin(), depth.rend())) << "direction " << d[0] << "," << d[1];
        std::vector<int> seen;
        for (int p = 0; p < mCopy->GetNumber(); ++p)
            seen.push_back(mCopy->GetCopyIndex(p));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "every copy once";
        mCopy->ZSortEnd();
    }
    // Along +e0 with copies at 0 and 1: the one at 1 comes first.
    Range(0, 2, 0, 1, 0, 1);
    const double along[3] = {1, 0, 0};
    mCopy->ZSortBegin(eye, along, 0);
    EXPECT_EQ(mCopy->GetCopyIndex(0), 1);
    EXPECT_TRUE(mCopy->IsCopyInstance(0, true));
    EXPECT_FALSE(mCopy->IsCopyInstance(1, true));
    mCopy->ZSortEnd();
}

TEST_F(CopyBox, TheScriptShowsShiftsAndHidesCopiesWithLuaTruth)
{
    Range(0, 4, 0, 1, 0, 1);
    struct Case {
        const char* body;
        std::vector<bool> particles, objects;
        std::vector<float> shiftX;  // first component of each copy's shift
    };
    const Case cases[] = {
        // Odd copies hide their particles but keep their objects; shifts doubled.
        {"return 2*nx, ny, nz, index % 2 == 0, true", {true, false, true, false}, {true, true, true, true},
         {0, 4, 8, 12}},
        // 0 is true in Lua; a time argument is passed.
        {"return nx, 0, 0, 0, t > 1", {true, true, true, true}, {true, true, true, true}, {0, 2, 4, 6}},
        // Three results: the visibilities are nil, so false.
        {"return nx, ny, nz", {false, false, false, false}, {false, false, false, false}, {0, 2, 4, 6}},
        // Non-numeric shifts read as 0.
        {"return 'a', nil, nz, true, false", {true, true, true, true}, {false, false, false, false},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Script(c.body);
        int visible = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(mCopy->GetBValidity(i, 2.0, false, 0), c.particles[i]) << "copy " << i;
            EXPECT_EQ(mCopy->GetBValidity(i, 2.0, false, 1), c.objects[i]) << "copy " << i;
            visible += c.particles[i] ? 1 : 0;
            EXPECT_FLOAT_EQ(mCopy->GetVTranslate(i, 2.0)[0], c.shiftX[i]) << "copy " << i;
        }
        EXPECT_EQ(mCopy->GetNumberValid(2.0), visible);
        mCtrl->CloseLua();
    }
}

TEST_F(CopyBox, ABrokenScriptClosesItsPassIsTriedAgainNextPassAndReportedOnce)
{
    RecordingLog log;
    auto lines = [&log] {
        int n = 0;
        for (const RecordedLogLine& l : log.Boxes())
            n += l.message.Contains("FilterCopy::") || l.message.Contains("Copy Filter") ? 1 : 0;
        return n;
    };
    Range(0, 3, 0, 1, 0, 1);
    // Fails early in the animation only; later it hides copy 1.
    Script("if t < 1 then error('not yet') end return nx, ny, nz, nx ~= 1, true");
    EXPECT_TRUE(mCopy->GetBValidity(1, 0, false, 0)) << "a failed call shows the copy";
    EXPECT_EQ(mCopy->GetLuaState(), nullptr) << "the failure closes the state";
    EXPECT_EQ(mCopy->GetNumberValid(0), 3) << "every copy is shown for the rest of the pass";
    // Without a state the plain cell shift stands.
    EXPECT_FLOAT_EQ(mCopy->GetVTranslate(2, 0)[0], 4.0f);
    EXPECT_EQ(lines(), 1);
    // The next pass opens the same text again: at a later time it runs.
    mCtrl->CloseLua();
    mCtrl->OpenLua();
    ASSERT_NE(mCopy->GetLuaState(), nullptr);
    EXPECT_FALSE(mCopy->GetBValidity(1, 2, false, 0));
    EXPECT_EQ(mCopy->GetNumberValid(2), 2);
    // Failing again on a later pass says nothing more about this text.
    EXPECT_TRUE(mCopy->GetBValidity(1, 0, false, 0));
    EXPECT_EQ(lines(), 1);
    // An edited text that does not compile (no script function) is a new report.
    Script("return nx, ny, nz, true, true end end");
    EXPECT_TRUE(mCopy->GetBValidity(1, 0, false, 0));
    EXPECT_EQ(mCopy->GetNumberValid(0), 3);
    EXPECT_EQ(lines(), 2);
}
