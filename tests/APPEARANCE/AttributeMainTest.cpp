// The appearance data through its real owners: the main object's draw options and the active
// sequence's four attribute sets, saved and read back with the project text, and a drawn
// snapshot classified and coloured with them.
#include "TempDataDir.h"
#include "../PDATA/InterpTestSupport.h"
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Runs each test with a fresh Main_cls inside a temporary working directory. The members are
// destroyed in reverse order, so the main object goes before the message box recorder, and the
// folder goes last.
class AttributeMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
    }
    void TearDown() override
    {
        // Reset here rather than left to the fixture's destructor, so the main object ends while
        // the temporary folder is still the working directory.
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    // Looked up on each call, because a test may replace mMain and a kept pointer would then
    // dangle.
    PDataSequence_cls* Seq() { return mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(); }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
};
}  // namespace

TEST_F(AttributeMain, DrawOptionsAndAttributesRoundTripThroughTheProject)
{
    DrawOption_cls* o = mMain->mpCDrawOption;
    ASSERT_EQ(GLAttribute_cls::mspCDrawOptionLink, o);
    ASSERT_EQ(GCClassProvider.GetPCDrawOption(), o);
    o->mCDownSizing.mValue = 7;
    o->mCClassify.mValue = 2;
    // The text holds a real line break and also a backslash followed by n, so saving must keep the
    // two apart.
    o->mCClassifyExpression.mStr = "if x > 1 then return 3 end\nreturn \"1\\n\"";
    GLAttribute_cls* a3 = Seq()->GetPCGLAttribute(3);
    ASSERT_NE(a3, nullptr);
    a3->mCDrawType.mValue = 4;
    a3->mCAlphaType.mValue = 2;
    a3->mCExpAlpha.mStr = "return alpha * 0.5";
    ColorCurve_cls* c = a3->GetColorCurve(GLAttribute_cls::CURVE_COL);
    c->mCUseColorCurve.mValue = true;
    // Adds a third key to channel 2, beside the two a new curve has; the key count after loading
    // checks for it.
    c->SetKeyDirect(2, 0.4, 0.75);
    c->mCDependType.mValue = 12;
    c->mCDependExpression.mStr = "return value1 * 2";
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.Contains("SEQ0TYPE3DrawType=4")) << text;
    EXPECT_TRUE(text.Contains("ClassifyExpression=")) << text;
    const wxString path = wxString::FromUTF8(mDir.File("appearance.pr3"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));

    // The old object is deleted first. A plain assignment would construct the second Main_cls
    // while the first still existed, and both use the same static links.
    delete mMain.release();
    mMain = std::make_unique<Main_cls>(false);
    // The earlier pointers died with the old object, so both are fetched again. The defaults
    // checked next prove that the later values come from the file.
    o = mMain->mpCDrawOption;
    a3 = Seq()->GetPCGLAttribute(3);
    EXPECT_EQ(a3->GetDrawType(), 0);
    EXPECT_EQ(o->GetClassify(), 1);
    ASSERT_TRUE(mMain->ReadProjectFile(path));
    EXPECT_EQ(o->GetDownSizing(), 7);
    EXPECT_EQ(o->GetClassify(), 2);
    EXPECT_EQ(o->mCClassifyExpression.mStr, "if x > 1 then return 3 end\nreturn \"1\\n\"");
    EXPECT_EQ(a3->GetDrawType(), 4);
    EXPECT_EQ(a3->mCExpAlpha.mStr, "return alpha * 0.5");
    c = a3->GetColorCurve(GLAttribute_cls::CURVE_COL);
    EXPECT_TRUE(c->IsUse());
    EXPECT_EQ(c->GetKeyCount(2), 3);
    EXPECT_EQ(c->mCDependExpression.mStr, "return value1 * 2");
    EXPECT_EQ(mMain->BuildProjectText(true), text);
}

TEST_F(AttributeMain, SnapshotIsClassifiedAndColouredWithTheSequencesAttributes)
{
    DrawOption_cls* o = mMain->mpCDrawOption;
    o->mCClassify.mValue = 2;
    // Results are cut to whole numbers and limited to the last type: even indices give 2.9, so
    // type 2, and odd ones give 7, so type 3. A thousand points therefore split into 500 and 500.
    o->mCClassifyExpression.mStr = "return index % 2 == 0 and 2.9 or 7";
    GLAttribute_cls** attrs = Seq()->GetPPCGLAttribute();
    attrs[2]->GetColorCurve(0)->mCConstantColor.mValues[0] = 1.0f;
    attrs[2]->mCAlphaType.mValue = 2;
    attrs[2]->mCExpAlpha.mStr = "return 2";  // clamps to 1
    attrs[3]->mCAlphaFactor.mValue = 0.25f;
    auto a = MakeSnap(0, 1000, 2, 0.0);
    SnapData_cls s(a->Block, attrs, 0, 1, 0, 0, true);
    EXPECT_EQ(s.typeNum[2], 500);
    EXPECT_EQ(s.typeNum[3], 500);
    s.EnsureWideColor(attrs);  // the exact 16-bit figures
    // A channel value of 1.0 is stored as 4096, so the factor 0.25 on type 3 gives 1024. Point 0
    // has an even index and is type 2; point 1 is type 3.
    EXPECT_EQ(s.color[0][0], 4096);  // type 2's red
    EXPECT_EQ(s.color[0][3], 4096);  // alpha expression 2 -> 1
    EXPECT_EQ(s.color[1][3], 1024);  // type 3: factor 0.25
}
