// The material without a display: its keys in the owner's list and their text, the colour
// curves, alpha and GL queries, the texture file of an image sequence with its time sheet and the
// pattern rule, the thumbnails, and its POV-Ray pieces from its own settings.
#include "SCENE/SceneObjTexture.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {
// A material registered in a list the way an owner does it.
struct Owned {
    ConfItemList_cls list;
    SceneObjTexture_cls material;
    explicit Owned(const wxString& prefix = "SEQ0TYPE1", int kind = 0)
    {
        list.SetTag(prefix + "GLAttrib");
        material.AppendDefaultItems(list, kind, prefix);
    }
    // Reads settings text as the owner does: curves first, then the tagged block or single lines.
    void Read(const wxString& text)
    {
        std::wistringstream in(text.ToStdWstring());
        std::wstring line;
        while (std::getline(in, line)) {
            const wxString l(line);
            if (material.ReadStrLine(in, l))
                continue;
            if (!list.ReadStrLineAllWithTag(in, l))
                list.ReadStrLineAll(l);
        }
    }
    wxString Text() const
    {
        wxString out;
        material.SerializeColor(out);
        list.SerializeAllWithTag(out);
        return out;
    }
};

void MakeFiles(const TempDataDir& dir, const char* pattern, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        char name[64];
        snprintf(name, sizeof name, pattern, i);
        dir.Write(name, "x");
    }
}
}  // namespace

TEST(SceneObjTexture, KeysInTableOrderBehindTheOwnersPrefix)
{
    Owned o;
    ASSERT_EQ(o.list.GetCount(), 62u);
    EXPECT_EQ(o.list.GetItem(0)->mKey, "SEQ0TYPE1ShaderType=");
    EXPECT_EQ(o.list.GetItem(61)->mKey, "SEQ0TYPE1NormalScale1=");
    EXPECT_EQ(o.list.GetItem(56)->mKey, "SEQ0TYPE1NormalPattern0=");
    ASSERT_NE(o.list.GetPCItem("SEQ0TYPE1TextureWrap"), nullptr);
    EXPECT_EQ(o.list.GetPCItem("SEQ0TYPE1TextureWrap="), nullptr);
    EXPECT_EQ(o.material.mOwnerKind, 0);
    // Defaults as the table gives them, written in the settings text.
    const wxString text = o.Text();
    for (const char* line : {"SEQ0TYPE1Shininess=10\n", "SEQ0TYPE1TexFormat0=NONE\n", "SEQ0TYPE1ImgSeqLength=-1\n",
                             "SEQ0TYPE1TimeSheetExpression=return seqFrame\n", "SEQ0TYPE1TextureWrap0\n",
                             "SEQ0TYPE1LightRecieve=1 1 1 1 1 1 1\n", "SEQ0TYPE1WidthLine=4\n",
                             "SEQ0TYPE1Custom2ConstantColor=1.000000 1.000000 0.500000 1.000000\n",
                             "SEQ0TYPE1EmissionConstantColor=1.000000 1.000000 1.000000 1.000000\n"})
        EXPECT_TRUE(text.Contains(line)) << line;
    // The curves come before the block: media, then custom.
    EXPECT_LT(text.Find("SEQ0TYPE1EmissionUseColorCurve="), text.Find("SEQ0TYPE1Custom0UseColorCurve="));
    EXPECT_LT(text.Find("SEQ0TYPE1Custom2UseColorCurve="), text.Find("-BeginConfItemSEQ0TYPE1GLAttrib"));
}

TEST(SceneObjTexture, EveryValueAndCurveSurvivesTheTextAndOlderFormsRead)
{
    Owned a;
    // Every item away from its default (each type gets a value its text must carry exactly).
    for (size_t i = 0; i < a.list.GetCount(); ++i) {
        ConfItem_cls* item = a.list.GetItem(i);
        const wxString key = item->mKey;
        if (auto* s = dynamic_cast<ConfItemSTR_cls*>(item))
            s->mStr = "line one\\two\nend";
        else if (auto* u = dynamic_cast<ConfItemUINT_cls*>(item))
            u->mValue = 3 + static_cast<unsigned>(i % 5);
        else if (auto* n = dynamic_cast<ConfItemINT_cls*>(item))
            n->mValue = -7 - static_cast<int>(i);
        else if (auto* f = dynamic_cast<ConfItemFLOAT_cls*>(item))
            f->mValue = 0.125f * static_cast<float>(i + 1);
        else if (auto* b = dynamic_cast<ConfItemBOOL_cls*>(item))
            b->mValue = !b->mValue;
        else if (auto* ba = dynamic_cast<ConfItemBOOLARRAY_cls*>(item))
            ba->mValues[2] = false;
        else if (auto* fa = dynamic_cast<ConfItemFLOATARRAY_cls*>(item))
            fa->mValues[1] = 2.5f;
        else
            ADD_FAILURE() << "unexpected item type of " << key;
    }
    a.material.GetCustomCurve(1)->mCConstantColor.mValues[0] = 0.25f;
    a.material.GetMediaCurve(2)->mCConstantColor.mValues[2] = 0.75f;
    const wxString text = a.Text();

    Owned b;
    b.Read(text);
    EXPECT_EQ(b.Text(), text);
    EXPECT_FLOAT_EQ(b.material.GetCustomColor(1)[0], 0.25f);
    EXPECT_FLOAT_EQ(b.material.GetPovMaterialSettings().mediaColor[2][2], 0.75f);

    // Older texts: "Shininess=" with decimals, a decimal comma, CRLF ends; missing keys keep defaults.
    Owned c;
    c.Read("SEQ0TYPE1Shininess=10.000000\r\nSEQ0TYPE1IOR=1,5\r\n");
    EXPECT_EQ(c.material.mCShininess.mValue, 10);
    EXPECT_FLOAT_EQ(c.material.mCIOR.mValue, 1.5f);
    EXPECT_TRUE(c.Text().Contains("SEQ0TYPE1Shininess=10\n"));
    EXPECT_FLOAT_EQ(c.material.GetCustomColor(0)[0], 0.5f);
}

TEST(SceneObjTexture, AlphaAndGLQueries)
{
    Owned o;
    SceneObjTexture_cls& m = o.material;
    m.mCAlpha.mValue = 0.3f;
    m.mCTransmitType.mValue = 0;
    EXPECT_FLOAT_EQ(m.GetAlpha(), 1.0f);
    m.mCTransmitType.mValue = 2;
    EXPECT_FLOAT_EQ(m.GetAlpha(), 0.3f);
    float colours[3][4] = {{0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.8f, 0.9f, 1}};
    m.GetAlphaInfo(colours);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(colours[i][3], 0.3f);
        EXPECT_FLOAT_EQ(colours[i][0], 0.1f + 0.3f * i);
    }
    const struct { unsigned value; int filter, wrap; } cases[] = {
        {0, 0x2600, 0x2900}, {1, 0x2601, 0x2901}, {2, 0x2600, 0x2900}};
    for (const auto& c : cases) {
        m.mCTextureInterpolate.mValue = c.value;
        m.mCTextureWrap.mValue = c.value;
        EXPECT_EQ(m.GetGLTexFilter(), c.filter) << c.value;
        EXPECT_EQ(m.GetGLTexWrap(), c.wrap) << c.value;
    }
}

TEST(SceneObjTexture, SequencePatternHoldsOneIntegerField)
{
    const struct { const char* pattern; bool ok; const char* literal; } cases[] = {
        {"tex%04d.png", true, "tex%04d.png"},
        {"tex%d.png", true, "tex%d.png"},
        {"100%%_%03d.png", true, "100%_%03d.png"},
        {"50%%d_%04d.png", true, "50%d_%04d.png"},  // the %0Nd field is still found first
        {"plain0005.png", true, "plain0005.png"},   // an example name: its digits are the field
        {"tex%s%04d.png", false, ""},
        {"tex%d_%d.png", false, ""},
        {"tex%5d.png", false, ""},
        {"tex%x.png", false, ""},
        {"tex%n.png", false, ""},
        {"tex%", false, ""},
        {"x%d_50%%d.png", false, ""},  // the literal would read as the field
        {"100%%done.png", false, ""},
    };
    for (const auto& c : cases) {
        wxString literal, message;
        EXPECT_EQ(SceneObjTexture_cls::CheckSequencePattern(c.pattern, literal, message), c.ok) << c.pattern;
        if (c.ok)
            EXPECT_EQ(literal, c.literal) << c.pattern;
        else
            EXPECT_TRUE(message.Contains(c.pattern)) << message;
    }
}

TEST(SceneObjTexture, ImageSequenceWithTimeSheet)
{
    TempDataDir dir;
    MakeFiles(dir, "tex%04d.png", 0, 9);
    Owned o;
    SceneObjTexture_cls& m = o.material;
    const wxString pattern = wxString::FromUTF8(dir.File("tex%04d.png"));
    const auto file = [&](int n) { return wxString::FromUTF8(dir.File(wxString::Format("tex%04d.png", n).ToStdString())); };
    m.mCTexFormat0.mStr = pattern;
    m.mCTexFormat1.mStr = "second.png";
    // Without a sequence the slots' texts come back unchanged.
    EXPECT_EQ(m.GetStrTexFile(0, -1), pattern);
    EXPECT_EQ(m.GetStrTexFile(1, -1), "second.png");

    m.mCUseImgSeq.mValue = true;
    m.mCTimeSheetExpression.mStr = "return seqFrame + 12";
    EXPECT_EQ(m.GetStrTexFile(0, 0), file(9)) << "held at the last image";
    EXPECT_EQ(m.GetStrTexFile(1, 0), file(9)) << "both slots use the sequence";
    m.mCImgSeqRepeat.mValue = true;
    EXPECT_EQ(m.GetStrTexFile(0, 0), file(2));
    // The sheet gets the clock's frame and the particle count too (0 without clock and snapshot).
    m.mCTimeSheetExpression.mStr = "return seqFrame + frame + subFrame + PNum + 1";
    EXPECT_EQ(m.GetStrTexFile(0, 4), file(5));

    // A new first number counts the files again: 5 ... 9 are five files.
    m.mCTimeSheetExpression.mStr = "return seqFrame";
    m.mCImgSeqRepeat.mValue = false;
    m.mCImgSeqOffset.mValue = 5;
    EXPECT_EQ(m.GetStrTexFile(0, 7), file(9));
    EXPECT_EQ(m.mCImageSequence.miFileCount, 5);
    EXPECT_EQ(m.GetStrTexFile(0, 1), file(6));

    // Length 0: no lookup, the pattern itself; a length shorter than the files bounds the index.
    m.mCImgSeqOffset.mValue = 0;
    m.mCImgSeqLength.mValue = 0;
    EXPECT_EQ(m.GetStrTexFile(0, 3), pattern);
    m.mCImgSeqLength.mValue = 4;
    EXPECT_EQ(m.GetStrTexFile(0, 8), file(3));

    // No file of the sequence: an empty name.
    m.mCImgSeqLength.mValue = -1;
    m.mCTexFormat0.mStr = wxString::FromUTF8(dir.File("none%03d.png"));
    EXPECT_EQ(m.GetStrTexFile(0, 0), "");
}

TEST(SceneObjTexture, BrokenTimeSheetAndRefusedPatternAreReported)
{
    TempDataDir dir;
    MakeFiles(dir, "tex%04d.png", 0, 9);
    RecordingMsgBox boxes;
    Owned o;
    SceneObjTexture_cls& m = o.material;
    m.mCUseImgSeq.mValue = true;
    m.mCTexFormat0.mStr = wxString::FromUTF8(dir.File("tex%04d.png"));
    for (const char* sheet : {"return seqFrame +", "error('stop')", "return 'x'"}) {
        m.mCTimeSheetExpression.mStr = sheet;
        testing::internal::CaptureStderr();
        const wxString name = m.GetStrTexFile(0, 3);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(name.EndsWith("tex0003.png")) << sheet << ": the index unmapped";
        EXPECT_NE(err.find("SceneObjTexture::"), std::string::npos) << sheet << ": " << err;
    }
    // The sandbox: no files, no shell.
    m.mCTimeSheetExpression.mStr = "os.execute('true') return 1";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(m.GetStrTexFile(0, 3).EndsWith("tex0003.png"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SceneObjTexture::"), std::string::npos);

    // A pattern with a second field is refused once with a message, not at every frame.
    m.mCTimeSheetExpression.mStr = "return seqFrame";
    m.mCTexFormat0.mStr = wxString::FromUTF8(dir.File("tex%s%04d.png"));
    EXPECT_EQ(m.GetStrTexFile(0, 1), "");
    EXPECT_EQ(m.GetStrTexFile(0, 2), "");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Boxes()[0].message.Contains("tex%s%04d.png"));
    m.mCTexFormat0.mStr = wxString::FromUTF8(dir.File("tex%04d.png"));
    EXPECT_TRUE(m.GetStrTexFile(0, 2).EndsWith("tex0002.png"));
}

TEST(SceneObjTexture, ThumbnailsFitTheWidthAndCentre)
{
    Owned o;
    SceneObjTexture_cls& m = o.material;
    // 200 x 200 source whose red channel is the row, green the column.
    std::vector<unsigned char> square(200 * 200 * 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            square[(y * 200 + x) * 3] = static_cast<unsigned char>(y);
            square[(y * 200 + x) * 3 + 1] = static_cast<unsigned char>(x);
            square[(y * 200 + x) * 3 + 2] = 7;
        }
    EXPECT_TRUE(m.UpdateThumbnail(0, square.data(), nullptr, 200, 200, 100, 50, "a.png"));
    const MaterialThumbnail_cls& t = m.mCThumbnails[0];
    ASSERT_EQ(t.width, 100);
    ASSERT_EQ(t.height, 50);
    // The middle half of the rows, no grey row: row 0 shows source row 50, row 49 source row 148.
    EXPECT_EQ(t.rgb[0], 50);
    EXPECT_EQ(t.rgb[(49 * 100) * 3], 148);
    EXPECT_EQ(t.rgb[(10 * 100 + 30) * 3 + 1], 60);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(t.rgb[(i * 100 + 5) * 3 + 2], 7) << "row " << i;
    EXPECT_FALSE(m.UpdateThumbnail(0, square.data(), nullptr, 200, 200, 100, 50, "a.png")) << "same name";

    // 400 x 100 into 100 x 100: rows 38 ... 62 show the image, the others are grey.
    std::vector<unsigned char> wide(400 * 100 * 3, 200);
    EXPECT_TRUE(m.UpdateThumbnail(1, wide.data(), nullptr, 400, 100, 100, 100, "wide.png"));
    const MaterialThumbnail_cls& w = m.mCThumbnails[1];
    for (int i = 0; i < 100; ++i) {
        const bool image = i >= 38 && i <= 62;
        EXPECT_EQ(w.rgb[(i * 100 + 50) * 3], image ? 200 : 128) << "row " << i;
    }
    // Alpha over the checkerboard: a fully transparent pixel shows the square's grey.
    std::vector<unsigned char> alpha(200 * 200, 0);
    m.UpdateThumbnail(0, square.data(), alpha.data(), 200, 200, 40, 40, "b.png");
    EXPECT_EQ(m.mCThumbnails[0].rgb[0], 102);
    EXPECT_EQ(m.mCThumbnails[0].rgb[(0 * 40 + 10) * 3], 153);
    EXPECT_EQ(m.mCThumbnails[0].rgb[(10 * 40 + 10) * 3], 102);
    // No source keeps the thumbnail; a zero width clears it.
    EXPECT_FALSE(m.UpdateThumbnail(0, nullptr, nullptr, 0, 0, 40, 40, "c.png"));
    EXPECT_EQ(m.mCThumbnails[0].width, 40);
    EXPECT_FALSE(m.UpdateThumbnail(0, square.data(), nullptr, 200, 200, 0, 40, "c.png"));
    EXPECT_FALSE(m.mCThumbnails[0].IsOk());
    EXPECT_EQ(m.mstrThumbnailNames[0], "");
}

// The POV-Ray pieces come from the material's own settings text.
TEST(SceneObjTexture, PovRayPiecesFromTheSettings)
{
    Owned o("");
    o.Read("TextureScale=2 4 1\nTextureTranslate=0 0 -0.5\nIOR=1.33\nScattering=0.2\nSamples=4\n"
           "ScatteringConstantColor=1 0.5 0.25 1\nReflectType=2\nReflectFresnel=1\nReflectConserve=1\n"
           "NormalPattern0=3\nNormalPattern1=8\nNormalScale1=2\n");
    const SceneObjTexture_cls& m = o.material;
    wxString geometry, interior;
    m.GetStrPovTexGeometry(geometry);
    m.GetStrPovInterior(interior);
    EXPECT_EQ(geometry, "\ttranslate <0.00000000,0.00000000,-0.50000000>\n"
                        "\tscale <0.50000000,0.25000000,1.00000000>\n");
    EXPECT_EQ(interior, "\tinterior {\n ior 1.330000\t\tmedia{\n"
                        "\t\t\tscattering { 1, 0.200000*<1.000,0.500,0.250>}\n"
                        "\t\t\tmethod 3\n\t\t\tsamples 4,16\n\t\t}\n\t}\n\thollow\n");
    EXPECT_EQ(m.GetStrPovFinishOptions(false), " reflection{0.200000,0.500000 metallic 1 fresnel on} conserve_energy");
    EXPECT_EQ(m.GetStrPovNormal(1), "\tnormal {\n\t\taverage\n\t\t\tnormal_map {\n"
                                    "\t\t\t\t[ 1.00 bumps 0.300000 scale <1.0000,1.0000,1.0000> ]\n"
                                    "\t\t\t\t[ 1.00 dents 0.300000 scale <2.0000,2.0000,2.0000> ]\n"
                                    "\t\t\t}\n\t}\n");
    const float s[3] = {1, 1, 1};
    EXPECT_EQ(m.GetStrPovNormalBase(0, s), "bumps 0.300000 scale <1.0000,1.0000,1.0000>");
    Owned plain("");
    EXPECT_EQ(plain.material.GetStrPovFinishOptions(true), " diffuse 0 specular 0 emission 1");
    wxString none;
    plain.material.GetStrPovInterior(none);
    plain.material.GetStrPovTexGeometry(none);
    EXPECT_EQ(none, "");
    EXPECT_EQ(plain.material.GetStrPovNormal(0), "");
}
