// The texture window through the real main window: its menu entry opens it, choosing a particle
// type's attributes connects that type's material with the pages of its owner kind, edits are
// undoable and refreshed (6044), a chosen file becomes the material's file and its thumbnail after
// the paint that loads it, the custom-shader button opens the shader editor, a time sheet is
// stored trimmed, and a material that goes away leaves an empty window.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PageLayout.h"
#include "PanelInput.h"
#include "StderrCapture.h"
#include "PointerInput.h"
#include "X11Window.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "ScriptEditorAnswer.h"
#include "SCENE/SceneObjTexture.h"
#include "SCENE/TexPropertyCtrl.h"
#include "SCENE/TexPropertyGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace {
class GuiTextureEditor : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Texture", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        StartMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override
    {
        wxFileDialogEX::msAnswerHook = nullptr;
        End();
    }
    TexPropertyGUI_cls* Open()
    {
        Post(MenuCommandId::TextureEditor);
        return mMain->mpCTexPropertyCtrl->dialog;
    }
    // The attribute tab of a particle type chosen as a user does.
    GLAttribute_cls* ChooseType(int type)
    {
        wxNotebook* tabs = mMain->mpCFrameMain->mpCTopHalfPanel->mpCNotebookAttrib;
        tabs->SetSelection(type == 0 ? 1 : 0);
        Pump();
        tabs->SetSelection(type);
        Pump();
        return mMain->mpCFrameMain->mpCTopHalfPanel->GetPCGLAttrib(type);
    }
    void Choose(MultiInputPanel_cls* p, int item, unsigned index)
    {
        panelinput::Choose(p, item, index, [this] { Pump(); });
    }
    void Type(MultiInputPanel_cls* p, int item, const wxString& text)
    {
        panelinput::TypeAndCommit(p, item, text, [this] { Pump(); });
    }
    void Press(MultiInputPanel_cls* p, int item)
    {
        wxWindow* button = p->GetPCwxWindow(item);
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    // A key pressed with Ctrl held while the page has the focus (the shortcut table gets it).
    void CtrlKey(MultiInputPanel_cls* p, int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(true);
        key.SetId(p->GetId());
        key.SetEventObject(p);
        p->GetEventHandler()->ProcessEvent(key);
        Pump();
    }
    bool Shown(MultiInputPanel_cls* p, int item) { return p->GetItem(item)->mpCControl->IsShown(); }
    bool Enabled(MultiInputPanel_cls* p, int item) { return p->GetItem(item)->mpCControl->IsEnabled(); }

    RecordingMsgBox mBoxes;
};
}  // namespace

TEST_F(GuiTextureEditor, ChosenTypeConnectsItsMaterialWithThePagesOfItsKind)
{
    EXPECT_TRUE(mMain->mpCFrameMain->GetMenuBar()->IsEnabled(MenuCommandId::TextureEditor));
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetParent(), mMain->mpCFrameMain);
    ASSERT_EQ(dialog->drawBook->GetPageCount(), 4u);
    ASSERT_EQ(dialog->materialBook->GetPageCount(), 4u);
    ASSERT_EQ(dialog->lightBook->GetPageCount(), 3u);
    EXPECT_EQ(dialog->lightBook->GetPageText(1), "Recieve");
    GLAttribute_cls* attribute = ChooseType(2);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Texture::Attrib 2");
    EXPECT_EQ(dialog->connectedTexture, &attribute->mCMaterial);
    EXPECT_EQ(attribute->mCMaterial.mpCTextureDialog, dialog);
    // A particle type: the Line page greyed, the Object, Billboard and Point shaders usable.
    EXPECT_FALSE(Enabled(dialog->linePanel, dialog->lnRow + 1));
    EXPECT_TRUE(Enabled(dialog->objectPanel, dialog->objShaderRow + 1));
    EXPECT_TRUE(Enabled(dialog->billboardPanel, dialog->bbShaderRow + 1));
    EXPECT_TRUE(Enabled(dialog->pointPanel, dialog->ptShaderRow + 1));
    // Its Texture page: billboard and sphere files, both thumbnails and the baked size.
    MultiInputPanel_cls* t = dialog->texturePanel;
    EXPECT_EQ(t->GetItem(dialog->texFile0Row)->mpCLabel->GetLabel(), "Billboard");
    EXPECT_TRUE(Shown(t, dialog->texFile1Row + 1));
    EXPECT_TRUE(Shown(t, dialog->texThumb[1]));
    EXPECT_TRUE(Shown(t, dialog->texSizeRow + 1));
    EXPECT_FALSE(Shown(t, dialog->texInterp + 1));
    EXPECT_FALSE(Shown(t, dialog->texSequence + 1));
    // Another type's tab connects that type's material instead.
    GLAttribute_cls* other = ChooseType(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Texture::Attrib 1");
    EXPECT_EQ(attribute->mCMaterial.mpCTextureDialog, nullptr);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiTextureEditor, EditsAreUndoableAndRowsFollowTheShader)
{
    TexPropertyGUI_cls* dialog = Open();
    GLAttribute_cls* attribute = ChooseType(0);
    ASSERT_NE(attribute, nullptr);
    SceneObjTexture_cls& m = attribute->mCMaterial;
    MultiInputPanel_cls* p = dialog->objectPanel;
    const int shininessBefore = m.mCShininess.mValue;
    Type(p, dialog->objShininess + 1, "50");
    EXPECT_EQ(m.mCShininess.mValue, 50);
    mMain->Undo();
    Pump();
    EXPECT_EQ(m.mCShininess.mValue, shininessBefore);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(dialog->objShininess + 1))->GetValue(),
              wxString::Format("%d", shininessBefore));
    // Toon shows its two rows; the second custom entry shows the custom row bound to its parameter.
    Choose(p, dialog->objShaderRow + 1, 3);
    EXPECT_EQ(m.mCShaderType.mValue, 3u);
    EXPECT_TRUE(Shown(p, dialog->objEdge + 1));
    EXPECT_TRUE(Shown(p, dialog->objOutline + 1));
    EXPECT_FALSE(Shown(p, dialog->objCustomValue));
    Choose(p, dialog->objShaderRow + 1, 6);
    EXPECT_TRUE(Shown(p, dialog->objCustomValue));
    EXPECT_EQ(p->GetItem(dialog->objCustomValue)->mpVariable, &m.mCCustomParam[1].mValue);
    EXPECT_EQ(dialog->customButton->GetPCColorCurve(), m.GetCustomCurve(1));
    Choose(p, dialog->objShaderRow + 1, 2);
    EXPECT_FALSE(Shown(p, dialog->objEdge + 1));
    EXPECT_FALSE(Shown(p, dialog->objCustomValue));
    // The mirror's Fresnel box brings the Interior rows.
    Choose(dialog->mirrorPanel, 0, 1);
    EXPECT_TRUE(Shown(dialog->mirrorPanel, dialog->mirrorMin + 1));
    EXPECT_FALSE(Shown(dialog->interiorPanel, dialog->interiorRows[0] + 1));
    auto* fresnel = dynamic_cast<wxCheckBox*>(dialog->mirrorPanel->GetPCwxWindow(dialog->mirrorFresnel));
    ASSERT_NE(fresnel, nullptr);
    fresnel->SetValue(true);
    wxCommandEvent click(wxEVT_COMMAND_CHECKBOX_CLICKED, fresnel->GetId());
    click.SetEventObject(fresnel);
    fresnel->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_TRUE(m.mCReflectFresnel.mValue);
    EXPECT_TRUE(Shown(dialog->interiorPanel, dialog->interiorRows[0] + 1));
}

TEST_F(GuiTextureEditor, ChosenFileBecomesTheThumbnailAfterThePaint)
{
    TexPropertyGUI_cls* dialog = Open();
    GLAttribute_cls* attribute = ChooseType(0);
    ASSERT_NE(attribute, nullptr);
    SceneObjTexture_cls& m = attribute->mCMaterial;
    // A 16 x 16 red picture, chosen in the file chooser of slot 1.
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    const wxString path = wxString(mDir.File("red.png"));
    ASSERT_TRUE(red.SaveFile(path, wxBITMAP_TYPE_PNG));
    wxString message;
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        message = fd.GetMessage();
        return path;
    };
    Press(dialog->texturePanel, dialog->texBrowse[1]);
    EXPECT_EQ(message, "Select Texture");
    EXPECT_EQ(m.mCTexFormat1.mStr, path);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog->texturePanel->GetPCwxWindow(dialog->texFile1Row + 1))->GetValue(), path);
    // The type loads the file when it draws with it; the paint after that refreshes the window.
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    v->SetCurrent(*v->mpCContext);
    ASSERT_TRUE(attribute->RefreshTex(1));
    MainGLCanvas_cls::msbQueueRefreshTexGUI = true;
    // A loaded machine may deliver the paint (and the refresh it posts) after more passes: wait
    // for it, asking again while no paint has taken the request.
    for (int i = 0; i < 500 && dialog->shownThumbnailNames[1] != path; ++i) {
        if (MainGLCanvas_cls::msbQueueRefreshTexGUI)
            v->RefreshEX(true);
        Pump();
        wxMilliSleep(2);
    }
    EXPECT_EQ(dialog->shownThumbnailNames[1], path);
    const wxBitmap& thumb = dialog->thumbnailPanels[1]->GetBitmapC(0);
    ASSERT_TRUE(thumb.IsOk());
    const wxImage shown = thumb.ConvertToImage();
    EXPECT_EQ(shown.GetRed(shown.GetWidth() / 2, shown.GetHeight() / 2), 255);
    EXPECT_EQ(shown.GetGreen(shown.GetWidth() / 2, shown.GetHeight() / 2), 0);
    // "Clear" empties the slot's file; the thumbnail goes after the next load.
    Press(dialog->texturePanel, dialog->texClear[1]);
    EXPECT_EQ(m.mCTexFormat1.mStr, "NONE");
    // "Default" gives the particle texture and no sphere texture.
    Press(dialog->texturePanel, dialog->texDefault);
    EXPECT_EQ(m.mCTexFormat0.mStr, "Texture/ParticleA.png");
    EXPECT_EQ(m.mCTexFormat1.mStr, "NONE");
}

TEST_F(GuiTextureEditor, CustomShaderButtonOpensTheShaderEditor)
{
    TexPropertyGUI_cls* dialog = Open();
    GLAttribute_cls* attribute = ChooseType(0);
    ASSERT_NE(attribute, nullptr);
    Choose(dialog->objectPanel, dialog->objShaderRow + 1, 7);  // the third custom entry
    ASSERT_TRUE(Shown(dialog->objectPanel, dialog->objEditor));
    wxString caption;
    AnswerNextScriptEditor([&](TextEntryDialogEX_cls& d) { caption = d.GetTitle(); }, false, "ignored");
    Press(dialog->objectPanel, dialog->objEditor);
    EXPECT_EQ(caption, "Text Editor");
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    ASSERT_NE(shaders, nullptr);
    EXPECT_NE(shaders->mCCustomString[2].mStr, "ignored");  // cancelled: nothing taken
}

TEST_F(GuiTextureEditor, DestroyedMaterialLeavesAnEmptyWindow)
{
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    {
        // A drawn object's material (a Grid filter's kind) connected as the filters do.
        SceneObjTexture_cls material;
        ConfItemList_cls list;
        material.AppendDefaultItems(list, 2, "Grid");
        mMain->ConnectTextureToDialog(&material, "MyGrid");
        EXPECT_EQ(dialog->GetTitle(), "Texture::MyGrid");
        // Kind 2: the Object page's shader row greyed, the Line page usable, one file row "path".
        EXPECT_FALSE(Enabled(dialog->objectPanel, dialog->objShaderRow + 1));
        EXPECT_TRUE(Enabled(dialog->linePanel, dialog->lnRow + 1));
        EXPECT_EQ(dialog->texturePanel->GetItem(dialog->texFile0Row)->mpCLabel->GetLabel(), "path");
        EXPECT_FALSE(Shown(dialog->texturePanel, dialog->texFile1Row + 1));
        EXPECT_TRUE(Shown(dialog->texturePanel, dialog->texSequence + 1));
        EXPECT_FALSE(Shown(dialog->texturePanel, dialog->texOffset + 1));
    }
    EXPECT_EQ(dialog->connectedTexture, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Texture::Not selected");
    EXPECT_FALSE(Enabled(dialog->objectPanel, dialog->objTransmit));
    // A refresh afterwards reads only the window's own placeholders.
    Post(MenuCommandId::RefreshTexture);
    EXPECT_EQ(dialog->connectedTexture, nullptr);
}

// A filter chosen from the Filter menu (which selects it) shows its own material; choosing a
// filter without one keeps the last; undoing the filter's making leaves the window empty.
TEST_F(GuiTextureEditor, ChosenFilterConnectsItsMaterialAndItsRemovalEmptiesTheWindow)
{
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetCount(), 1);
    auto* object = static_cast<FilterObjectData_cls*>(objects->GetPCData(0));
    EXPECT_EQ(dialog->connectedTexture, &object->mCTexture);
    EXPECT_EQ(dialog->GetTitle(), "Texture::" + object->GetName());
    Post(6098);  // Filter > Text
    ASSERT_EQ(objects->GetCount(), 2);
    auto* text = static_cast<FilterTextData_cls*>(objects->GetPCData(1));
    EXPECT_EQ(dialog->connectedTexture, &text->mCTexture);
    EXPECT_EQ(object->mCTexture.mpCTextureDialog, nullptr);
    // Undo removes the Text filter and its material: nothing stays connected to it.
    mMain->Undo();
    Pump();
    ASSERT_EQ(objects->GetCount(), 1);
    EXPECT_EQ(dialog->connectedTexture, nullptr);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// An edit made in the window belongs to its material: when the filter is deleted the window
// empties and the edit leaves the history with it, so Ctrl+Z and Ctrl+Y step over it and never
// write into the freed material (also run under AddressSanitizer).
TEST_F(GuiTextureEditor, EditOfADeletedFiltersMaterialIsNotReplayed)
{
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Post(6096);  // Filter > Object: made, chosen, its material shown
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    auto* object = static_cast<FilterObjectData_cls*>(objects->GetPCData(0));
    ASSERT_EQ(dialog->connectedTexture, &object->mCTexture);
    const int shininessBefore = object->mCTexture.mCShininess.mValue;
    Type(dialog->objectPanel, dialog->objShininess + 1, "50");
    ASSERT_EQ(object->mCTexture.mCShininess.mValue, 50);

    Post(MenuCommandId::FilterDelete);
    ASSERT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(dialog->connectedTexture, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Texture::Not selected");

    // Ctrl+Z brings the filter back as it was deleted, edit included.
    CtrlKey(dialog->objectPanel, 'Z');
    ASSERT_EQ(objects->GetCount(), 1);
    auto* back = static_cast<FilterObjectData_cls*>(objects->GetPCData(0));
    EXPECT_EQ(back->mCTexture.mCShininess.mValue, 50);
    EXPECT_TRUE(dialog->connectedTexture == nullptr || dialog->connectedTexture == &back->mCTexture);
    // The next Ctrl+Z undoes the filter's making: the edit on the first material is gone.
    CtrlKey(dialog->objectPanel, 'Z');
    EXPECT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(dialog->connectedTexture, nullptr);
    // Ctrl+Y twice: made again, deleted again; the window stays empty.
    CtrlKey(dialog->objectPanel, 'Y');
    ASSERT_EQ(objects->GetCount(), 1);
    EXPECT_EQ(static_cast<FilterObjectData_cls*>(objects->GetPCData(0))->mCTexture.mCShininess.mValue,
              shininessBefore);
    CtrlKey(dialog->objectPanel, 'Y');
    EXPECT_EQ(objects->GetCount(), 0);
    EXPECT_EQ(dialog->connectedTexture, nullptr);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// Tests that send real X input run alone on the display.
class GuiSerialTextureEditor : public GuiTextureEditor {
};
}  // namespace

// Every slider of the window, dragged with the pointer, maps its track onto its label's range:
// a particle type's material with every slider row shown, then a Grid filter's for the Line page.
TEST_F(GuiSerialTextureEditor, EverySliderDraggedByThePointerGivesItsLabelRange)
{
    StderrCapture toolkit;  // what the toolkit logs while the window opens and shows its pages
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(ChooseType(0), nullptr);
    Choose(dialog->objectPanel, dialog->objShaderRow + 1, 3);  // Toon: edge and outline rows
    Choose(dialog->objectPanel, dialog->objTransmit, 1);       // transmit: alpha and the interior
    Choose(dialog->billboardPanel, dialog->bbShaderRow + 1, 1);  // Scatter: clipping and ambient
    Choose(dialog->bumpPanel, 0, 1);
    Choose(dialog->bumpPanel, dialog->bumpDegree[1] - 1, 1);
    Choose(dialog->mirrorPanel, 0, 1);
    dialog->Raise();
    Pump();
    const std::vector<pointer::LabelRange> ranges = {
        {"Edge threshold", 0, 1}, {"Outline Width", 0, 1}, {"Shininess", 0, 100}, {"Alpha", 0, 1},
        {"Alpha Clipping", 0, 1}, {"Ambient Factor", 0, 1}, {"degree", 0, 1},      {"scale", 0, 10},
        {"Reflex min", 0, 1},     {"Reflex max", 0, 1},     {"IOR", 0, 2}};
    const auto pump = [this] { Pump(); };
    std::vector<wxString> dragged;
    auto dragBooks = [&] {
        for (wxNotebook* book : {dialog->drawBook, dialog->materialBook, dialog->lightBook})
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                for (const wxString& label : pointer::DragEverySlider(
                         book, static_cast<int>(i), static_cast<MultiInputPanel_cls*>(book->GetPage(i)), ranges, pump))
                    dragged.push_back(book->GetPageText(i) + ":" + label);
    };
    dragBooks();
    Post(6097);  // Filter > Grid: its material has the Line page
    ASSERT_EQ(dialog->connectedTexture->mOwnerKind, 2);
    dialog->Raise();
    Pump();
    dragBooks();
    for (const char* expected :
         {"Object:Edge threshold", "Object:Outline Width", "Object:Shininess", "Object:Alpha", "Billboard:Alpha Clipping",
          "Billboard:Ambient Factor", "Line:Alpha", "Bump Map:degree", "Bump Map:scale", "Mirror:Reflex min",
          "Mirror:Reflex max", "Interior:IOR"})
        EXPECT_NE(std::find(dragged.begin(), dragged.end(), expected), dragged.end()) << expected << " not dragged";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The colour buttons of the custom shader row and of the Interior page take a click on their
// colour; the material's colours are in the saved project.
TEST_F(GuiSerialTextureEditor, ColourButtonsTakeAClickOnTheirColour)
{
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(ChooseType(0), nullptr);
    Choose(dialog->objectPanel, dialog->objShaderRow + 1, 5);  // the first custom shader
    Choose(dialog->objectPanel, dialog->objTransmit, 1);       // transmit: the Interior rows
    const auto pump = [this] { Pump(); };
    const struct {
        ColorCurveBtn_cls* button;
        std::array<float, 3> colour;
        const char* what;
        const char* saved;
    } cases[] = {
        {dialog->customButton, {0.2f, 0.4f, 0.6f}, "Custom Shader", "0.200000 0.400000 0.600000"},
        {dialog->emissionButton, {0.8f, 0.2f, 0.4f}, "Emission", "0.800000 0.200000 0.400000"},
        {dialog->absorptionButton, {0.4f, 0.8f, 0.2f}, "Absorption", "0.400000 0.800000 0.200000"},
        {dialog->scatteringButton, {0.6f, 0.2f, 0.8f}, "Scattering", "0.600000 0.200000 0.800000"},
    };
    for (const auto& c : cases)
        pointer::PickColour(c.button, c.colour, c.what, pump);
    const std::string file = mDir.File("colours.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    for (const auto& c : cases)
        EXPECT_NE(text.str().find(c.saved), std::string::npos) << c.what << " not in the saved project";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Escape pressed on the keyboard (XTest) closes each tool window that has the key focus, whichever
// of its parts the toolkit gave the focus to.
TEST_F(GuiSerialTextureEditor, EscapeClosesTheToolWindows)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    struct Close {
        Display* display;
        ~Close() { XCloseDisplay(display); }
    } close{display};
    const auto pump = [this] { Pump(); };
    auto shownWindows = [] {
        std::set<wxWindow*> out;
        for (wxWindow* w : wxTopLevelWindows)
            if (w->IsShown())
                out.insert(w);
        return out;
    };
    const struct {
        int command;
        const char* what;
    } windows[] = {{MenuCommandId::TextureEditor, "Texture"},
                   {MenuCommandId::GraphEditor, "Graph Editor"},
                   {MenuCommandId::PovRayConfigure, "POV-Ray configuration"},
                   {MenuCommandId::PeriodicBoundary, "Periodic Boundary"},
                   {MenuCommandId::LogDialog, "log window"},
                   {MenuCommandId::CameraConfig, "View and Camera Config"}};
    for (const auto& w : windows) {
        const std::set<wxWindow*> before = shownWindows();
        Post(w.command);
        wxWindow* opened = nullptr;
        for (wxWindow* t : shownWindows())
            if (!before.count(t))
                opened = t;
        ASSERT_NE(opened, nullptr) << w.what << " did not open";
        const Window x = testx11::FindWindowByTitle(display, std::string(static_cast<wxTopLevelWindow*>(opened)->GetTitle().utf8_str()), getpid());
        ASSERT_NE(x, 0u) << w.what;
        wxUIActionSimulator sim;
        for (int i = 0; i < 3 && opened->IsShown(); ++i) {
            XRaiseWindow(display, x);
            XSetInputFocus(display, x, RevertToParent, CurrentTime);
            XSync(display, False);
            pointer::Settle(pump);
            sim.Char(WXK_ESCAPE);
            pointer::Settle(pump);
        }
        EXPECT_FALSE(opened->IsShown()) << "Escape left the " << w.what << " open";
    }
}

// A window that grew to new rows may be allocated once more at its old size by GTK, while the
// X server's answer to the resize is still on its way (a busy machine makes this common): the
// rows then stay at least at their minimum (clipped for that moment) instead of being squeezed,
// and the toolkit logs no assertion; the real size lays them out as before.
TEST_F(GuiTextureEditor, AnAllocationAtTheOldSizeDoesNotSqueezeTheGrownRows)
{
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const wxSize old = dialog->GetSize();
    ASSERT_NE(ChooseType(0), nullptr);
    const wxSize grown = dialog->GetSize();
    ASSERT_GT(dialog->GetMinSize().y, old.y) << "a connected type gives the window more rows";
    struct Allocation {
        int x, y, width, height;
    };
    // GTK's own allocation, reached through the library the toolkit has loaded.
    auto allocate = reinterpret_cast<void (*)(void*, Allocation*)>(dlsym(RTLD_DEFAULT, "gtk_widget_size_allocate"));
    ASSERT_NE(allocate, nullptr);
    StderrCapture toolkit;
    Allocation at{0, 0, old.x, old.y};  // what GTK does before the resize's answer arrives
    allocate(dialog->GetHandle(), &at);
    ASSERT_EQ(dialog->GetSize(), old) << "the toolkit's allocation did not reach the window";
    for (wxNotebook* book : {dialog->drawBook, dialog->materialBook, dialog->lightBook})
        EXPECT_GE(book->GetSize().y, book->GetMinSize().y) << "a notebook squeezed at the old size";
    at = Allocation{0, 0, grown.x, grown.y};
    allocate(dialog->GetHandle(), &at);
    Pump();
    const std::string log = toolkit.Text();
    EXPECT_EQ(log.find("assertion"), std::string::npos) << log.substr(0, 1500);
    int y = 0;
    for (wxNotebook* book : {dialog->drawBook, dialog->materialBook, dialog->lightBook}) {
        EXPECT_EQ(book->GetPosition().y, y) << "the real size lays the notebooks out one below the other";
        EXPECT_EQ(book->GetSize().y, book->GetMinSize().y);
        y += book->GetSize().y;
    }
}

// Every row of every page lies inside its notebook and the window at the window's own size, none
// squeezed below the size it was laid out with (a cut slider, a ".." button without its label), and
// the toolkit logs no assertion while the window opens and shows its pages: a particle type's
// material with every optional row shown, then an Object filter's with its image sequence on. Each
// page is saved as a picture in the test's folder.
TEST_F(GuiTextureEditor, EveryPageShowsAllItsRowsAtTheWindowsSize)
{
    StderrCapture toolkit;  // what the toolkit logs while the window opens and shows its pages
    TexPropertyGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(ChooseType(0), nullptr);
    Choose(dialog->objectPanel, dialog->objShaderRow + 1, 3);
    Choose(dialog->objectPanel, dialog->objTransmit, 1);
    Choose(dialog->billboardPanel, dialog->bbShaderRow + 1, 1);
    Choose(dialog->bumpPanel, 0, 1);
    Choose(dialog->bumpPanel, dialog->bumpDegree[1] - 1, 1);
    Choose(dialog->mirrorPanel, 0, 1);
    auto checkPages = [&](const char* material) {
        for (wxNotebook* book : {dialog->drawBook, dialog->materialBook, dialog->lightBook})
            layout::ExpectPagesInSight(dialog, book, material, std::string("texture_") + material, [this] { Pump(); });
    };
    checkPages("particle type");
    const std::string log = toolkit.Text();
    EXPECT_EQ(log.find("assertion"), std::string::npos) << log.substr(0, 1500);
    Post(6096);  // Filter > Object: its material, with an image sequence
    ASSERT_EQ(dialog->connectedTexture->mOwnerKind, 1);
    auto* use = dynamic_cast<wxCheckBox*>(dialog->texturePanel->GetPCwxWindow(dialog->texUse));
    ASSERT_NE(use, nullptr);
    use->SetValue(true);
    wxCommandEvent click(wxEVT_COMMAND_CHECKBOX_CLICKED, use->GetId());
    click.SetEventObject(use);
    use->GetEventHandler()->ProcessEvent(click);
    Pump();
    ASSERT_TRUE(dialog->connectedTexture->mCUseImgSeq.mValue);
    checkPages("Object filter");
}
