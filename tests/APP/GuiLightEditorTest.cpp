// The light source editor opened through the real main window's menu command: its rows change the
// chosen light of the program's light set, the project text follows, undo restores each change,
// and the rows shown follow the light's type; scripts read each light's pose.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APP/MenuCommandId.h"
#include "BASE/UndoManager.h"
#include "LUA/LuaReadSnapData.h"
#include "MainWindowHarness.h"
#include "PanelInput.h"
#include "PointerInput.h"
#include "PARAM/Parameters.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/KeyFrame.h"
#include <algorithm>
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/LightSRCGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "PaintWait.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {
class GuiLightEditor : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"ICONS", true}}));
        wxInitAllImageHandlers();
        StartMain();
        ASSERT_NE(mMain->mpCFrameMain, nullptr);
        mLights = mMain->mpCLightSRCCtrl;
        ASSERT_NE(mLights, nullptr);
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    LightSRCGUI_cls* Open()
    {
        Post(MenuCommandId::LightSourceEditor);
        return static_cast<LightSRCGUI_cls*>(mLights->mpCDialog);
    }
    void Click(MultiInputPanel_cls* p, int item, bool value)
    {
        auto* box = static_cast<wxCheckBox*>(p->GetPCwxWindow(item));
        box->SetValue(value);
        wxCommandEvent click(wxEVT_COMMAND_CHECKBOX_CLICKED, box->GetId());
        click.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    void Choose(MultiInputPanel_cls* p, int item, unsigned index)
    {
        panelinput::Choose(p, item, index, [this] { Pump(); });
    }
    // A click on light i's icon in the editor's strip.
    void Pick(LightSRCGUI_cls* dialog, int i)
    {
        auto* strip = dynamic_cast<IconSelector_cls*>(dialog->selectorPanel->GetPCwxWindow(dialog->iSelector));
        ASSERT_NE(strip, nullptr);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = 20 * i + 8;
        down.m_y = strip->GetClientSize().y / 2;
        down.m_leftDown = true;
        down.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(down);
        Pump();
    }
    IconSelector_cls* Strip(LightSRCGUI_cls* dialog)
    {
        return dynamic_cast<IconSelector_cls*>(dialog->selectorPanel->GetPCwxWindow(dialog->iSelector));
    }
    wxString Project() const { return mMain->BuildProjectText(true); }
    // Types into a box of the editor and commits it with Enter, as a user does.
    void Type(MultiInputPanel_cls* p, int item, const wxString& text)
    {
        panelinput::TypeAndCommit(p, item, text, [this] { Pump(); });
    }
    wxString BoxText(MultiInputPanel_cls* p, int item) { return panelinput::FieldText(p, item); }
    // The picture of view 0 after a paint, without its top rows (the message line there shows
    // the time the paint took).
    std::vector<unsigned char> Picture()
    {
        MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));
        rgb.resize(size_t(w) * std::max(0, h - 40) * 3);  // rows from the bottom up
        return rgb;
    }

    LightSRCCtrl_cls* mLights = nullptr;
};

}  // namespace

TEST_F(GuiLightEditor, MenuCommandOpensTheEditorOnTheChosenLight)
{
    EXPECT_TRUE(mMain->mpCFrameMain->GetMenuBar()->IsEnabled(MenuCommandId::LightSourceEditor));
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Light Source Editor");
    EXPECT_EQ(dialog->GetParent(), mMain->mpCFrameMain);
    // The rows show the chosen light's own values.
    EXPECT_EQ(dialog->paramPanel->GetItem(dialog->iValid)->mpVariable, &mLights->lights[0]->enable.mValue);
    // A second command reuses the one editor.
    EXPECT_EQ(Open(), dialog);
    // A light chosen elsewhere (a pick in a view) becomes the editor's chosen light.
    mLights->SelectLight(1);
    EXPECT_EQ(dialog->paramPanel->GetItem(dialog->iValid)->mpVariable, &mLights->lights[1]->enable.mValue);
    EXPECT_EQ(dialog->selectedIndex, 1u);
}

// Each row's edit lands in the light set's light, changes the project text and is one undo step.
TEST_F(GuiLightEditor, EditsChangeTheLightAndUndoRestoresThem)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Choose light 1 through the selector: the rows rebind to it.
    Pick(dialog, 1);
    ASSERT_EQ(mLights->mSelectedLight, 1);
    LightSRC_cls* light = mLights->lights[1];
    ASSERT_EQ(dialog->paramPanel->GetItem(dialog->iShadow)->mpVariable, &light->castShadow.mValue);

    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> changed;
        const char* key;
    };
    const Case cases[] = {
        {"enable", [&] { Click(dialog->paramPanel, dialog->iValid, !light->enable.mValue); },
         [&] { return light->enable.mValue == false; }, "LightSRC1Enable="},
        {"cast shadow", [&] { Click(dialog->paramPanel, dialog->iShadow, false); },
         [&] { return light->castShadow.mValue == false; }, "LightSRC1CastShadow="},
        {"type", [&] { Choose(dialog->paramPanel, dialog->iType, LightSRC_cls::SPOT_LIGHT); },
         [&] { return light->type.mValue == LightSRC_cls::SPOT_LIGHT; }, "LightSRC1Type="},
    };
    for (const Case& c : cases) {
        const wxString before = Project();
        const int lightZeroType = mLights->lights[0]->type.mValue;
        GCUndoList.Clear();
        c.edit();
        EXPECT_TRUE(c.changed()) << c.what;
        const wxString after = Project();
        EXPECT_NE(after, before) << c.what;
        EXPECT_TRUE(after.Contains(c.key)) << c.what;
        EXPECT_EQ(mLights->lights[0]->type.mValue, lightZeroType) << c.what << ": the other light stays";
        EXPECT_EQ(GCUndoList.GetCount(), 1u) << c.what;
        mMain->Undo();
        Pump();
        EXPECT_FALSE(c.changed()) << c.what;
        EXPECT_EQ(Project(), before) << c.what;
    }
}

// The rows shown follow the light's type and switches.
TEST_F(GuiLightEditor, RowsFollowTypeAndSwitches)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    LightSRC_cls* light = mLights->lights[0];
    MultiInputPanel_cls* p = dialog->paramPanel;
    auto shown = [&](int item) { return p->GetPCwxWindow(item)->IsShown(); };

    Choose(p, dialog->iType, LightSRC_cls::PARALLEL_LIGHT);
    EXPECT_FALSE(shown(dialog->iSpotAngle));
    EXPECT_FALSE(shown(dialog->iFadeDistance));
    EXPECT_FALSE(shown(dialog->iDrawObject));
    EXPECT_FALSE(p->GetPCwxWindow(dialog->iFade)->IsEnabled());

    Choose(p, dialog->iType, LightSRC_cls::SPOT_LIGHT);
    EXPECT_EQ(light->type.mValue, LightSRC_cls::SPOT_LIGHT);
    EXPECT_TRUE(shown(dialog->iSpotAngle));
    EXPECT_TRUE(shown(dialog->iDrawObject));
    EXPECT_TRUE(p->GetPCwxWindow(dialog->iFade)->IsEnabled());

    const bool area = light->lightArea.mValue;
    Click(p, dialog->iArea, !area);
    EXPECT_EQ(shown(dialog->iAreaSize), !area);
    Click(p, dialog->iArea, area);
    EXPECT_EQ(shown(dialog->iAreaSize), area);
}

// A new x typed into "Translate" becomes a key of the light's Translate group at the current time.
TEST_F(GuiLightEditor, TypedPlacementBecomesAKeyAtTheCurrentTime)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    LightSRC_cls* light = mLights->lights[0];
    MultiInputPanel_cls* p = dialog->paramPanel;
    ASSERT_EQ(p->GetItem(dialog->iTranslate)->mpVariable, &light->translateGroup->mvCParam[0].mCurrentValue);
    const double t = Parameters_cls::msCurrentDoubleIndex;
    const double target = light->translateGroup->mvCParam[0].CalcInterpolatedValue(t, -1, false) + 3.25;
    auto* box = static_cast<wxTextCtrl*>(p->GetPCwxWindow(dialog->iTranslate));
    box->ChangeValue(wxString::Format("%g", target));
    p->AssignBase(dialog->iTranslate);
    Pump();
    EXPECT_DOUBLE_EQ(light->translateGroup->mvCParam[0].mCurrentValue, target);
    EXPECT_NEAR(light->translateGroup->mvCParam[0].CalcInterpolatedValue(t, -1, false), target, 1e-9);
    // Other lights keep their placement.
    EXPECT_NE(mLights->lights[1]->translateGroup->mvCParam[0].mCurrentValue, target);
}

// "+" brings the next light into use and chooses it, as one undo step; with seven it changes nothing.
TEST_F(GuiLightEditor, AddButtonTakesTheNextLightIntoUse)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const int n = mLights->GetLightNumber();
    ASSERT_LT(n, LightSRCCtrl_cls::kLights);
    const int selected = mLights->mSelectedLight;
    auto press = [&] {
        wxWindow* button = dialog->selectorPanel->GetPCwxWindow(dialog->iAdd);
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Pump();
    };
    GCUndoList.Clear();
    press();
    EXPECT_EQ(mLights->GetLightNumber(), n + 1);
    EXPECT_EQ(mLights->mSelectedLight, n);
    EXPECT_EQ(dialog->paramPanel->GetItem(dialog->iValid)->mpVariable, &mLights->lights[n]->enable.mValue);
    EXPECT_TRUE(mMain->BuildProjectText(true).Contains(wxString::Format("LightNumber=%d", n + 1)));
    mMain->Undo();
    Pump();
    EXPECT_EQ(mLights->GetLightNumber(), n);
    EXPECT_EQ(mLights->mSelectedLight, selected);

    for (int i = n; i < LightSRCCtrl_cls::kLights + 1; ++i)
        press();
    EXPECT_EQ(mLights->GetLightNumber(), LightSRCCtrl_cls::kLights);
}

// "-" takes the chosen light out of use, the following lights moving down; one undo restores the
// count, the choice and every moved value. With no light in use the rows are disabled.
TEST_F(GuiLightEditor, RemoveButtonMovesTheFollowingLightsDownAndUndoes)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    mLights->lightNumber.mValue = 3;
    mLights->lights[2]->type.mValue = LightSRC_cls::SPOT_LIGHT;
    mLights->lights[2]->castShadow.mValue = false;
    mLights->lights[1]->type.mValue = LightSRC_cls::POINT_LIGHT;
    Pick(dialog, 1);
    ASSERT_EQ(mLights->mSelectedLight, 1);
    auto press = [&](int item) {
        wxWindow* button = dialog->selectorPanel->GetPCwxWindow(item);
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Pump();
    };
    const wxString before = Project();
    GCUndoList.Clear();
    press(dialog->iRemove);
    EXPECT_EQ(mLights->GetLightNumber(), 2);
    EXPECT_EQ(mLights->mSelectedLight, 1);
    EXPECT_EQ(mLights->lights[1]->type.mValue, LightSRC_cls::SPOT_LIGHT);
    EXPECT_FALSE(mLights->lights[1]->castShadow.mValue);
    EXPECT_TRUE(dialog->paramPanel->GetPCwxWindow(dialog->iSpotAngle)->IsShown());
    mMain->Undo();
    Pump();
    EXPECT_EQ(mLights->GetLightNumber(), 3);
    EXPECT_EQ(mLights->lights[1]->type.mValue, LightSRC_cls::POINT_LIGHT);
    EXPECT_EQ(Project(), before);

    // Removing every light leaves the rows disabled; a further "-" changes nothing.
    for (int i = 0; i < 4; ++i)
        press(dialog->iRemove);
    EXPECT_EQ(mLights->GetLightNumber(), 0);
    EXPECT_FALSE(dialog->paramPanel->GetPCwxWindow(dialog->iValid)->IsEnabled());
    press(dialog->iAdd);
    EXPECT_EQ(mLights->GetLightNumber(), 1);
    EXPECT_TRUE(dialog->paramPanel->GetPCwxWindow(dialog->iValid)->IsEnabled());
}

// Scripts read each light in use under its name, as the views publish the poses before they
// draw: its position, the direction it faces and its yaw, pitch and roll worked out from those
// vectors.
TEST_F(GuiLightEditor, ScriptsReadEachLightsPose)
{
    LightSRC_cls* light = mLights->lights[0];
    ASSERT_GE(mLights->GetLightNumber(), 1);
    const double position[3] = {1, 2, 3};
    const double rotation[3] = {0, 30, 60};  // roll, pitch, yaw
    light->translateGroup->SetKeyFrame(position, true, 0.0, -1);
    light->rotationGroup->SetKeyFrame(rotation, true, 0.0, -1);
    light->targetMode.mValue = 0;
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_NE(view, nullptr);
    const int paints = view->miPaintCount;
    for (int i = 0; i < 100 && view->miPaintCount == paints; ++i) {
        view->Refresh();
        Pump();
    }
    ASSERT_GT(view->miPaintCount, paints);

    const std::string name = light->GetLabel().utf8_string();
    LuaReadSnapData_cls reader;
    reader.OpenLuaBase(wxString::FromUTF8("function f(what) return C.GetObjectInfo('" + name + "', what, 0) end"));
    lua_State* L = reader.GetLuaState();
    ASSERT_NE(L, nullptr);
    auto get = [&](const char* what) {
        lua_settop(L, 0);
        lua_getglobal(L, "f");
        lua_pushstring(L, what);
        std::vector<double> out;
        if (LuaBase_cls::PCall(L, 1, LUA_MULTRET) == LUA_OK)
            for (int i = 1; i <= lua_gettop(L); ++i)
                out.push_back(lua_tonumber(L, i));
        return out;
    };
    const double kDeg = 3.14159265358979 / 180;
    const std::vector<std::pair<const char*, std::vector<double>>> expected = {
        {"position", {1, 2, 3}},
        {"direction", {std::cos(30 * kDeg) * std::cos(60 * kDeg), std::cos(30 * kDeg) * std::sin(60 * kDeg), -std::sin(30 * kDeg)}},
        {"rotation", {60, 30, 0}},
    };
    for (const auto& [what, values] : expected) {
        const std::vector<double> got = get(what);
        ASSERT_EQ(got.size(), values.size()) << what;
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(got[k], values[k], 1e-3) << what << " " << k;
    }
    // The camera stays readable beside the lights.
    EXPECT_EQ(LuaReadSnapData_cls::msVstrPositionTag.front(), "camera");
}

// The icon strip: one icon per light in use (the spot icon for spot lights); a click chooses the
// light, selects it on the time line; undo of an added light takes its icon away again.
TEST_F(GuiLightEditor, IconStripChoosesLightsAndFollowsUndo)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    IconSelector_cls* strip = Strip(dialog);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(mLights->GetLightNumber(), 2);
    EXPECT_EQ(strip->GetIconCount(), 2);
    EXPECT_EQ(strip->GetCounterText(), "0/2");
    Pick(dialog, 1);
    EXPECT_EQ(mLights->mSelectedLight, 1);
    EXPECT_EQ(strip->GetValueInt(), 1);
    EXPECT_TRUE(mLights->lights[1]->selected);  // the time line and the move tool follow
    EXPECT_FALSE(mLights->lights[0]->selected);
    EXPECT_EQ(dialog->paramPanel->GetItem(dialog->iValid)->mpVariable, &mLights->lights[1]->enable.mValue);
    // A spot light shows the spot icon.
    EXPECT_TRUE(dialog->selectorIcons[1].IsSameAs(dialog->lightIcons[0]));
    Choose(dialog->paramPanel, dialog->iType, LightSRC_cls::SPOT_LIGHT);
    EXPECT_TRUE(dialog->selectorIcons[1].IsSameAs(dialog->lightIcons[1]));
    // "+" adds a third icon; undo (the main window's command) takes it away through the refresh.
    GCUndoList.Clear();
    wxWindow* add = dialog->selectorPanel->GetPCwxWindow(dialog->iAdd);
    wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, add->GetId());
    click.SetEventObject(add);
    add->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_EQ(strip->GetIconCount(), 3);
    EXPECT_EQ(strip->GetValueInt(), 2);
    Post(MenuCommandId::Undo);
    EXPECT_EQ(mLights->GetLightNumber(), 2);
    EXPECT_EQ(strip->GetIconCount(), 2);
    EXPECT_LT(strip->GetValueInt(), 2);
}

// Each edit typed into the editor is one undo step; undo shows the restored value in the editor
// and the view draws as before the edit.
TEST_F(GuiLightEditor, UndoShowsTheRestoredValueInTheEditorAndTheView)
{
    mMain->mpCFrameMain->Show();
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(mLights->mSelectedLight, 0);
    LightSRC_cls* light = mLights->lights[0];
    MultiInputPanel_cls* p = dialog->paramPanel;
    Choose(p, dialog->iType, LightSRC_cls::SPOT_LIGHT);
    Choose(p, dialog->iFade, 1);
    const double t = Parameters_cls::msCurrentDoubleIndex;
    struct Case {
        const char* what;
        int item;
        const char* typed;
        std::function<double()> value;
    };
    const Case cases[] = {
        {"Translate x", dialog->iTranslate, "5.5",
         [&] { return light->translateGroup->mvCParam[0].GetInterpolatedValue(t, -1, false); }},
        {"Rotate y", dialog->iRotate + 1, "20",
         [&] { return light->rotationGroup->mvCParam[1].GetInterpolatedValue(t, -1, false); }},
        {"L. Strength", dialog->iStrength, "0.25",
         [&] { return light->strengthGroup->mvCParam[0].GetInterpolatedValue(t, -1, false); }},
        {"Spot Angle", dialog->iSpotAngle, "60", [&] { return light->spotAngle.mValue; }},
        {"Fade Distance", dialog->iFadeDistance, "3", [&] { return light->fadeDistance.mValue; }},
    };
    for (const Case& c : cases) {
        const wxString shown = BoxText(p, c.item);
        const double before = c.value();
        const std::vector<unsigned char> picture = Picture();
        GCUndoList.Clear();
        Type(p, c.item, c.typed);
        double typed = 0;
        ASSERT_TRUE(wxString(c.typed).ToCDouble(&typed));
        EXPECT_NEAR(c.value(), typed, 1e-6) << c.what;
        if (c.item == dialog->iTranslate) {
            EXPECT_NE(Picture(), picture) << "the moved light did not change the view";
        }
        Post(MenuCommandId::Undo);
        EXPECT_EQ(GCUndoList.muPosition, 0u) << c.what << ": one edit, one undo step";
        EXPECT_NEAR(c.value(), before, 1e-9) << c.what;
        EXPECT_EQ(BoxText(p, c.item), shown) << c.what << ": the editor shows the restored value";
        EXPECT_EQ(Picture(), picture) << c.what << ": the view draws as before the edit";
    }
}

namespace {
// Tests that send real X input run alone on the display.
class GuiSerialLightEditor : public GuiLightEditor {
};
}  // namespace

// The editor's sliders, dragged with the pointer, map their tracks onto the ranges of their rows;
// a drag is one undo step.
TEST_F(GuiSerialLightEditor, EverySliderDraggedByThePointerGivesItsLabelRange)
{
    LightSRCGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    LightSRC_cls* light = mLights->lights[0];
    MultiInputPanel_cls* p = dialog->paramPanel;
    Choose(p, dialog->iType, LightSRC_cls::SPOT_LIGHT);  // shows "Spot Angle"
    Choose(p, dialog->iFade, 1);                         // shows "Fade Distance"
    dialog->Raise();
    Pump();
    const std::vector<pointer::LabelRange> ranges = {
        {"L. Strength", 0, 2}, {"Fade Distance", 1, 10}, {"Spot Angle", 0, 180}};  // a fade starts at 1
    const std::vector<wxString> dragged = pointer::DragEverySlider(nullptr, 0, p, ranges, [this] { Pump(); });
    for (const char* expected : {"L. Strength", "Fade Distance", "Spot Angle"})
        EXPECT_NE(std::find(dragged.begin(), dragged.end(), expected), dragged.end()) << expected << " not dragged";
    // The dragged strength is keyed at the current time.
    EXPECT_NEAR(light->strengthGroup->mvCParam[0].GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false),
                1.0, 0.06);
    EXPECT_NEAR(light->spotAngle.mValue, 90, 180 * 0.03);
    // One more drag is one undo step that takes the value back.
    GCUndoList.Clear();
    const double angle = light->spotAngle.mValue;
    pointer::DragSlider(dynamic_cast<wxSlider*>(p->GetPCwxWindow(dialog->iSpotAngle + 1)), 0.9, [this] { Pump(); });
    EXPECT_GT(light->spotAngle.mValue, angle + 30);
    Post(MenuCommandId::Undo);
    EXPECT_EQ(GCUndoList.muPosition, 0u) << "one drag, one undo step";
    EXPECT_EQ(light->spotAngle.mValue, angle);
}

namespace {
// The editor over the example series, with real X input: the views paint its frames.
class GuiSerialLightTyping : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}, {"Texture", false}}));
        wxInitAllImageHandlers();
        StartShownMain();
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // Serves events until the view has painted `count` more times (or a bounded number of rounds).
    void WaitPaints(int count)
    {
        const int until = View0()->miPaintCount + count;
        for (int i = 0; i < 2000 && View0()->miPaintCount < until; ++i) {
            if (i % 50 == 0)
                View0()->RefreshEX(true);
            Pump();
            wxMilliSleep(2);
        }
        EXPECT_GE(View0()->miPaintCount, until) << "the view did not paint";
    }
    void PressPlayRow(int button)
    {
        wxWindow* b = mMain->mpCTimeCtrl->mpCPlayCtrlGUI->mpCButton[button];
        wxCommandEvent click(wxEVT_BUTTON, b->GetId());
        click.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
};
}  // namespace

// Translate x clicked and typed with the keyboard, without Enter: the value stays in the box while
// the main window is resized (the editor refreshes after every paint) and nothing is keyed; when
// the series starts to play, the first step keys it at the frame it was typed at, before the
// frame changes, and the box follows the frames from then on.
TEST_F(GuiSerialLightTyping, ValueTypedWithoutEnterSurvivesAResizeAndIsKeyedWherePlaybackStarts)
{
    Post(MenuCommandId::LightSourceEditor);
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    auto* dialog = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    Parameters_cls& x = lights->lights[lights->mSelectedLight]->translateGroup->mvCParam[0];
    MultiInputPanel_cls* p = dialog->paramPanel;
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(dialog->iTranslate));
    ASSERT_NE(box, nullptr);
    dialog->Raise();
    WaitPaints(1);
    const auto pump = [this] { Pump(); };
    const std::vector<KeyFrame_cls> keys = x.mvKey;
    pointer::ClickAt(box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2), pump);
    wxUIActionSimulator sim;
    sim.Char('a', wxMOD_CONTROL);
    pointer::Settle(pump);
    sim.Text("777");
    pointer::Settle(pump);
    ASSERT_EQ(box->GetValue().ToStdString(), "777") << "the typing did not reach the box";

    wxFrame* frame = mMain->mpCFrameMain;
    const wxSize size = frame->GetSize();
    frame->SetSize(wxSize(size.x - 300, size.y - 200));
    WaitPaints(2);
    frame->SetSize(size);
    WaitPaints(2);
    EXPECT_EQ(box->GetValue().ToStdString(), "777") << "a resize replaced the value being typed";
    EXPECT_EQ(x.mvKey.size(), keys.size()) << "a key was written before the frame changed";

    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    const double typedAt = Parameters_cls::msCurrentDoubleIndex;
    const bool hadKey = x.IsKeyFrame(typedAt, -1);
    PressPlayRow(6);  // repeat
    PressPlayRow(4);  // play
    ASSERT_TRUE(clock->mbPlaying);
    const int from = clock->miFrame;
    for (int i = 0; i < 4000 && clock->miFrame == from; ++i)
        WaitPaints(1);
    PressPlayRow(4);  // stop
    PressPlayRow(6);
    EXPECT_FALSE(clock->mbPlaying);
    EXPECT_EQ(x.mvKey.size(), keys.size() + (hadKey ? 0 : 1));
    EXPECT_TRUE(x.IsKeyFrame(typedAt, -1)) << "not keyed at the frame it was typed at";
    EXPECT_DOUBLE_EQ(x.GetInterpolatedValue(typedAt, -1, false), 777.0);
}

// Translate x, y and z keyed at frames 0 and 7; at frame 3 Translate x is clicked and 777 typed
// without Enter (real X input), then the play row's last-frame button is clicked with the
// pointer. The text is keyed at frame 3, where it was typed, and the box shows frame 7's value.
// The project saved and read back holds the group's keys as they were and new keys only at
// frame 3 (the linked group keys y and z there with the values they had).
TEST_F(GuiSerialLightTyping, AValueTypedWithoutEnterIsKeyedAtTheFrameItWasTypedAt)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    const int last = clock->miTimeMaxFrame;
    ASSERT_GT(last, 3);
    Post(MenuCommandId::LightSourceEditor);
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    auto* dialog = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    const int light = lights->mSelectedLight;
    auto group = [&] { return lights->lights[light]->translateGroup; };
    for (int c = 0; c < 3; ++c) {
        group()->mvCParam[c].ExecCommandSetKey(0.0, 1.0 + c, KEY_LINEAR, 0, 0);
        group()->mvCParam[c].ExecCommandSetKey(1.0, 2.5 + c, KEY_LINEAR, 0, 0);
    }
    std::vector<std::pair<double, double>> before[3];
    for (int c = 0; c < 3; ++c)
        for (const KeyFrame_cls& k : group()->mvCParam[c].mvKey)
            before[c].push_back({k.mDoubleIndex, k.mValue});
    const double atLast = group()->mvCParam[0].GetInterpolatedValue(1.0, -1, false);
    // The group is linked: a key of one component keys all three at that frame (y and z with
    // the values they had there).
    ASSERT_TRUE(group()->IsLinked());
    double atThree[3];
    for (int c = 0; c < 3; ++c)
        atThree[c] = group()->mvCParam[c].GetInterpolatedValue(3.0 / last, -1, false);
    clock->SetFrameCommand(3, -1);
    Pump();
    WaitPaints(1);
    MultiInputPanel_cls* p = dialog->paramPanel;
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(dialog->iTranslate));
    ASSERT_NE(box, nullptr);
    dialog->Raise();
    const auto pump = [this] { Pump(); };
    pointer::ClickAt(box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2), pump);
    wxUIActionSimulator sim;
    sim.Char('a', wxMOD_CONTROL);
    pointer::Settle(pump);
    sim.Text("777");
    pointer::Settle(pump);
    ASSERT_EQ(box->GetValue().ToStdString(), "777") << "the typing did not reach the box";
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(group()->mvCParam[c].mvKey.size(), before[c].size()) << "keyed before the frame changed";

    wxWindow* end = clock->mpCPlayCtrlGUI->mpCButton[5];  // the last-frame button
    // The editor stays where it is (a raise of the main window would take the focus from the
    // field, and its own commit would come first).
    ASSERT_FALSE(dialog->GetScreenRect().Intersects(end->GetScreenRect())) << "the editor covers the button";
    pointer::ClickAt(end, wxPoint(end->GetSize().x / 2, end->GetSize().y / 2), pump);
    for (int i = 0; i < 200 && clock->miFrame != last; ++i)
        Pump();
    ASSERT_EQ(clock->miFrame, last);
    WaitPaints(2);
    EXPECT_DOUBLE_EQ(std::stod(box->GetValue().ToStdString()), atLast) << "the box does not show the new frame's value";

    const std::string file = mDir.File("typed.rkv");
    ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(file), true));
    ASSERT_TRUE(mMain->ReadProjectFile(wxString::FromUTF8(file)));
    Pump();
    const double three = 3.0 / last;
    std::vector<std::pair<double, double>> expected[3] = {before[0], before[1], before[2]};
    for (int c = 0; c < 3; ++c) {
        expected[c].push_back({three, c == 0 ? 777.0 : atThree[c]});
        std::stable_sort(expected[c].begin(), expected[c].end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const std::vector<KeyFrame_cls>& read = group()->mvCParam[c].mvKey;
        ASSERT_EQ(read.size(), expected[c].size());
        for (size_t k = 0; k < read.size(); ++k) {
            EXPECT_NEAR(read[k].mDoubleIndex, expected[c][k].first, 1e-9) << k;
            EXPECT_NEAR(read[k].mValue, expected[c][k].second, 1e-6 * (1 + std::abs(expected[c][k].second))) << k;
        }
    }
}

// Translate x only clicked into (real X input, nothing typed): the box keeps following the frame
// (the play row's step buttons) and an undo of the step; nothing is keyed.
TEST_F(GuiSerialLightTyping, AFieldOnlyClickedIntoFollowsTheFrameAndUndo)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    Post(MenuCommandId::LightSourceEditor);
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    auto* dialog = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    Parameters_cls& x = lights->lights[lights->mSelectedLight]->translateGroup->mvCParam[0];
    x.ExecCommandSetKey(0.0, 1.0, KEY_LINEAR, 0, 0);
    x.ExecCommandSetKey(1.0, 8.0, KEY_LINEAR, 0, 0);
    clock->SetFrameCommand(2, -1);
    Pump();
    WaitPaints(1);
    const size_t keys = x.mvKey.size();
    MultiInputPanel_cls* p = dialog->paramPanel;
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(dialog->iTranslate));
    ASSERT_NE(box, nullptr);
    const auto pump = [this] { Pump(); };
    pointer::ClickAt(box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2), pump);
    auto shown = [&] { return std::stod(box->GetValue().ToStdString()); };
    auto value = [&] { return x.GetInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false); };
    EXPECT_NEAR(shown(), value(), 1e-4);
    const double atTwo = value();
    PressPlayRow(3);  // one step forward
    WaitPaints(1);
    ASSERT_EQ(clock->miFrame, 3);
    EXPECT_NE(value(), atTwo);
    EXPECT_NEAR(shown(), value(), 1e-4) << "the clicked box stayed at the last frame's value";
    Post(MenuCommandId::Undo);
    WaitPaints(1);
    ASSERT_EQ(clock->miFrame, 2);
    EXPECT_NEAR(shown(), atTwo, 1e-4) << "the clicked box does not follow the undo";
    EXPECT_EQ(x.mvKey.size(), keys) << "a click keyed a value";
}
