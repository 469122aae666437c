// The Lua components through the main object: the number tables and the snapshot modifier read
// from a project and handed out by the registry, a naming script that reads a table, and a
// loader script that generates a series without data files which a drawn snapshot is built from,
// an endless loader script stopped at its time limit, and every script route bounded.
#include "SnapshotWait.h"
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaMiniCalc.h"
#include "LUA/LuaTable.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "PDATA/SnapDataModifier.h"
#include "PARAM/ParamGroup.h"
#include "RecordingLog.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include "CpuClock.h"
#include <thread>
#include <unistd.h>

namespace {
class MainLua : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
        g.SetDataType(1);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0});
        mMain->mpCDataLoader->mReadAsSequence = 1;
        mMain->mpCDataLoader->mSequenceMax = -1;
        mMain->mpCDataLoader->SetLoadInfo();
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }
    bool LoadAndWait(int index) { return LoadSnapshotAndWait(*mMain, index); }
    // What the particle drawer does with a loaded step: build the drawn snapshot.
    std::unique_ptr<SnapData_cls> BuildSnapshot(int index)
    {
        PDataBlock_cls* block = Seq()->GetSnap(index)->Block;
        return std::make_unique<SnapData_cls>(block, mAttrs, 0.0, 1, 0.0, index, true);
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
    GLAttribute_cls mA0{nullptr, 0}, mA1{nullptr, 1}, mA2{nullptr, 2}, mA3{nullptr, 3};
    GLAttribute_cls* mAttrs[4] = {&mA0, &mA1, &mA2, &mA3};
};
}  // namespace

TEST_F(MainLua, ProjectBlocksReachTheRegistryComponents)
{
    ASSERT_NE(GCClassProvider.GetPCLuaTable(), nullptr);
    ASSERT_NE(GCClassProvider.GetPCSnapDataModifier(), nullptr);
    EXPECT_EQ(GCClassProvider.GetPCSnapDataModifier(), SnapDataModifier_cls::mspCInstance.load());
    EXPECT_EQ(GCClassProvider.GetPCLuaTable(), LuaTable_cls::mspCThis.load());
    EXPECT_FALSE(GCClassProvider.GetPCSnapDataModifier()->DoesUseModifier());  // defaults

    mDir.Write("t.txt", "0 4\n1 8\n");
    const std::string table = mDir.File("t.txt");
    mMain->ReadProjectText(wxString::FromUTF8("-BeginConfItemLuaTables\nLuaTable3=" + table +
                                              "\n-EndConfItem\n-BeginConfItemSnapModifier\nSnapModifierUse=1\n"
                                              "SnapModifierExpression=C.SetDataRadius(3)\\nreturn\n-EndConfItem\n"));
    // Reading the project applies the table names at once.
    EXPECT_EQ(GCClassProvider.GetPCLuaTable()->GetTable(3), (std::vector<float>{4, 8}));
    EXPECT_TRUE(GCClassProvider.GetPCSnapDataModifier()->DoesUseModifier());
    EXPECT_EQ(GCClassProvider.GetPCSnapDataModifier()->GetExpression(), "C.SetDataRadius(3)\nreturn");

    const wxString text = mMain->BuildProjectText(true);
    EXPECT_NE(text.Find("-BeginConfItemLuaTables\n"), wxNOT_FOUND);
    EXPECT_NE(text.Find(wxString::FromUTF8("LuaTable3=" + table + "\n")), wxNOT_FOUND);
    EXPECT_NE(text.Find("SnapModifierExpression=C.SetDataRadius(3)\\nreturn\n"), wxNOT_FOUND);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(MainLua, NamingScriptReadsAUserTable)
{
    // Files numbered 10 and 30; the table maps the sequence index to those numbers.
    mDir.Write("s0010.txt", "1.0\n1\n1 0 0\n");
    mDir.Write("s0030.txt", "2.0\n2\n1 0 0\n2 0 0\n");
    mDir.Write("numbers.txt", "10\n30\n");
    mMain->ReadProjectText(wxString::FromUTF8("-BeginConfItemLuaTables\nLuaTable1=" + mDir.File("numbers.txt") +
                                              "\n-EndConfItem\n"));
    mMain->mpCDataLoader->mSequenceType = 1;
    mMain->mpCDataLoader->mSequenceScript = "return C.GetTableValue(index, 1)";
    mMain->mpCDataLoader->mSequenceMax = 2;
    ASSERT_TRUE(mMain->OpenDataFileCommand(wxString::FromUTF8(mDir.File("s0010.txt"))));
    ASSERT_TRUE(LoadAndWait(1));
    EXPECT_EQ(Seq()->GetParticleNumber(1), 2);
    EXPECT_DOUBLE_EQ(Seq()->GetTime(1), 2.0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(MainLua, GeneratorScriptMakesASeriesThatDrawsWithoutFiles)
{
    DataLoader_cls* loader = mMain->mpCDataLoader;
    loader->mPostProcessMode = 1;
    loader->mPostProcessString = "C.CallUserDefinedFunction(1, 2000, 3)\nC.SetTime(frame * 0.5)";
    ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
    ASSERT_GE(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 3);
    ASSERT_TRUE(LoadAndWait(2));
    PDataBlock_cls* block = Seq()->GetSnap(2)->Block;
    ASSERT_EQ(block->ParticleNumber, 2000);
    EXPECT_DOUBLE_EQ(Seq()->GetTime(2), 1.0);
    for (int i = 0; i < 2000; ++i)
        ASSERT_LE(std::sqrt(block->Pos[i][0] * block->Pos[i][0] + block->Pos[i][1] * block->Pos[i][1] +
                            block->Pos[i][2] * block->Pos[i][2]),
                  3.0f + 1e-5f);
    const std::vector<float> first(&block->Pos[0][0], &block->Pos[0][0] + 6000);

    // The drawn snapshot of that step, with the project's modifier applied by the build.
    mMain->ReadProjectText("-BeginConfItemSnapModifier\nSnapModifierUse=1\n"
                           "SnapModifierExpression=C.SetDataColorRGBA(0, 1, 0, 1)\n-EndConfItem\n");
    std::unique_ptr<SnapData_cls> drawn = BuildSnapshot(2);
    ASSERT_EQ(drawn->particleNum, 2000);
    EXPECT_EQ(std::memcmp(drawn->position, first.data(), first.size() * sizeof(float)), 0);
    EXPECT_EQ(drawn->color[1999][0], 0);
    EXPECT_EQ(drawn->color[1999][1], 4096);
    drawn.reset();

    // The same script on the same step gives the same bytes after a close and reopen.
    mMain->CloseDataCommand();
    ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
    ASSERT_TRUE(LoadAndWait(2));
    block = Seq()->GetSnap(2)->Block;
    ASSERT_EQ(block->ParticleNumber, 2000);
    EXPECT_EQ(std::memcmp(block->Pos, first.data(), first.size() * sizeof(float)), 0);
    // Another step is another cloud.
    ASSERT_TRUE(LoadAndWait(1));
    EXPECT_NE(std::memcmp(Seq()->GetSnap(1)->Block->Pos, first.data(), first.size() * sizeof(float)), 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A project's post-process script that never ends is stopped at its time limit with the error
// message naming the script; the steps stay usable and the next frame's snapshot is built.
TEST_F(MainLua, EndlessPostProcessScriptEndsWithItsMessageAndTheNextFrameDraws)
{
    RecordingLog log;
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.05);  // the post-process gets twelve times this
    mMain->ReadProjectText("-BeginConfItemSnapModifier\nSnapModifierUse=1\n"
                           "SnapModifierExpression=C.SetDataPosition(4, 0, 0)\n-EndConfItem\n");
    DataLoader_cls* loader = mMain->mpCDataLoader;
    loader->mPostProcessMode = 1;
    loader->mPostProcessString = "while true do end";
    ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
    const double start = testcpu::ProcessSeconds();
    ASSERT_TRUE(LoadAndWait(0));
    const double seconds = testcpu::SecondsSince(start);
    EXPECT_LT(seconds, 0.6 + 2.0);  // the budget plus a margin, in CPU time (the same on a loaded machine)
    std::vector<RecordedLogLine> lines = log.Boxes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].message.Contains("ran longer than")) << lines[0].message;
    EXPECT_TRUE(lines[0].message.EndsWith("Data Script")) << lines[0].message;

    // The next frame: its step loads (the failed script is not run again) and its drawn
    // snapshot is built, with the project's modifier.
    ASSERT_TRUE(LoadAndWait(1));
    std::unique_ptr<SnapData_cls> drawn = BuildSnapshot(1);
    ASSERT_EQ(drawn->particleNum, 1);
    EXPECT_EQ(drawn->position[0][0], 4.0f);
    EXPECT_EQ(log.Boxes().size(), 1u);
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), "EmptyFile");
    LuaBase_cls::SetDefaultTimeLimit(saved);
}

// Every route by which the program runs a user script ends within its time limit, whatever the
// script calls: a finalizer that never returns (refused) and a pattern that backtracks for ever
// (its step budget). Each route runs through its real owner.
TEST_F(MainLua, EveryScriptRouteEndsWithinItsLimit)
{
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(0.1);  // post-processes get twelve times this
    const std::string pattern = "string.rep('a', 30):find(string.rep('a*', 30) .. 'b')";
    const std::string finalizer = "setmetatable({}, {__gc = function() while true do end end})";
    struct Route {
        const char* name;
        std::function<void(const std::string& statement, const std::string& expression)> run;
    };
    const Route routes[] = {
        {"calculator", [&](const std::string&, const std::string& e) { LuaMiniCalc_cls().GetValue(wxString::FromUTF8(e)); }},
        {"group expression",
         [&](const std::string& s, const std::string&) {
             const wxString ids[1] = {"x"};
             ParamGroup_cls g("Obj Scale", 1, ids, 0x106, false);
             double key[1] = {3};
             g.SetKeyFrame(key, false, 0.0, -1);
             g.mCExpression.mValue = true;
             g.mCStrExpression.mStr = wxString::FromUTF8(s);
             g.GetExpressionValue(0.0, -1, 0, false);
         }},
        {"post-process",
         [&](const std::string& s, const std::string&) {
             mMain->mpCDataLoader->mPostProcessMode = 1;
             mMain->mpCDataLoader->mPostProcessString = wxString::FromUTF8("C.CallUserDefinedFunction(1, 20, 3)\n" + s);
             ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
             ASSERT_TRUE(LoadAndWait(0));
             mMain->mpCDataLoader->mPostProcessMode = 0;
         }},
        {"modifier",
         [&](const std::string& s, const std::string&) {
             mMain->mpCDataLoader->mPostProcessMode = 1;
             mMain->mpCDataLoader->mPostProcessString = "C.CallUserDefinedFunction(1, 20, 3)";
             ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
             ASSERT_TRUE(LoadAndWait(0));
             mMain->ReadProjectText(wxString::FromUTF8("-BeginConfItemSnapModifier\nSnapModifierUse=1\n"
                                                       "SnapModifierExpression=" + s + "\n-EndConfItem\n"));
             BuildSnapshot(0);
             mMain->ReadProjectText("-BeginConfItemSnapModifier\nSnapModifierUse=0\n-EndConfItem\n");
         }},
        {"colour",
         [&](const std::string& s, const std::string&) {
             mMain->mpCDataLoader->mPostProcessMode = 1;
             mMain->mpCDataLoader->mPostProcessString = "C.CallUserDefinedFunction(1, 20, 3)";
             ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
             ASSERT_TRUE(LoadAndWait(0));
             ColorCurve_cls* c = mA0.GetColorCurve(0);
             c->mCUseColorCurve.mValue = true;
             c->mCDependType.mValue = 12;
             c->mCDependExpression.mStr = wxString::FromUTF8(s + " return 1");
             BuildSnapshot(0);
             c->mCUseColorCurve.mValue = false;
         }},
        {"classification",
         [&](const std::string& s, const std::string&) {
             mMain->mpCDataLoader->mPostProcessMode = 1;
             mMain->mpCDataLoader->mPostProcessString = "C.CallUserDefinedFunction(1, 20, 3)";
             ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
             ASSERT_TRUE(LoadAndWait(0));
             mMain->mpCDrawOption->mCClassify.mValue = 2;
             mMain->mpCDrawOption->mCClassifyExpression.mStr = wxString::FromUTF8(s + " return 1");
             BuildSnapshot(0);
             mMain->mpCDrawOption->mCClassify.mValue = 0;
         }},
        {"naming",
         [&](const std::string& s, const std::string&) {
             mDir.Write("n0000.txt", "1.0\n1\n1 0 0\n");
             mMain->mpCDataLoader->mSequenceType = 1;
             mMain->mpCDataLoader->mSequenceScript = wxString::FromUTF8(s + " return index");
             mMain->OpenDataFileCommand(wxString::FromUTF8(mDir.File("n0000.txt")));
             mMain->mpCDataLoader->mSequenceType = 0;
         }},
    };
    for (const Route& r : routes) {
        for (const auto& [statement, expression] :
             {std::pair<std::string, std::string>{"local found = " + pattern, "(" + pattern + " or 1)"},
              std::pair<std::string, std::string>{finalizer, "(" + finalizer + " and 1)"}}) {
            RecordingLog log;
            const double start = testcpu::ProcessSeconds();
            r.run(statement, expression);
            mMain->CloseDataCommand();  // closing the states must not run a finalizer either
            const double seconds = testcpu::SecondsSince(start);
            EXPECT_LT(seconds, 1.2 + 3.0) << r.name << ": " << statement;
            bool reported = false;
            for (const RecordedLogLine& line : log.Boxes())
                reported = reported || line.message.Contains("ran longer than") ||
                           line.message.Contains("__gc finalizers are not allowed");
            EXPECT_TRUE(reported) << r.name << ": " << statement;
        }
    }
    LuaBase_cls::SetDefaultTimeLimit(saved);
}

// Quitting does not wait for a reader stuck in a post-process with a long limit: the main
// object's wait before quitting ends every script at once, and scripts run again afterwards.
TEST_F(MainLua, QuitEndsAPostProcessStuckInAScript)
{
    RecordingLog log;
    const double saved = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(600);  // twelve times this for the post-process
    DataLoader_cls* loader = mMain->mpCDataLoader;
    loader->mPostProcessMode = 1;
    loader->mPostProcessString = "while true do end";
    ASSERT_TRUE(mMain->OpenDataFileCommand("EmptyFile"));
    Seq()->PrepareIndex(0, 0.0, false, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reader is in the script
    EXPECT_FALSE(mMain->IsTheIndexLoaded(0));
    const auto start = std::chrono::steady_clock::now();
    mMain->WaitAllThreadFinish();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    bool quitting = false;
    for (const RecordedLogLine& line : log.Boxes())
        quitting = quitting || line.message.Contains("quitting");
    EXPECT_TRUE(quitting);
    LuaBase_cls::SetDefaultTimeLimit(saved);
    EXPECT_DOUBLE_EQ(LuaMiniCalc_cls().GetValueDouble("1+2"), 3.0);
}
