// Text and Grid filters without a display: the text source format, the grid's ranges and
// divisions, the grid's POV-Ray tubes and rings, and the grid's POV-Ray union.
#include "FILTER/FilterTypes.h"
#include "APPEARANCE/ColorCurve.h"
#include "POVRAY/PovObjectGrid.h"
#include <gtest/gtest.h>
#include <wx/tokenzr.h>

namespace {
struct Piece {
    const char* text;
    float offset[3];
    float scale[3];
};

std::vector<TextItem> Parse(const wxString& source)
{
    FilterText_cls filter(nullptr, nullptr);
    filter.ReadString(source);
    return filter.mvCItems;
}

int CountOf(const wxString& text, const wxString& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != wxString::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}  // namespace

// The text source format: pieces end at a line with an offset field; the character before a bar
// is dropped; comments and empty lines; numbers separated by blanks or commas.
TEST(TextSource, PiecesOffsetsAndScales)
{
    struct Case {
        const char* source;
        std::vector<Piece> pieces;
    } cases[] = {
        {"Hello", {{"Hello", {0, 0, 0}, {1, 1, 1}}}},
        {"A\nB | 0,1,0", {{"A\nB", {0, 1, 0}, {1, 1, 1}}}},
        {"A | 1 2 3 | 2,2,2", {{"A", {1, 2, 3}, {2, 2, 2}}}},
        {"A | 1,2", {{"A", {1, 2, 0}, {1, 1, 1}}}},
        {"Ab|1,2,3", {{"A", {1, 2, 3}, {1, 1, 1}}}},
        {"A|1,2,3", {{"", {1, 2, 3}, {1, 1, 1}}}},
        {"// only a note\nA // note", {{"A ", {0, 0, 0}, {1, 1, 1}}}},
        {"A\n\nB", {{"A\n\nB", {0, 0, 0}, {1, 1, 1}}}},
        {"A |\nB | 0.5,0,0", {{"A\nB", {0.5f, 0, 0}, {1, 1, 1}}}},
        {"", {}},
        {"\n\nX | 1,0,0\r\nY | 0,2,0\n", {{"X", {1, 0, 0}, {1, 1, 1}}, {"Y", {0, 2, 0}, {1, 1, 1}}}},
        {"Hello \"x\" \\ | 0,0,0", {{"Hello \"x\" \\", {0, 0, 0}, {1, 1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<TextItem> items = Parse(wxString::FromUTF8(c.source));
        ASSERT_EQ(items.size(), c.pieces.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].text, wxString::FromUTF8(c.pieces[i].text));
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(items[i].offset[k], c.pieces[i].offset[k]);
                EXPECT_FLOAT_EQ(items[i].scale[k], c.pieces[i].scale[k]);
            }
        }
    }
}

// The default text and font: a font the program ships in Resource/FontList.txt.
TEST(TextSource, DefaultsAreOnePieceInAShippedFont)
{
    FilterTextData_cls d;
    EXPECT_EQ(d.mCTextText.mStr, "Text");
    EXPECT_TRUE(d.mCTextFontDesc.mStr.StartsWith("DejaVu Sans"));
    ASSERT_EQ(d.mvpCColorCurve.size(), 3u);
    EXPECT_EQ(Parse(d.mCTextText.mStr).size(), 1u);
}

// Grid text blocks, the min/max/number range, and the divisions with their cap.
TEST(GridRanges, TextMinMaxAndDivisions)
{
    std::vector<LoopItem> loop;
    FilterGrid_cls::ParseGridText("0-1, 2-0.5-4", loop);
    ASSERT_EQ(loop.size(), 2u);
    EXPECT_FLOAT_EQ(loop[0].ini, 0);
    EXPECT_FLOAT_EQ(loop[0].fin, 1);
    EXPECT_FLOAT_EQ(loop[0].inc, 1);
    EXPECT_FLOAT_EQ(loop[1].ini, 2);
    EXPECT_FLOAT_EQ(loop[1].fin, 4);
    EXPECT_FLOAT_EQ(loop[1].inc, 0.5f);
    EXPECT_EQ(FilterGrid_cls::GetDivisions(loop[1]), 4);

    loop.clear();
    FilterGrid_cls::ParseGridText("-1-0.25-1,3,x", loop);
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_FLOAT_EQ(loop[0].ini, -1);
    EXPECT_FLOAT_EQ(loop[0].inc, 0.25f);
    EXPECT_FLOAT_EQ(loop[0].fin, 1);
    EXPECT_EQ(FilterGrid_cls::GetDivisions(loop[0]), 8);
    EXPECT_FLOAT_EQ(loop[1].ini, 3);
    EXPECT_FLOAT_EQ(loop[1].fin, 3);
    EXPECT_FLOAT_EQ(loop[2].ini, 0);  // no number reads as 0

    struct {
        LoopItem item;
        int divisions;
    } cases[] = {
        {{0, 0.1f, 1}, 1},         // 0-1-0.1: start 0, spacing 1, end 0.1
        {{0, 1, 0}, 1},            // spacing 0
        {{1, 0, 0.1f}, 1},         // end below start
        {{-1, 1, 0.1f}, 20},       // the default grid
        {{0, 1, 1e-9f}, FilterGrid_cls::kMaxDivisions},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterGrid_cls::GetDivisions(c.item), c.divisions) << c.item.ini << " " << c.item.fin;

    FilterGrid_cls grid(nullptr, nullptr);
    FilterGridData_cls* d = grid.GetPCData();
    d->mCGridLineNum.mValue = 0;
    grid.RegisterLoop();
    ASSERT_EQ(grid.mvCLoop.size(), 1u);
    EXPECT_FLOAT_EQ(grid.mvCLoop[0].inc, 2);
    // Text input off and on again with the same text uses the text's ranges.
    d->mCGridUseString.mValue = true;
    d->mCGridString.mStr = "0-1";
    grid.RegisterLoop();
    d->mCGridUseString.mValue = false;
    grid.RegisterLoop();
    d->mCGridUseString.mValue = true;
    grid.RegisterLoop();
    ASSERT_EQ(grid.mvCLoop.size(), 1u);
    EXPECT_FLOAT_EQ(grid.mvCLoop[0].fin, 1);
    EXPECT_EQ(d->mCTexture.mCWidthLine.mValue, 4);
    EXPECT_EQ(d->mCTexture.mCCastShadow.mValue, 0u);
}

// TUBEFIN lines and tori: the worked cases, and no line whose two ends print alike.
TEST(PovGridText, PlanesCubeRingsAndDegenerateLines)
{
    PovObjectGrid_cls g;
    g.mstrLinePrefix = "\t";
    wxString out;
    g.GetStrPovBasicGridZ(out, 0, 1, 2, 0, 0.005f);
    wxArrayString lines = wxStringTokenize(out, "\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "\tTUBEFIN(<0,0,0>,<1,0,0>,0.005)");
    EXPECT_EQ(lines[1], "\tTUBEFIN(<0,0.5,0>,<1,0.5,0>,0.005)");
    EXPECT_EQ(lines[5], "\tTUBEFIN(<1,0,0>,<1,1,0>,0.005)");

    out.clear();
    g.GetStrPovBasicGridX(out, 2, 2, 5, 0, 0.01f);  // every line has length 0
    EXPECT_TRUE(out.empty()) << out;
    out.clear();
    g.GetStrPovBasicGridY(out, 1, 0, 4, 0, 0.01f);  // end below start
    EXPECT_TRUE(out.empty());
    out.clear();
    g.GetStrPovBasicGridY(out, 0, 2.5, 0, 0, 0.01f);  // n 0 counts as 1
    EXPECT_EQ(CountOf(out, "TUBEFIN"), 4);
    EXPECT_NE(out.find("<2.5,0,0>"), wxString::npos);

    out.clear();
    PositionAndDirection_cls pose;
    pose.mCDirection.mView[0] = 0.3;
    pose.mCDirection.mView[1] = -0.2;
    pose.mCDirection.mView[2] = 0;
    g.GetStrPovBasicGridCubic(out, 0, 1, 1, 0.01f, pose);
    lines = wxStringTokenize(out, "\n");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "\tTUBEFIN(<0,0,0>,<1,0,0>,0.01)");   // z wall at lo
    EXPECT_EQ(lines[4], "\tTUBEFIN(<1,0,0>,<1,0,1>,0.01)");   // x wall at hi
    EXPECT_EQ(lines[8], "\tTUBEFIN(<0,0,0>,<0,0,1>,0.01)");   // y wall at lo

    out.clear();
    g.GetStrPovGridCircular(out, 0.5, 2, 3, 0.005f, pose);
    EXPECT_EQ(out, "\ttorus{0.5,0.005000}\n\ttorus{1,0.005000}\n\ttorus{1.5,0.005000}\n\ttorus{2,0.005000}\n"
                   "\trotate <90, 0, 0>\n");
    out.clear();
    g.GetStrPovGridCircular(out, -1, 1, 2, 0.005f, pose);
    EXPECT_EQ(out, "\ttorus{0,0.005000}\n\ttorus{1,0.005000}\n\trotate <90, 0, 0>\n");
}

// The grid's POV-Ray union: one per range, its colour at curve position 0, no_shadow, the grid's
// own placement; nothing for an invalid grid or a CopyBox copy.
TEST(PovGridText, UnionColourPlacementAndSkips)
{
    FilterGrid_cls grid(nullptr, nullptr);
    FilterGridData_cls* d = grid.GetPCData();
    ColorCurve_cls* c = d->mvpCColorCurve[0];
    c->mCUseColorCurve.mValue = false;
    c->mCConstantColor.mValues[0] = 1;
    c->mCConstantColor.mValues[1] = 0.5f;
    c->mCConstantColor.mValues[2] = 0.25f;
    d->mCGridUseString.mValue = true;
    d->mCGridString.mStr = "0-1,1-1";
    wxString out;
    grid.GetStrPovRealGrid(out, 0, false, "\t", PositionAndDirection_cls());
    // 2 x 2 lines for the first range, none for the second (all of zero length), whose group is
    // an object without a surface (POV-Ray warns on a union of fewer than two).
    EXPECT_EQ(CountOf(out, "\tunion {\n"), 1);
    EXPECT_EQ(CountOf(out, "\tsphere{0,0\n"), 1);
    EXPECT_EQ(CountOf(out, "TUBEFIN("), 4);
    EXPECT_EQ(CountOf(out, "\t\tTUBEFIN("), 4);
    EXPECT_EQ(CountOf(out, "pigment{ rgb <1.000,0.500,0.250>}"), 2) << out;
    EXPECT_EQ(CountOf(out, "\tno_shadow\n"), 2);
    EXPECT_EQ(CountOf(out, "\ttranslate <0,0,0>\n"), 2);
    // Line width 4 times the base 0.001.
    EXPECT_NE(out.find(",0.004)"), wxString::npos);

    wxString copy;
    grid.GetStrPovRealGrid(copy, 0, true, "", PositionAndDirection_cls());
    EXPECT_TRUE(copy.empty());
    d->mCFilterValid.mValue = false;
    grid.GetStrPovRealGrid(copy, 0, false, "", PositionAndDirection_cls());
    EXPECT_TRUE(copy.empty());
}
