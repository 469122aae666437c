// Layout sizes, the loader's settings text and layout files, the layout copy, blocks and
// the memory budget with its release order.
#include "LoaderHarness.h"
#include "RecordingMsgBox.h"
#include "DATAIO/ThreadFileReader.h"
#include "BASE/UseGZ.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

// Checks the loader from the byte sizes of layout items up to the choice of loaded steps to drop
// when memory is short. Settings text enters a loader through ReadStrLine or LoadGrammer and
// leaves through Serialize or SaveGrammer, and refused values show up as boxes caught by
// RecordingMsgBox. The budget tests load steps through LoaderHarness and then ask the sequence or
// its controller to release some. A few tests change static members that outlive them, such as
// msIOThreadCount and mspCDataLoaderLink, and reset them before they end.
TEST(Layout, HeaderAndRecordSizes)
{
    struct {
        std::vector<int> items;
        int f, d, h;
    } heads[] = {{{}, 0, 0, 0}, {{0, 1}, 8, 12, 6}, {{2}, 4, 8, 2}, {{3}, 12, 24, 6}, {{4}, 40, 80, 20}, {{1}, 4, 4, 4},
                 {{23, -1}, 0, 0, 0}};
    // The expected numbers are bytes for bases 0, 1 and 2, whose words are 4, 8 and 2 bytes. Item
    // 0 takes one word and item 1 a fixed 4 bytes, so {0, 1} gives 4 + 4 = 8, 8 + 4 = 12 and 2 + 4
    // = 6. Unknown codes add nothing, and the unknown base 5 gives 0 for a header.
    for (auto& c : heads) {
        EXPECT_EQ(GrammerHeaderByte(c.items, 0), c.f);
        EXPECT_EQ(GrammerHeaderByte(c.items, 1), c.d);
        EXPECT_EQ(GrammerHeaderByte(c.items, 2), c.h);
        EXPECT_EQ(GrammerHeaderByte(c.items, 5), 0);
    }
    // One line per value: 1 for item 2, 3 for item 3, 10 for item 4 and 1 each for items 0 and 1.
    EXPECT_EQ(GrammerHeaderLine({2, 3, 4, 0, 1}), 16);
    struct {
        std::vector<int> items;
        int f, d, h;
    } bodies[] = {{{0, 1, 5, 6, 7, 8}, 40, 72, 24}, {{9}, 3, 3, 3}, {{10}, 4, 4, 4}, {{22}, 8, 8, 8},
                  {{6, 7}, 8, 8, 8}, {{}, 0, 0, 0}, {{23, -4}, 0, 0, 0}, {{0, 9}, 15, 27, 9}};
    // Items 0 and 1 take three words, 5 and 8 one word, while 6 and 7 take 4 bytes in each base.
    // The first list is thus 12 + 12 + 4 + 4 + 4 + 4 = 40 for base 0 and 6 + 6 + 2 + 4 + 4 + 2 =
    // 24 for base 2. Unlike a header, a body with the unknown base 5 is sized as base 0.
    for (auto& c : bodies) {
        EXPECT_EQ(GrammerBodyParticleByte(c.items, 0), c.f);
        EXPECT_EQ(GrammerBodyParticleByte(c.items, 1), c.d);
        EXPECT_EQ(GrammerBodyParticleByte(c.items, 2), c.h);
        EXPECT_EQ(GrammerBodyParticleByte(c.items, 5), c.f);
    }
    GrammerBase_cls g("DataLoad");
    EXPECT_TRUE(g.SetBodyGrammer(std::vector<int>(16, 2)));
    EXPECT_FALSE(g.SetBodyGrammer(std::vector<int>(20, 2)));  // refused, never cut
    EXPECT_EQ(g.GetBodyItems().size(), 16u);
}

// Word bases and item lists are checked when a layout is read, from a project block or a layout
// file: an unknown base or a list of more than 16 codes is refused with a message and the layout
// keeps what it had; unknown item codes are kept (no bytes, no lines).
TEST(Layout, UnknownBasesAndLongListsAreRefusedWhenRead)
{
    RecordingMsgBox boxes;
    struct Case {
        const wchar_t* line;
        bool refused;
    } cases[] = {
        {L"DataLoadGrammerBaseBody=3", true},
        {L"DataLoadGrammerBaseHead=4294967295", true},
        {L"DataLoadGrammerBaseHead=x", true},
        {L"DataLoadGrammerBody=0 1 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 1", true},
        {L"DataLoadGrammerHead=2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 0 1", true},
        {L"DataLoadGrammerBaseBody=2\r", false},
        {L"DataLoadGrammerBody=0 99 5", false},
    };
    // Each line goes into a fresh loader, so a refused one must leave the defaults: base 0, header
    // 0 1 and body 0 1 5 6 7 8. A long list cut to its first 16 codes would show up as a change.
    // The accepted lines cover a trailing carriage return and the unknown code 99.
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.line));
        boxes.Clear();
        DataLoader_cls loader;
        std::wistringstream in(std::wstring(c.line) + L"\n-EndConfItem\n");
        loader.ReadStrLine(in, "-BeginConfItemDataLoader");
        const GrammerBase_cls& g = loader.GetGrammer();
        if (c.refused) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(g.GetBodyBase(), 0u);
            EXPECT_EQ(g.GetHeaderBase(), 0u);
            EXPECT_EQ(g.GetHeadItems(), (std::vector<int>{0, 1}));
            EXPECT_EQ(g.GetBodyItems(), (std::vector<int>{0, 1, 5, 6, 7, 8}));
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
    }
    DataLoader_cls loader;
    std::wistringstream in(L"DataLoadGrammerBody=0 99 5\nDataLoadGrammerBaseBody=2\n-EndConfItem\n");
    loader.ReadStrLine(in, "-BeginConfItemDataLoader");
    EXPECT_EQ(loader.GetGrammer().GetBodyItems(), (std::vector<int>{0, 99, 5}));
    // Base 2 words are 2 bytes: item 0 takes 6, item 5 takes 2 and the kept code 99 takes none.
    EXPECT_EQ(loader.GetGrammer().GetBodyParticleByte(), 6 + 2);
    EXPECT_EQ(loader.GetGrammer().GetBodyBase(), 2u);

    // A layout file with base 3 is refused the same way; text that is not UTF-8 is an error.
    char tmpl[] = "/tmp/p3grmXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        FILE* f = std::fopen((dir + "/bad.grm").c_str(), "wb");
        std::fputs("-BeginConfItemDataLoader\nDataLoadGrammerBaseBody=3\n-EndConfItem\n", f);
        std::fclose(f);
        f = std::fopen((dir + "/latin1.grm").c_str(), "wb");
        // In UTF-8 the byte 0xE9 opens a three-byte sequence, which the line feed after it cannot
        // continue, so the text cannot be decoded.
        std::fputs("-BeginConfItemDataLoader\nLoaderLastOpenedFile=caf\xe9\n-EndConfItem\n", f);
        std::fclose(f);
    }
    boxes.Clear();
    DataLoader_cls fromFile;
    fromFile.LoadGrammer(wxString(dir + "/bad.grm"));
    EXPECT_EQ(fromFile.GetGrammer().GetBodyBase(), 0u);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_FALSE(fromFile.LoadGrammer(wxString(dir + "/latin1.grm")));
    std::remove((dir + "/bad.grm").c_str());
    std::remove((dir + "/latin1.grm").c_str());
    std::remove(dir.c_str());
}

TEST(Layout, DefaultLoaderBlockAndBlockOrder)
{
    DataLoader_cls loader;
    wxString text;
    loader.Serialize(text);
    EXPECT_TRUE(text.StartsWith("-BeginConfItemDataLoader\nDataLoadDataType=0\nDataLoadGrammerHead=0 1\n"
                                "DataLoadGrammerBody=0 1 5 6 7 8\nDataLoadGrammerBaseHead=0\n"));
    EXPECT_TRUE(text.Contains("LoaderTranslate=0.000000 0.000000 0.000000\nLoaderScale=1.000000 1.000000 "
                              "1.000000 1.000000\nLoaderScaleValue1=1.000000\n"));
    EXPECT_TRUE(text.Contains("LoaderBitReductionVXVYVZ=0\n-EndConfItem\n-BeginConfItemGrammerPDC\n"));
    const size_t a = text.find("GrammerHDF5"), b = text.find("-BeginConfItemReadPDC"),
                 c = text.find("-BeginConfItemReadHDF5");
    EXPECT_TRUE(a < b && b < c);
}

TEST(Layout, GrammerFileRoundTripKeepsEveryValue)
{
    char tmpl[] = "/tmp/p3grmXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const wxString path = dir + "/a.grm";
    DataLoader_cls a;
    a.GetGrammer().SetBodyGrammer({16, 17, 9});
    a.mLastOpenedFile = "/data/x%d.dat";
    // Settings are stored one per line, so the line feed inside the script has to survive a format
    // that splits on line feeds.
    a.mPostProcessString = "local a = 1\nreturn";
    a.mScale = {2, 1, 1, 0.5f};
    ASSERT_TRUE(a.SaveGrammer(path));
    DataLoader_cls b;
    b.mPostProcessString = "other";
    ASSERT_TRUE(b.LoadGrammer(path));
    EXPECT_EQ(b.GetGrammer().GetBodyItems(), (std::vector<int>{16, 17, 9}));
    EXPECT_EQ(b.mLastOpenedFile, "/data/x%d.dat");
    EXPECT_EQ(b.mPostProcessString, "local a = 1\nreturn");
    EXPECT_EQ(b.mScale[3], 0.5f);
    EXPECT_FALSE(b.LoadGrammer(dir + "/missing.grm"));
    std::remove(path.ToStdString().c_str());
    std::remove(dir.c_str());
}

// A layout whose numbers are infinite, not numbers or beyond a float is refused line by line with
// a message naming the key; the loader keeps its values and a saved layout reads back the same.
TEST(Layout, NonFiniteNumbersAreRefusedAndTheOldValuesStay)
{
    char tmpl[] = "/tmp/p3grmXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const wxString path = dir + "/bad.grm", again = dir + "/again.grm";
    struct Case {
        const char* line;
        const char* key;
    } const cases[] = {
        {"LoaderTranslate=0 1e39 0", "LoaderTranslate"},
        {"LoaderTranslate=1e400 0 0", "LoaderTranslate"},
        {"LoaderScale=1 1 -1e39 1", "LoaderScale"},
        {"LoaderJitter=inf", "LoaderJitter"},
        {"LoaderJitter=nan", "LoaderJitter"},
        {"LoaderScaleValue1=-1e300", "LoaderScaleValue1"},
    };
    // 1e39 is past the largest float, about 3.4e38, and 1e400 is past the largest double too,
    // while -1e300 fits a double and is lost only on the way to a float.
    for (const Case& c : cases) {
        // A layout with the loader's own values but for the one bad line.
        DataLoader_cls source;
        source.mTranslate = {1, 2, 3};
        source.mScale = {2, 2, 2, 2};
        source.mJitter = 0.25f;
        source.mScaleValue1 = 4;
        wxString text;
        source.Serialize(text);
        // Puts the bad line in place of the good one and hands the old value to an unknown key:
        // LoaderJitter=0.250000 becomes LoaderJitter=inf followed by IGNORED=0.250000. The equals
        // sign keeps LoaderScale from also matching LoaderScaleValue1.
        text.Replace(wxString(c.line).BeforeFirst('=') + "=", wxString(c.line) + "\nIGNORED=");
        ASSERT_TRUE(UseGZ_cls::SaveTextToFile(path, text));

        RecordingMsgBox boxes;
        DataLoader_cls loader;
        loader.mTranslate = {1, 2, 3};
        loader.mScale = {2, 2, 2, 2};
        loader.mJitter = 0.25f;
        loader.mScaleValue1 = 4;
        ASSERT_TRUE(loader.LoadGrammer(path));
        // The whole line is refused, not the bad number alone: for 0 1e39 0 the valid zeros are
        // not taken either.
        EXPECT_EQ(loader.mTranslate, (std::vector<float>{1, 2, 3})) << c.line;
        EXPECT_EQ(loader.mScale, (std::vector<float>{2, 2, 2, 2})) << c.line;
        EXPECT_EQ(loader.mJitter, 0.25f) << c.line;
        EXPECT_EQ(loader.mScaleValue1, 4.0f) << c.line;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.line;
        EXPECT_TRUE(boxes.Boxes()[0].message.Contains(wxString("\"") + c.key + "\"")) << boxes.Boxes()[0].message;

        ASSERT_TRUE(loader.SaveGrammer(again));
        DataLoader_cls back;
        ASSERT_TRUE(back.LoadGrammer(again));
        EXPECT_EQ(back.mTranslate, loader.mTranslate) << c.line;
        EXPECT_EQ(back.mScale, loader.mScale) << c.line;
        EXPECT_EQ(back.mJitter, loader.mJitter) << c.line;
        // Still the one box from the first load, so the saved layout was read back without a
        // message.
        EXPECT_EQ(boxes.Boxes().size(), 1u) << c.line;
    }
    std::remove(path.ToStdString().c_str());
    std::remove(again.ToStdString().c_str());
    std::remove(dir.c_str());
}

TEST(Layout, SettingsLinesBelongToTheKeyTheyBeginWith)
{
    DataLoader_cls loader;
    // A key counts only as a whole name at the start of its line: LoaderBitReductionXYZ must not
    // set LoaderBitReduction to 3, and XLoaderJitter must not touch LoaderJitter. The carriage
    // return before the line feed does no harm.
    std::wistringstream in(L"LoaderBitReduction=1\nXLoaderJitter=5\nLoaderBitReductionXYZ=3\r\n-EndConfItem\n");
    loader.ReadStrLine(in, "-BeginConfItemDataLoader");
    EXPECT_EQ(loader.mBitReduction, 1u);
    EXPECT_EQ(loader.mBitReductionXYZ, 3);
    EXPECT_EQ(loader.mJitter, 0.0f);
    std::wistringstream in2(L"LoaderJitter=0,5\n");
    loader.ReadStrLine(in2, "-BeginConfItemDataLoader ");  // trailing blank: no block
    EXPECT_EQ(loader.mJitter, 0.0f);
    // The same text under the exact tag is taken, so the blank alone kept it out above. Without an
    // end line the block runs to the end of the stream.
    std::wistringstream in3(L"LoaderJitter=0,5\n");
    loader.ReadStrLine(in3, "-BeginConfItemDataLoader");
    EXPECT_EQ(loader.mJitter, 0.5f);  // decimal comma of older files
}

TEST(Layout, InfoCopyIsNotChangedByLaterEdits)
{
    DataLoader_cls loader;
    loader.GetGrammer().SetBodyGrammer({0, 5});
    loader.SetLoadInfo();
    // From here the live layout is 12 bytes without a radius; the copy taken by SetLoadInfo still
    // has item 5 and 12 + 4 = 16 bytes.
    loader.GetGrammer().SetBodyGrammer({0});
    EXPECT_TRUE(loader.DoesUseRadius());
    EXPECT_EQ(loader.GetInfo().GetBodyParticleByte(), 16);
}

TEST(Slots, UsableSlotCountFollowsThePreference)
{
    // With no usable slot there is none to take a read, yet none is busy either, so one query is
    // false while the other is true.
    ThreadFileReader_cls::msIOThreadCount = 0;
    EXPECT_FALSE(ThreadFileReader_cls::IsReadThreadIdleAny());
    EXPECT_TRUE(ThreadFileReader_cls::IsReadThreadIdleAll());
    EXPECT_EQ(ThreadFileReader_cls::GetIdleThreadIndex(), -1);
    ThreadFileReader_cls::msIOThreadCount = 6;
    EXPECT_EQ(ThreadFileReader_cls::GetIdleThreadIndex(), 0);
    ThreadFileReader_cls::msIOThreadCount = 1;
}

TEST(Block, ResizeKeepsValuesAndFillsNewParticles)
{
    PDataSnap_cls snap(nullptr, 0);
    PDataBlock_cls& b = *snap.Block;
    b.ReAllocate(3);
    for (int i = 0; i < 3; ++i) {
        b.ID[i] = 100 + i;
        b.ColorRGBA[i][0] = 7;
    }
    b.UseRadius = true;
    // Growing from 3 to 5 keeps entries 0 to 2. New entries get defaults: their own index as ID,
    // colour 255 and radius 1.
    b.ReAllocate(5);
    EXPECT_EQ(b.ID[2], 102);
    EXPECT_EQ(b.ID[4], 4);
    EXPECT_EQ(b.ColorRGBA[2][0], 7);
    EXPECT_EQ(b.ColorRGBA[4][0], 255);
    EXPECT_EQ(b.Radius[4], 1.0f);
    b.ReAllocate(-3);
    EXPECT_EQ(b.ParticleNumber, 0);
    b.Allocate(0);
    EXPECT_FALSE(b.Allocated);
    EXPECT_EQ(b.GetUsedMemoryKB(), 0);
}

TEST(Block, BitReductionClearsLowMantissaBits)
{
    DataLoader_cls loader;
    // The block takes its bit settings through this static pointer. It is cleared at the end
    // because the loader is a local object and the pointer would dangle.
    PDataBlock_cls::mspCDataLoaderLink = &loader;
    loader.mBitReduction = 1;
    loader.mBitReductionXYZ = 4;
    PDataSnap_cls snap(nullptr, 0);
    PDataBlock_cls& b = *snap.Block;
    b.Allocate(1);
    uint32_t bits = 0x3F80000Fu;  // 1.0 with the four lowest mantissa bits set
    std::memcpy(&b.Pos[0][0], &bits, 4);
    b.Pos[0][1] = 1.0f;
    b.ModifyBit();
    // 0x3F80000F with its four lowest bits cleared is 0x3F800000, exactly 1.0.
    EXPECT_EQ(b.Pos[0][0], 1.0f);
    EXPECT_EQ(b.Pos[0][1], 1.0f);
    PDataBlock_cls::mspCDataLoaderLink = nullptr;
}

TEST(MemoryBudget, BudgetFromFreeMemory)
{
    EXPECT_EQ(PDataSeqCtrl_cls::ComputeMemoryLimitMB(40000), 16384);
    EXPECT_EQ(PDataSeqCtrl_cls::ComputeMemoryLimitMB(20000), 8192);
    EXPECT_EQ(PDataSeqCtrl_cls::ComputeMemoryLimitMB(10000), 4096);
    EXPECT_EQ(PDataSeqCtrl_cls::ComputeMemoryLimitMB(5000), 3000);
    EXPECT_EQ(PDataSeqCtrl_cls::ComputeMemoryLimitMB(-1), 4096);  // unknown: not 0
}

namespace {
// Loads EmptyFile steps whose post-process makes blocks of about 1 MB each (30000 particles
// of positions, velocities, radius, value1, type and colour: 37 bytes each).
struct BudgetHarness : LoaderHarness {
    BudgetHarness()
    {
        // Has to be set before a step loads, because a reader copies these settings when it
        // starts. 30000 particles at 37 bytes are 1110000 bytes, a little over 1 MB.
        loader.mPostProcessMode = 1;
        loader.mPostProcessString = "C.SetParticleNumber(30000)";
        Open("EmptyFile", true, 40);
    }
    void Load(std::initializer_list<int> steps)
    {
        for (int i : steps)
            ASSERT_TRUE(LoadStep(i)->IsItLoaded());
    }
    bool Loaded(int i) { return ctrl.GetPCActiveFileSequence()->IsTheIndexLoaded(i); }
};
}  // namespace

TEST(MemoryBudget, OutOfStepRelease)
{
    BudgetHarness h;
    h.Load({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    h.ctrl.GetPCActiveFileSequence()->ReleaseMemoryOutofStep(5);
    // With a stride of 5, each multiple of 5 stays together with the step right after it; the
    // other seven steps go.
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(h.Loaded(i), i == 0 || i == 1 || i == 5 || i == 6 || i == 10 || i == 11) << i;
}

TEST(MemoryBudget, ReleaseOrderUnderAFixedBudget)
{
    BudgetHarness h;
    h.Load({2, 10, 11, 30});
    h.ctrl.MemoryLimitMB = 3;  // each step holds about 1 MB
    // Four steps hold a little over 4 MB against a limit of 3. Step 30, 20 steps ahead, goes
    // before step 2, 8 steps behind.
    h.ctrl.CleanUpMemory(10, 1);
    EXPECT_FALSE(h.Loaded(30));  // far ahead goes first
    EXPECT_TRUE(h.Loaded(2));
    h.ctrl.MemoryLimitMB = 2;
    h.ctrl.CleanUpMemory(10, 1);
    EXPECT_FALSE(h.Loaded(2));  // then the one behind
    EXPECT_TRUE(h.Loaded(10));
    EXPECT_TRUE(h.Loaded(11));
    h.ctrl.MemoryLimitMB = 0;
    // A limit of 0 cannot be met while steps 10 and 11 are kept, so the call has to return with
    // the budget still exceeded.
    h.ctrl.CleanUpMemory(10, 1);
    EXPECT_TRUE(h.Loaded(10));  // the current step and the ones just ahead stay
    EXPECT_TRUE(h.Loaded(11));
}

TEST(MemoryBudget, MarkedStepBehindGoesBeforeAnUnmarkedNearerOne)
{
    BudgetHarness h;
    h.Load({2, 8, 10});
    PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
    seq->SetSnipping(2);
    // Both candidates lie behind step 10, and the mark does not save step 2: it is the farther one
    // and goes, while 8 stays.
    EXPECT_TRUE(seq->ReleaseMemoryAStep(10, 1));
    EXPECT_FALSE(h.Loaded(2));
    EXPECT_TRUE(h.Loaded(8));
}

// Marks cleared (as the time line does before it marks again at each paint) steer nothing. With
// steps 2, 10 and 20 loaded at step 10, a mark on 2 keeps it and lets 20 go; cleared, 2 goes.
TEST(MemoryBudget, ClearedMarksSteerNoRelease)
{
    // Each call builds its own harness, so neither marks nor releases carry over from one case to
    // the next.
    auto released = [](const std::vector<int>& marks, bool clear, const std::vector<int>& again) {
        BudgetHarness h;
        h.Load({2, 10, 20});
        PDataSequence_cls* seq = h.ctrl.GetPCActiveFileSequence();
        for (int m : marks)
            seq->SetSnipping(m);
        if (clear)
            seq->ClearSnipping();
        for (int m : again)
            seq->SetSnipping(m);
        EXPECT_TRUE(seq->ReleaseMemoryAStep(10, 1));
        return !h.Loaded(2) ? 2 : !h.Loaded(20) ? 20 : -1;  // the step let go
    };
    // The baseline: unmarked, step 2 goes although 20 is farther from step 10, so a mark left in
    // force would show as 20.
    EXPECT_EQ(released({}, false, {}), 2);
    EXPECT_EQ(released({2}, false, {}), 20);
    EXPECT_EQ(released({2}, true, {}), 2);
    EXPECT_EQ(released({2, 2}, true, {}), 2);
    EXPECT_EQ(released({20, 2}, true, {}), 2);
    // Marked again after a clear, the step is kept again.
    EXPECT_EQ(released({2}, true, {2}), 20);
}
