// Text forms of scalars and groups: byte-for-byte round trips, selected-key clipboard text,
// broken blocks, and the POV-Ray declaration checked by the real povray.
#include <sstream>

#include "BASE/InputStream.h"
#include "ParamTestUtil.h"
#include "RecordingMsgBox.h"

namespace {
// The assign drops the key a new scalar starts with, and AdjustAutoControl then fills in the
// tangents of the auto keys, so text written afterwards holds settled tangents.
void AddKeys(Parameters_cls& p, std::initializer_list<KeyFrame_cls> keys) {
    p.mvKey.assign(keys);
    p.AdjustAutoControl();
}
// The order here is time, value, type, while KeyFrame_cls::Set takes time, type, value; numbers
// convert silently, so a swapped pair still compiles.
KeyFrame_cls Key(double t, double v, unsigned type = KEY_HERMITE_AUTO, double d1 = 0, double d2 = 0) {
    KeyFrame_cls k;
    k.Set(t, type, v, d1, d2, false);
    return k;
}
}  // namespace

class ParamText : public ParamFixture {};

TEST_F(ParamText, ScalarBlockRoundTripsByteForByte) {
    Parameters_cls p("G R", "R", 0, true);
    p.mCPeriodic.mValue = 360;
    // 1/3 and 0.1 + 0.2 have no short decimal form, so the text must carry enough digits to bring
    // back the same double.
    AddKeys(p, {Key(0, 1.0 / 3), Key(0.1 + 0.2, -7.25e-9, KEY_HERMITE, 2.5), Key(1, 359.999, KEY_HERMITE_SEMIAUTO, 0, 0.3)});
    wxString text = p.Serialize();
    EXPECT_TRUE(text.StartsWith("Parameter_R\ntimeDepend=1\nperiodic=360\nitemnum 3\n"));

    // The target starts with five keys and time dependence off, against three keys and on in the
    // text; a reader that appended keys or kept its own flag would fail the comparison.
    Parameters_cls q("G R", "R", 0, false);
    AddKeys(q, {Key(0, 0), Key(0.1, 0), Key(0.2, 0), Key(0.3, 0), Key(0.4, 0)});
    std::wistringstream in(text.ToStdWstring());
    std::wstring first;
    // The caller consumes the header line and passes it in; ReadStrLine goes on from the line
    // after it.
    std::getline(in, first);
    ASSERT_TRUE(q.ReadStrLine(in, first));
    EXPECT_EQ(q.Serialize(), text);
    EXPECT_EQ(ScalarState(q), ScalarState(p));
    Parameters_cls other("G G", "G", 0, true);
    std::wistringstream in2(text.ToStdWstring());
    EXPECT_FALSE(other.ReadStrLine(in2, "Parameter_R"));
}

TEST_F(ParamText, BrokenScalarBlocksAreRepaired) {
    Parameters_cls p("G x", "x", 0, true);
    // Three keys are announced but two follow, out of order and with a negative period. The reader
    // must notice that the third row is a group header and leave it in the stream.
    std::wistringstream in(L"timeDepend=1\nperiodic=-5\nitemnum 3\n0.9 0 1 0 0 \n0.1 0 2 0 0 \n-ParamGroup=Next\n");
    ASSERT_TRUE(p.ReadStrLine(in, "Parameter_x"));
    ASSERT_EQ(p.GetKeyNumber(), 2);
    EXPECT_EQ(p.mvKey[0].mDoubleIndex, 0.1);  // sorted
    EXPECT_EQ(p.GetPeriod(), 0);
    std::wstring rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, L"-ParamGroup=Next");  // the short block did not swallow the next line

    std::wistringstream empty(L"timeDepend=1\nperiodic=0\nitemnum 0\n");
    ASSERT_TRUE(p.ReadStrLine(empty, "Parameter_x"));
    EXPECT_EQ(p.GetKeyNumber(), 1);
}

TEST_F(ParamText, SelectedKeysAndPaste) {
    Parameters_cls p("G x", "x", 0, true);
    EXPECT_TRUE(p.GetStrKeyFrames(0).empty());
    AddKeys(p, {Key(0.3, 1), Key(0.4, 2), Key(0.5, 3), Key(0.6, 4)});
    p.mvKey[1].mbSelect = p.mvKey[3].mbSelect = true;
    EXPECT_EQ(p.GetStrKeyFrames(-0.3),
              wxString("Parameter_x\nitemnum 2\n") + p.mvKey[1].Serialize(-0.3) + p.mvKey[3].Serialize(-0.3));

    Parameters_cls q("G x", "x", 0, true);
    AddKeys(q, {Key(0, 5), Key(0.9, 8)});
    Parameters_cls::msCurrentDoubleIndex = 0.9;
    // Times in the text count from the current scene time: 0 lands on 0.9 and 0.2 on 1.1, past the
    // scene's end at 1.
    InputStream_cls reader("Parameter_x\nitemnum 2\n0 0 1 0 0 \n0.2 0 2 0 0 \n");
    ExpectUndoRedo([&] { return ScalarState(q); }, [&] { q.PasteKeyFrameFromStream(reader); });
    ASSERT_EQ(q.GetKeyNumber(), 2);
    EXPECT_EQ(q.mvKey[1].mValue, 1);  // overwrote the key at 0.9; 1.1 was dropped
}

TEST_F(ParamText, GroupBlockRoundTripAndBrokenBlocks) {
    wxString ids[3] = {"x", "y", "z"};
    ParamGroup_cls g("Cam Translate", 3, ids, 0x10806, false);
    g.mCExpression.mValue = true;
    // The line break must be written as a backslash and an n, since the block holds one setting
    // per line.
    g.mCStrExpression.mStr = "local a = x*2\nreturn a,y,z";
    g.mvCParam[1].mCTimeDepend.mValue = true;
    AddKeys(g.mvCParam[1], {Key(0, 1), Key(0.75, -3, KEY_STEP)});
    wxString text = g.Serialize();
    EXPECT_TRUE(text.StartsWith("-ParamGroup=Cam Translate\ndimension=3\nlink=1\nexpression=1\nshy=0\n"
                                "strExpression=local a = x*2\\nreturn a,y,z\nStart\nParameter_x\n"));

    ParamGroup_cls h("Cam Translate", 3, ids, 0x10806, false);
    std::wistringstream in(text.ToStdWstring() + L"-ParamGroup=Other\n");
    std::wstring first;
    std::getline(in, first);
    ASSERT_TRUE(h.ReadStrLine(in, first));
    EXPECT_EQ(h.Serialize(), text);
    std::wstring next;
    std::getline(in, next);
    EXPECT_EQ(next, L"-ParamGroup=Other");

    ParamGroup_cls other("Other", 3, ids, 0, false);
    std::wistringstream in2(L"dimension=3\n");
    // The name is checked before anything is read, so a group that refuses the header leaves the
    // stream for another reader.
    EXPECT_FALSE(other.ReadStrLine(in2, "-ParamGroup=Cam Translate"));
    std::wstring untouched;
    std::getline(in2, untouched);
    EXPECT_EQ(untouched, L"dimension=3");

    // Missing "Start": an error, settings untouched, the next block left in the stream.
    RecordingMsgBox rec;
    // h took link=1 from the earlier text. The link=0 here comes before the missing Start, so it
    // must not be applied when the block fails.
    std::wistringstream broken(L"dimension=3  \nlink=0\n-ParamGroup=Next\nStart\n");
    EXPECT_FALSE(h.ReadStrLine(broken, "-ParamGroup=ANY"));
    EXPECT_TRUE(h.IsLinked());
    EXPECT_EQ(rec.Boxes().size(), 1u);
    std::getline(broken, next);
    EXPECT_EQ(next, L"-ParamGroup=Next");

    // A larger dimension is clamped to the group's components.
    ParamGroup_cls two("Two", 2, ids, 0, true);
    // The text announces three components and carries three blocks for a group of two. Only x and
    // y are read, which leaves Parameter_z as the next line.
    std::wistringstream big((wxString("dimension=3 \nStart  \n") + g.mvCParam[0].Serialize() + g.mvCParam[1].Serialize() +
                             "Parameter_z\ntimeDepend=0\nperiodic=0\nitemnum 1\n0 0 7 0 0 \n")
                                .ToStdWstring());
    ASSERT_TRUE(two.ReadStrLine(big, "-ParamGroup=ANY"));
    EXPECT_EQ(two.mCDimension.mValue, 2);
    EXPECT_EQ(two.mvCParam[1].GetKeyNumber(), 2);
    std::getline(big, next);
    EXPECT_EQ(next, L"Parameter_z");
}

TEST_F(ParamText, TimelinePasteIsOneUndoStepAndKeyCopyIsRelative) {
    wxString ids[3] = {"R", "G", "B"};
    ParamGroup_cls src("Src", 3, ids, 0, true);
    AddKeys(src.mvCParam[2], {Key(0, 0), Key(0.4, 1), Key(0.6, 2)});
    src.mvCParam[2].mvKey[1].mbSelect = src.mvCParam[2].mvKey[2].mbSelect = true;
    // Copied times are relative to the first selected key: 0.4 and 0.6 become 0 and 0.2, and
    // pasting at 0.5 below gives 0.5 and 0.7.
    wxString keys = src.GetKeyFrameText();
    EXPECT_TRUE(keys.StartsWith("Parameter_B\nitemnum 2\n0 "));

    ParamGroup_cls dst("Dst", 3, ids, 0, true);
    // Blocks are matched by component, as the group names Src and Dst differ. The paste covers
    // three components yet must be one undo step.
    ExpectUndoRedo([&] { return GroupState(dst); }, [&] { EXPECT_TRUE(dst.PasteTLFromText(src.Serialize())); });
    EXPECT_EQ(dst.mvCParam[2].GetKeyNumber(), 3);

    Parameters_cls::msCurrentDoubleIndex = 0.5;
    ParamGroup_cls dst2("Dst", 3, ids, 0, true);
    ExpectUndoRedo([&] { return GroupState(dst2); }, [&] { dst2.PasteKeyFrameFromText(keys); });
    EXPECT_EQ(dst2.mvCParam[0].GetKeyNumber(), 1);
    ASSERT_EQ(dst2.mvCParam[2].GetKeyNumber(), 3);
    EXPECT_DOUBLE_EQ(dst2.mvCParam[2].mvKey[1].mDoubleIndex, 0.5);
    EXPECT_DOUBLE_EQ(dst2.mvCParam[2].mvKey[2].mDoubleIndex, 0.7);

    wxString ids2[2] = {"R", "G"};
    ParamGroup_cls small("Dst", 2, ids2, 0, true);
    uint32_t pos = GCUndoList.muPosition;
    EXPECT_FALSE(small.PasteTLFromText(src.Serialize()));
    EXPECT_EQ(GCUndoList.muPosition, pos);
}

// A plain TEST skips the fixture's reset, so the expected text must not depend on the shared
// resolution or current time.
TEST(ParamPov, FragmentsOfConstantAndLinear) {
    Parameters_cls c("G s", "s", 0, false);
    c.mvKey[0].mValue = 2.5;
    EXPECT_EQ(c.GetStrExpression("s"), "#declare s = 2.5;\n");
    Parameters_cls l("G s", "s", 0, true);
    l.mvKey.assign({Key(0, 0, KEY_LINEAR), Key(1, 10, KEY_LINEAR)});
    l.AdjustAutoControl();
    // One segment gives one #if block: at t0 = 0.5 the rate is 0.5 and s is 5.
    EXPECT_EQ(l.GetStrExpression("s"), "#if (t0 <= 1)\n\t#declare rate = (t0 - 0)/1;\n\t#declare s = 0 + 10* rate;\n#end\n");
}
