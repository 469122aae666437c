// Real windows under Xvfb: the colour-curve button (toggle area, chooser, editor request,
// copy and paste of "COLOR=" and curve texts through the clipboard) and the attribute and
// draw-option panels (controls per draw, radius and alpha type; one undo entry per change).
#include "WxTestSupport.h"
#include "TempDataDir.h"
#include "APP/Main.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/NumberCtrl.h"
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/dcmemory.h>
#include <GL/gl.h>
#include <cstdio>
#include <unistd.h>

namespace {
void StartWx()
{
    ASSERT_TRUE(StartWxOnce("test_appearance")) << "needs an X display";
    static bool art = (wxArtProvider::Push(new MyArtProvider), true);
    (void)art;
    static bool registered = (RegisterAppearanceGUI(), true);
    (void)registered;
}

void Pump(int ms = 50) { PumpFor(ms); }

// A frame that counts the colour-curve editor requests it receives.
class Frame : public wxFrame {
public:
    Frame() : wxFrame(nullptr, wxID_ANY, "appearance", wxPoint(10, 10), wxSize(420, 700))
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++editorRequests; }, ColorCurveBtn_cls::ID_COLOR_CURVE_EDITOR);
    }
    int editorRequests = 0;
};

float gChosen[3] = {0.2f, 0.4f, 0.6f};
int gChooserCalls = 0;
bool gChooserAnswer = true;
bool Chooser(wxWindow*, float* rgb)
{
    ++gChooserCalls;
    if (!gChooserAnswer)
        return false;
    for (int i = 0; i < 3; ++i)
        rgb[i] = gChosen[i];
    return true;
}

class GuiAppearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWx();
        frame = new Frame;
        frame->Show();
        ColorCurveBtn_cls::msfnChooseColour = Chooser;
        gChooserCalls = 0;
        gChooserAnswer = true;
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(30);
        GCUndoList.Clear();
        curves.clear();
        attributes.reset();
        options.reset();
    }
    // What the windows show outlives them, as in the program.
    ColorCurve_cls& Curve(const char* name, const char* colour)
    {
        curves.emplace_back(new ColorCurve_cls(name, name, colour, 0, nullptr));
        return *curves.back();
    }
    Frame* frame = nullptr;
    std::vector<std::unique_ptr<ColorCurve_cls>> curves;
    std::unique_ptr<GLAttribute_cls> attributes;
    std::unique_ptr<DrawOption_cls> options;
};
}  // namespace

TEST_F(GuiAppearance, ButtonTogglesOpensChooserAndAsksForTheEditor)
{
    ColorCurveCtrl_cls ctrl;
    ColorCurveBtn_cls::mspCColorCurveCtrlLinked = &ctrl;
    ColorCurve_cls& curve = Curve("T", "0.5 0.5 0.5 0.25");
    auto* button = new ColorCurveBtn_cls(frame, &curve, true, true, false);
    button->SetSize(200, 20);
    Pump(100);
    // A real left click in the toggle area: on, and the editor is asked for in the same click.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = 19;
    down.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(down);
    Pump(50);
    EXPECT_TRUE(curve.IsUse());
    EXPECT_EQ(ctrl.mpCColorCurveLinked, &curve);
    EXPECT_EQ(frame->editorRequests, 1);
    GCUndoList.UndoCurrent();  // one entry
    EXPECT_FALSE(curve.IsUse());
    // x 20 with the curve off: the chooser; its RGB with the present alpha, one undo entry.
    button->ClickAt(20);
    EXPECT_EQ(gChooserCalls, 1);
    EXPECT_FLOAT_EQ(curve.mCConstantColor.mValues[2], 0.6f);
    EXPECT_FLOAT_EQ(curve.mCConstantColor.mValues[3], 0.25f);
    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(curve.mCConstantColor.mValues[2], 0.5f);
    gChooserAnswer = false;  // cancel changes nothing
    button->ClickAt(20);
    EXPECT_FLOAT_EQ(curve.mCConstantColor.mValues[2], 0.5f);
    EXPECT_EQ(frame->editorRequests, 1);
    // A button without the toggle area only opens the chooser.
    auto* plain = new ColorCurveBtn_cls(frame, &curve, true, false, false);
    gChooserAnswer = true;
    plain->ClickAt(5);
    EXPECT_FALSE(curve.IsUse());
    EXPECT_EQ(gChooserCalls, 3);
    ColorCurveBtn_cls::mspCColorCurveCtrlLinked = nullptr;
}

TEST_F(GuiAppearance, CopyAndPasteColoursThroughTheClipboard)
{
    ColorCurve_cls& a = Curve("A", "0.1 0.2 0.3 0.4");
    ColorCurve_cls& b = Curve("B", "1 1 1 1");
    auto* ba = new ColorCurveBtn_cls(frame, &a, true, true, false);
    auto* bb = new ColorCurveBtn_cls(frame, &b, true, true, false);
    Pump(100);
    EXPECT_TRUE(ba->GetCopyText().StartsWith("COLOR=0.100000 0.200000 0.300000 0.400000")) << ba->GetCopyText();
    // Constant colour onto a button whose curve is on: the colour changes, the curve stays on.
    b.mCUseColorCurve.mValue = true;
    wxCommandEvent copy(wxEVT_MENU, ColorCurveBtn_cls::ID_COPY_COLOR);
    ba->GetEventHandler()->ProcessEvent(copy);
    wxCommandEvent paste(wxEVT_MENU, ColorCurveBtn_cls::ID_PASTE_COLOR);
    bb->GetEventHandler()->ProcessEvent(paste);
    EXPECT_FLOAT_EQ(b.mCConstantColor.mValues[2], 0.3f);
    EXPECT_FLOAT_EQ(b.mCConstantColor.mValues[3], 0.4f);
    EXPECT_TRUE(b.IsUse());
    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(b.mCConstantColor.mValues[2], 1.0f);
    // A keyed curve onto another curve, whatever the source group's name: keys replaced.
    a.mCUseColorCurve.mValue = true;
    const ColorCurveKeyRow rows[] = {{0, 0, 0, 0, 1}, {0.3, 1, 0.5, 0.25, 1}, {1, 0, 1, 1, 0}};
    a.SetKeysDirect(3, rows);
    ba->GetEventHandler()->ProcessEvent(copy);
    bb->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(b.GetKeyCount(0), 3);
    float rgba[4];
    b.GetColor4fNormal(rgba, 0.3f);
    EXPECT_FLOAT_EQ(rgba[1], 0.5f);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(b.GetKeyCount(0), 2);
    // Text that is neither form changes nothing.
    bb->PasteText("something else");
    EXPECT_EQ(b.GetKeyCount(0), 2);
}

namespace {
bool Shown(MultiInputPanel_cls* p, int index)
{
    InputItem_cls* it = p->GetItem(index);
    if (it->muType == ITEM_ROW)
        return p->GetItem(index + 1)->mpCControl->IsShown();
    return it->mpCControl->IsShown();
}

void Pick(MultiInputPanel_cls* p, int index, int value)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(p->GetPCwxWindow(index));
    combo->SetSelection(value);
    wxCommandEvent pick(wxEVT_COMMAND_COMBOBOX_SELECTED, combo->GetId());
    pick.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(pick);
}

wxString gEditedText;
bool gEditOk = true;
bool Editor(wxWindow*, const wxString& help, wxString& text)
{
    if (!gEditOk)
        return false;
    text = gEditedText;
    return true;
}
}  // namespace

TEST_F(GuiAppearance, AttributePanelShowsTheItemsOfEachDrawType)
{
    attributes.reset(new GLAttribute_cls(nullptr, 0));
    GLAttribute_cls& attrs = *attributes;
    attrs.InstantiateGUI(frame);
    ASSERT_NE(attrs.mpCGUI, nullptr);
    GLAttributeGUI_cls* g = attrs.mpCGUI;
    g->SetPanel();
    Pump(100);
    MultiInputPanel_cls* p = g->mpCPanel;
    EXPECT_EQ(g->miLayoutCount, 1);
    g->HideAndShow();
    EXPECT_EQ(g->miLayoutCount, 1);  // nothing changed: no new layout
    EXPECT_TRUE(Shown(p, g->miPointSize));
    EXPECT_TRUE(Shown(p, g->miPointShader));
    EXPECT_TRUE(Shown(p, g->miBlendType));
    EXPECT_FALSE(Shown(p, g->miRadiusFactor));
    EXPECT_FALSE(Shown(p, g->miRowMaterial));
    EXPECT_TRUE(Shown(p, g->miRowColor));

    Pick(p, 1, GLAttribute_cls::DRAW_SPHERE);  // the draw-type list
    EXPECT_EQ(attrs.GetDrawType(), 2);
    EXPECT_FALSE(Shown(p, g->miPointSize));
    EXPECT_FALSE(Shown(p, g->miPointShader));
    EXPECT_FALSE(Shown(p, g->miBlendType));
    EXPECT_TRUE(Shown(p, g->miRadiusFactor));
    EXPECT_TRUE(Shown(p, g->miBlendTypeObj));
    EXPECT_TRUE(Shown(p, g->miShaderType));
    EXPECT_TRUE(Shown(p, g->miRowMaterial));
    EXPECT_TRUE(Shown(p, g->miAlphaFactorObj));
    EXPECT_FALSE(Shown(p, g->miAlphaFactor));
    GCUndoList.UndoCurrent();  // the pick was one entry
    EXPECT_EQ(attrs.GetDrawType(), 0);

    Pick(p, g->miAlphaType, 1);
    EXPECT_FALSE(Shown(p, g->miAlphaFactor));
    EXPECT_FALSE(Shown(p, g->miAlphaFactorObj));
    EXPECT_TRUE(Shown(p, g->miRowBaseMax));
    EXPECT_FALSE(p->GetPCwxWindow(g->miEditor)->IsEnabled());
    Pick(p, g->miAlphaType, 2);
    EXPECT_TRUE(p->GetPCwxWindow(g->miEditor)->IsEnabled());
    // Billboards with a shading other than Scatter hide the scattering field.
    Pick(p, 1, GLAttribute_cls::DRAW_BILLBOARD);
    EXPECT_TRUE(Shown(p, g->miGasShader));
    EXPECT_FALSE(Shown(p, g->miGasScattering));
    Pick(p, g->miGasShader, 1);
    EXPECT_TRUE(Shown(p, g->miGasScattering));

    // The expression editor: OK is one undo entry, cancel changes nothing.
    GLAttributeGUI_cls::msfnEditExpression = Editor;
    gEditedText = "return alpha * frame  \n";
    gEditOk = true;
    wxCommandEvent press(wxEVT_COMMAND_BUTTON_CLICKED, p->GetItemId(g->miEditor));
    p->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(attrs.mCExpAlpha.mStr, "return alpha * frame");
    const auto count = GCUndoList.GetCount();
    gEditOk = false;
    p->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(GCUndoList.GetCount(), count);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(attrs.mCExpAlpha.mStr, "return alpha");
}

TEST_F(GuiAppearance, DrawOptionPanelEnablesTheEditorForExpressions)
{
    this->options.reset(new DrawOption_cls);
    DrawOption_cls& options = *this->options;
    options.InstantiateGUI(frame);
    ASSERT_NE(options.mpCGUI, nullptr);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
    options.mpCGUI->SetPanel(sizer);
    Pump(100);
    MultiInputPanel_cls* p = options.mpCGUI->mpCPanel;
    const int editor = options.mpCGUI->miEditor;
    EXPECT_FALSE(p->GetPCwxWindow(editor)->IsEnabled());
    Pick(p, editor - 1, 2);
    EXPECT_EQ(options.GetClassify(), 2);
    EXPECT_TRUE(p->GetPCwxWindow(editor)->IsEnabled());
    GLAttributeGUI_cls::msfnEditExpression = Editor;
    gEditOk = true;
    gEditedText = "return 3";
    wxCommandEvent press(wxEVT_COMMAND_BUTTON_CLICKED, p->GetItemId(editor));
    p->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(options.mCClassifyExpression.mStr, "return 3");
    GCUndoList.UndoCurrent();
    EXPECT_EQ(options.mCClassifyExpression.mStr, "return 0");
    Pick(p, editor - 1, 1);
    EXPECT_FALSE(p->GetPCwxWindow(editor)->IsEnabled());
}

// Textures of the material's files: loaded once per file name, rows bottom up with the image's
// alpha, bound by the draw types that use them; a missing file changes nothing.
TEST_F(GuiAppearance, TexturesLoadFromTheMaterialFilesAndBind)
{
    wxGLAttributes glAttrs;
    glAttrs.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    auto* canvas = new wxGLCanvas(frame, glAttrs, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    for (int i = 0; i < 100 && !canvas->IsShownOnScreen(); ++i)
        Pump(20);
    ASSERT_TRUE(canvas->IsShownOnScreen());
    wxGLContext context(canvas);
    ASSERT_TRUE(canvas->SetCurrent(context));

    char dir[] = "/tmp/p3texXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const wxString file = wxString(dir) + "/t.png";
    wxImage image(3, 2);
    image.InitAlpha();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            image.SetRGB(x, y, static_cast<unsigned char>(10 * x), static_cast<unsigned char>(100 * y), 7);
            image.SetAlpha(x, y, static_cast<unsigned char>(50 + 60 * x + y));
        }
    ASSERT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG));

    GLAttribute_cls* a = new GLAttribute_cls(nullptr, 0);
    EXPECT_TRUE(a->RefreshTex(0));  // the default sprite, Texture/ParticleA.png
    EXPECT_EQ(a->miTexWidth[0], 128);
    EXPECT_TRUE(a->mbHasTexture[0]);
    EXPECT_TRUE(a->RefreshTex(1));  // "NONE": one white texel
    EXPECT_FALSE(a->mbHasTexture[1]);
    EXPECT_EQ(a->miTexWidth[1], 1);

    a->mCTexFormat0.mStr = file;
    EXPECT_TRUE(a->RefreshTex(0));
    EXPECT_FALSE(a->RefreshTex(0));  // same file: nothing to do
    unsigned char texels[2 * 3 * 4] = {};
    glBindTexture(GL_TEXTURE_2D, a->muTexture[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const unsigned char* t = texels + (y * 3 + x) * 4;
            const int iy = 1 - y;  // GL row 0 is the image's bottom row
            EXPECT_EQ(t[0], 10 * x);
            EXPECT_EQ(t[1], 100 * iy);
            EXPECT_EQ(t[3], 50 + 60 * x + iy);
        }
    const unsigned loaded = a->muTexture[0];
    a->mCTexFormat0.mStr = wxString(dir) + "/missing.png";
    EXPECT_FALSE(a->RefreshTex(0));
    EXPECT_EQ(a->muTexture[0], loaded);
    EXPECT_TRUE(a->mbHasTexture[0]);

    GLint bound = -1;
    glBindTexture(GL_TEXTURE_2D, 0);
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
    a->BindTexture(-1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), loaded);
    a->BindTexture(GLAttribute_cls::DRAW_SPHERE);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), a->muTexture[1]);
    a->BindTexture(GLAttribute_cls::DRAW_POINT);  // points bind nothing
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), a->muTexture[1]);
    // An image sequence: the time sheet picks the image, the texture follows, and the material's
    // thumbnail is made from the loaded image.
    for (int n = 0; n < 2; ++n) {
        wxImage frameImage(2, 2);
        frameImage.SetRGB(wxRect(0, 0, 2, 2), n == 0 ? 200 : 0, 0, n == 1 ? 200 : 0);
        ASSERT_TRUE(frameImage.SaveFile(wxString::Format("%s/seq%04d.png", dir, n), wxBITMAP_TYPE_PNG));
    }
    a->mCMaterial.mCUseImgSeq.mValue = true;
    a->mCTexFormat0.mStr = wxString(dir) + "/seq%04d.png";
    for (const auto& [sheet, red, blue] : {std::tuple<const char*, int, int>{"return seqFrame", 200, 0},
                                           {"return seqFrame + 1", 0, 200}}) {
        a->mCMaterial.mCTimeSheetExpression.mStr = sheet;
        EXPECT_TRUE(a->RefreshTex(0)) << sheet;
        unsigned char texel[2 * 2 * 4] = {};
        glBindTexture(GL_TEXTURE_2D, a->muTexture[0]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(texel[0], red) << sheet;
        EXPECT_EQ(texel[2], blue) << sheet;
        const MaterialThumbnail_cls& thumb = a->mCMaterial.mCThumbnails[0];
        ASSERT_EQ(thumb.width, 64);
        EXPECT_EQ(thumb.rgb[(32 * 64 + 32) * 3], red) << sheet;
    }
    EXPECT_TRUE(a->mCMaterial.mstrThumbnailNames[0].EndsWith("seq0001.png"));
    a->mCMaterial.mCUseImgSeq.mValue = false;
    // Blend functions by draw type and blend setting; Hide leaves the state as it was.
    struct BlendRow {
        int drawType, blendType, blendTypeObj, plain;
        GLint srcRGB, dstRGB, srcAlpha, dstAlpha;
    } blends[] = {
        {0, 0, 1, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE},
        {1, 1, 0, 0, GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE},
        {2, 1, 0, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE},
        {3, 0, 1, 1, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
        {4, 0, 1, 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    };
    auto blendState = [](GLint* v) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &v[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &v[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &v[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &v[3]);
    };
    for (const BlendRow& r : blends) {
        a->mCDrawType.mValue = r.drawType;
        a->mCBlendType.mValue = r.blendType;
        a->mCBlendTypeObj.mValue = r.blendTypeObj;
        GLAttribute_cls::msBlendType = r.plain;
        a->SetBlendFunc();
        GLint v[4];
        blendState(v);
        EXPECT_EQ(v[0], r.srcRGB) << r.drawType;
        EXPECT_EQ(v[1], r.dstRGB) << r.drawType;
        EXPECT_EQ(v[2], r.srcAlpha) << r.drawType;
        EXPECT_EQ(v[3], r.dstAlpha) << r.drawType;
    }
    GLint before[4], after[4];
    blendState(before);
    a->mCDrawType.mValue = GLAttribute_cls::DRAW_HIDE;
    a->mCBlendType.mValue = 1;
    a->SetBlendFunc();
    blendState(after);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    GLAttribute_cls::msBlendType = 0;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    delete a;  // frees its textures while the context is current
    EXPECT_EQ(glIsTexture(loaded), GL_FALSE);
    std::remove(file.mb_str());
    for (int n = 0; n < 2; ++n)
        std::remove(wxString::Format("%s/seq%04d.png", dir, n).mb_str());
    rmdir(dir);
}

// The panels of the main object's draw options and of the active sequence's attribute sets,
// made through their owners; an edit in a panel reaches the project text.
TEST_F(GuiAppearance, PanelsOfTheMainObjectsComponentsEditWhatTheProjectSaves)
{
    TempDataDir dir;
    char buffer[4096];
    const std::string old = getcwd(buffer, sizeof buffer) ? buffer : ".";
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    RecordingMsgBox boxes;
    {
        Main_cls main(false);
        EXPECT_EQ(ColorCurveBtn_cls::mspCColorCurveCtrlLinked, main.mpCColorCurveCtrl);
        PDataSequence_cls* seq = main.mpCPDataSeqCtrl->GetPCActiveFileSequence();
        seq->InstantiateAttributeGUI(frame);
        main.mpCDrawOption->InstantiateGUI(frame);
        GLAttribute_cls* a1 = seq->GetPCGLAttribute(1);
        ASSERT_NE(a1->mpCGUI, nullptr);
        ASSERT_NE(main.mpCDrawOption->mpCGUI, nullptr);
        a1->mpCGUI->SetPanel();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
        main.mpCDrawOption->mpCGUI->SetPanel(sizer);
        Pump(100);
        Pick(a1->mpCGUI->mpCPanel, 1, GLAttribute_cls::DRAW_HIDE);
        Pick(main.mpCDrawOption->mpCGUI->mpCPanel, main.mpCDrawOption->mpCGUI->miEditor - 1, 0);
        const wxString text = main.BuildProjectText(true);
        EXPECT_TRUE(text.Contains("SEQ0TYPE1DrawType=8")) << text;
        EXPECT_TRUE(text.Contains("Classify=0")) << text;
        // The windows stay with the frame; the sets they edit go with the main object.
        frame->DestroyChildren();
    }
    (void)chdir(old.c_str());
}

// The colour strip on a memory DC: each column shows the curve at its position, without icon
// from x 0; with the curve off the whole strip is the constant colour.
TEST_F(GuiAppearance, ColourStripShowsTheCurve)
{
    const ColorCurveKeyRow rows[] = {{0, 0, 0, 1, 1}, {0.5, 1, 0, 0, 1}, {1, 0, 1, 0, 1}};
    ColorCurve_cls& c = Curve("S", "0.2 0.4 0.6 1");
    c.SetKeysDirect(3, rows);
    wxBitmap bitmap(101, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    c.DrawColorOnMemoryDC(dc, false, 0, true);
    dc.SelectObject(wxNullBitmap);
    wxImage off = bitmap.ConvertToImage();
    EXPECT_EQ(off.GetRed(50, 10), 51);
    EXPECT_EQ(off.GetGreen(50, 10), 102);
    EXPECT_EQ(off.GetBlue(50, 10), 153);
    c.mCUseColorCurve.mValue = true;
    dc.SelectObject(bitmap);
    c.DrawColorOnMemoryDC(dc, false, 0, true);
    dc.SelectObject(wxNullBitmap);
    wxImage on = bitmap.ConvertToImage();
    for (int x : {1, 25, 50, 75, 98}) {
        const wxColour want = c.GetWXColor(nullptr, static_cast<float>(x / 100.0), true);
        EXPECT_NEAR(on.GetRed(x, 5), want.Red(), 1) << x;
        EXPECT_NEAR(on.GetGreen(x, 15), want.Green(), 1) << x;
        EXPECT_NEAR(on.GetBlue(x, 5), want.Blue(), 1) << x;
    }
    EXPECT_EQ(on.GetRed(0, 10), 0);  // the outline
}
