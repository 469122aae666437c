// The scene objects in the real main window with the example project open: the time line lists
// the "Camera Path" folder and every light in use, the play row's key buttons key them with one
// undo step, the Light Source Editor's "+" and "-" show and hide a light's rows, a header click
// selects its object, the headers' parent menu sets and detaches parents, and a project whose
// parents form a loop opens with a message.
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "BASE/UndoManager.h"
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "SingleChoiceAnswer.h"
#include "VIEW/MoveItem.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/TextCtrlEX.h"
#include <fstream>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/LightSRCGUI.h"
#include "WIDGET/MultiInput.h"
#include <gtest/gtest.h>
#include <wx/image.h>

namespace {
class GuiSceneObject : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", true}, {"ICONS", true}}));
        wxInitAllImageHandlers();
        StartMain();
        mFrame = mMain->mpCFrameMain;
        ASSERT_NE(mFrame, nullptr);
        mFrame->Show();
        mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Pump();
        GCUndoList.Clear();
    }
    void TearDown() override { End(); }

    ParamGUICtrl_cls* Area() { return mFrame->mpCBtmHalf->mpCParamGUICtrl; }
    // The labels of the listed groups, in the order of their rows.
    std::vector<wxString> ListedLabels()
    {
        std::vector<wxString> labels;
        for (ParamGroup_cls* g : Area()->mvGroups)
            labels.push_back(g->mstrLabel);
        return labels;
    }
    bool RowsShown(ParamGroup_cls* g) { return g->mpCParamGroupGUI && g->mpCParamGroupGUI->IsShown(); }
    void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    int Keys(ParamGroup_cls* g) { return g->mvCParam[0].GetKeyNumber(); }
    void Mouse(wxWindow* w, wxEventType type)
    {
        wxMouseEvent e(type);
        e.m_x = e.m_y = 3;
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.m_rightDown = type == wxEVT_RIGHT_DOWN;
        e.SetId(w->GetId());
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // A right click on a header: the parent menu it would pop up, as (id, label, checked).
    std::vector<std::tuple<int, wxString, bool>> RightClick(ParamGroupGUI_cls* header)
    {
        std::vector<std::tuple<int, wxString, bool>> items;
        ParamGroupGUI_cls::msPopupHook = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems())
                items.emplace_back(item->GetId(), item->GetItemLabelText(), item->IsCheckable() && item->IsChecked());
        };
        Mouse(header->mpCLabel, wxEVT_RIGHT_DOWN);
        ParamGroupGUI_cls::msPopupHook = nullptr;
        return items;
    }
    // A menu item chosen: the menu sends its command to the header.
    void Choose(ParamGroupGUI_cls* header, int id, bool checked = false)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetInt(checked ? 1 : 0);
        e.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    wxColour Background(ParamGroup_cls* g) { return g->mpCParamGroupGUI->GetBackgroundColour(); }

    FrameMain_cls* mFrame = nullptr;
};
}  // namespace

TEST_F(GuiSceneObject, TimeLineListsTheCameraPathFolderAndTheLightsInUse)
{
    const std::vector<wxString> labels = ListedLabels();
    auto at = [&](const wxString& l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
    const long folder = at("Camera Path");
    ASSERT_LT(folder, static_cast<long>(labels.size()));
    const std::vector<wxString> children = {"Camera Translate", "Camera Rotation", "Camera Scale", "Camera Property",
                                            "Anchor Translate"};
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(labels[folder + 1 + i], children[i]);
    EXPECT_EQ(mMain->mpCCameraPathGroup, Area()->mvGroups[folder]);
    EXPECT_EQ(mMain->mpCCameraPath->rootGroup, mMain->mpCCameraPathGroup);
    EXPECT_TRUE(RowsShown(mMain->mpCCameraPathGroup));
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    for (int i = 0; i < LightSRCCtrl_cls::kLights; ++i) {
        ParamGroup_cls* root = lights->GetRootGroup(i);
        ASSERT_TRUE(Area()->IsListed(root)) << i;
        EXPECT_EQ(RowsShown(root), i < lights->GetLightNumber()) << i;
        for (ParamGroup_cls* child : root->mvpCChild)
            EXPECT_TRUE(Area()->IsListed(child)) << child->mstrLabel;
    }
    // Parents and scripts find the objects by these labels.
    EXPECT_EQ(mMain->GetPCSceneObjFromGroupLabel("Camera Path"), mMain->mpCCameraPath);
    EXPECT_EQ(mMain->GetPCSceneObjFromGroupLabel("LightSRC1"), lights->lights[1]);
    EXPECT_NE(mMain->GetPCParamFromID("Camera Property VAngle"), nullptr);
    EXPECT_NE(mMain->GetPCParamFromID("LightSRC0 Strength Strength"), nullptr);
}

TEST_F(GuiSceneObject, PlayRowKeyButtonsKeyTheListedGroupsAndUndoRemovesTheKeys)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    Press(row->mpCButton[3]);  // one step on: a frame without keys
    Press(row->mpCButton[3]);
    ASSERT_GT(clock->miFrame, 0);
    struct Case {
        int button;
        std::vector<ParamGroup_cls*> keyed;
    };
    const Case cases[] = {
        {0, {mMain->mpCAnchorPath->translateGroup}},  // "ANC"
        {1, {mMain->mpCCameraPath->translateGroup}},  // "POS"
        {2, {mMain->mpCCameraPath->translateGroup, mMain->mpCCameraPath->rotationGroup}},  // "POS+ROT"
    };
    for (const Case& c : cases) {
        std::vector<int> before;
        for (ParamGroup_cls* g : c.keyed) {
            ASSERT_TRUE(Area()->IsListed(g)) << g->mstrLabel;
            before.push_back(Keys(g));
        }
        GCUndoList.Clear();
        Press(row->mpCKey[c.button]);
        for (size_t i = 0; i < c.keyed.size(); ++i)
            EXPECT_EQ(Keys(c.keyed[i]), before[i] + 1) << c.keyed[i]->mstrLabel;
        Post(MenuCommandId::Undo);
        for (size_t i = 0; i < c.keyed.size(); ++i)
            EXPECT_EQ(Keys(c.keyed[i]), before[i]) << c.keyed[i]->mstrLabel;
    }
}

TEST_F(GuiSceneObject, LightEditorPlusAndMinusShowAndHideTheLightRows)
{
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    Post(MenuCommandId::LightSourceEditor);
    auto* dialog = static_cast<LightSRCGUI_cls*>(lights->mpCDialog);
    ASSERT_NE(dialog, nullptr);
    const int n = lights->GetLightNumber();
    ASSERT_LT(n, LightSRCCtrl_cls::kLights);
    ParamGroup_cls* added = lights->GetRootGroup(n);
    EXPECT_FALSE(RowsShown(added));
    Press(dialog->selectorPanel->GetPCwxWindow(dialog->iAdd));
    ASSERT_EQ(lights->GetLightNumber(), n + 1);
    EXPECT_TRUE(RowsShown(added));
    // Open, with its Translate, Rotation, Scale and Strength rows.
    EXPECT_FALSE(added->IsFolded());
    for (ParamGroup_cls* child : added->mvpCChild)
        EXPECT_TRUE(RowsShown(child)) << child->mstrLabel;
    // "-" on the new light hides its rows again; undo brings them back.
    Press(dialog->selectorPanel->GetPCwxWindow(dialog->iRemove));
    EXPECT_EQ(lights->GetLightNumber(), n);
    EXPECT_FALSE(RowsShown(added));
    Post(MenuCommandId::Undo);
    Pump();
    EXPECT_EQ(lights->GetLightNumber(), n + 1);
    EXPECT_TRUE(RowsShown(added));
}

// A click on a scene object's header selects the object: its folder and own rows take the
// selected colour, the other objects' headers lose it, the item mover and the Light Source
// Editor follow.
TEST_F(GuiSceneObject, HeaderClickSelectsTheObjectAndColoursItsRows)
{
    const wxColour selected(192, 192, 255), top(255, 255, 96), child(255, 255, 164);
    ParamGroup_cls* folder = mMain->mpCCameraPathGroup;
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    ParamGroup_cls* light1 = lights->GetRootGroup(1);
    EXPECT_EQ(Background(folder), top);
    Mouse(folder->mpCParamGroupGUI->mpCLabel, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(mMain->mpCCameraPath->IsSelected());
    EXPECT_EQ(MoveItem_cls::mspCSelectedObject, mMain->mpCCameraPath);
    EXPECT_EQ(Background(folder), selected);
    EXPECT_EQ(Background(mMain->mpCCameraPath->translateGroup), selected);
    EXPECT_EQ(Background(mMain->mpCAnchorPath->translateGroup), child) << "the anchor's row is not the camera's";

    Mouse(light1->mpCParamGroupGUI->mpCLabel, wxEVT_LEFT_DOWN);
    EXPECT_FALSE(mMain->mpCCameraPath->IsSelected());
    EXPECT_TRUE(lights->lights[1]->IsSelected());
    EXPECT_EQ(lights->mSelectedLight, 1);
    EXPECT_EQ(MoveItem_cls::mspCSelectedObject, lights->lights[1]);
    EXPECT_EQ(Background(folder), top);
    EXPECT_EQ(Background(mMain->mpCCameraPath->translateGroup), child);
    EXPECT_EQ(Background(light1), selected);
    MoveItem_cls::SetSelection(nullptr);
}

// The parent menu of a light's header: "Set Parent Object" offers every scene object by label and
// makes the light follow the anchor (tag " - Anchor +s"); then "Use Parent Scale" and
// "Detach from Parent Obj" appear, and detaching ends the following. The camera has no parents.
TEST_F(GuiSceneObject, ParentMenuSetsAndDetachesTheParentOfALight)
{
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    LightSRC_cls* light = lights->lights[1];
    ParamGroupGUI_cls* header = lights->GetRootGroup(1)->mpCParamGroupGUI;
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(RightClick(mMain->mpCCameraPathGroup->mpCParamGroupGUI).empty());

    auto items = RightClick(header);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<0>(items[0]), 6124);
    EXPECT_EQ(std::get<1>(items[0]), "Set Parent Object");
    EXPECT_TRUE(light->IsSelected()) << "the right click selects the light";

    // The anchor two up: the light's place is its own translate plus the anchor's.
    const double anchorAt[3] = {0, 0, 2};
    mMain->mpCAnchorPath->translateGroup->SetKeyFrame(anchorAt, true, -1, -1);
    mMain->UpdateSceneObjects(-1);  // what every frame does before it draws
    const double before = light->currentPose.mCPosition.mPos[2];
    std::vector<wxString> offered;
    AnswerChoice("Anchor", &offered);
    Choose(header, 6124);
    const std::vector<wxString> expected = {"Camera Path", "Anchor", "LightSRC0", "LightSRC1"};
    ASSERT_GE(offered.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(offered[i], expected[i]);
    EXPECT_EQ(light->parentObjectName.mStr, "Anchor");
    EXPECT_EQ(header->mpCParentTag->GetLabel(), " - Anchor +s");
    EXPECT_EQ(header->mpCParentTag->GetForegroundColour(), wxColour(96, 96, 128));
    mMain->UpdateSceneObjects(-1);
    EXPECT_NEAR(light->currentPose.mCPosition.mPos[2], before + 2, 1e-6);

    items = RightClick(header);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::get<1>(items[1]), "Use Parent Scale");
    EXPECT_TRUE(std::get<2>(items[1]));
    EXPECT_EQ(std::get<1>(items[2]), "Detach from Parent Obj");
    Choose(header, 6125, false);
    EXPECT_FALSE(light->useParentScale.mValue);
    EXPECT_EQ(header->mpCParentTag->GetLabel(), " - Anchor");

    Choose(header, 6126);
    EXPECT_TRUE(light->parentObjectName.mStr.empty());
    EXPECT_EQ(header->mpCParentTag->GetLabel(), "");
    mMain->UpdateSceneObjects(-1);
    EXPECT_NEAR(light->currentPose.mCPosition.mPos[2], before, 1e-6);
    MoveItem_cls::SetSelection(nullptr);
}

// A project whose two lights name each other as parents opens with one message naming both; the
// loop is cut (each pose follows the other once) and both tags show it in red.
TEST_F(GuiSceneObject, ProjectWithAParentLoopOpensWithAMessage)
{
    std::ifstream in(mDir.File("Example/Disc.rkv"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* from : {"---LightSRC 0\nParentObjectName=NONE", "---LightSRC 1\nParentObjectName=NONE"}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        const std::string label = from[12] == '0' ? "LightSRC1" : "LightSRC0";
        text.replace(at + std::string(from).size() - 4, 4, label);
    }
    std::ofstream(mDir.File("Example/Loop.rkv")) << text;
    RecordingMsgBox boxes;
    mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Loop.rkv")));
    Pump();
    LightSRCCtrl_cls* lights = mMain->mpCLightSRCCtrl;
    EXPECT_EQ(lights->lights[0]->parentObjectName.mStr, "LightSRC1");
    EXPECT_TRUE(lights->lights[0]->referenceLoop);
    EXPECT_TRUE(lights->lights[1]->referenceLoop);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].message.Find("LightSRC0, LightSRC1"), wxNOT_FOUND) << boxes.Boxes()[0].message;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lights->GetRootGroup(i)->mpCParamGroupGUI->mpCParentTag->GetForegroundColour(),
                  wxColour(255, 96, 96));
    // The example itself has no loop and opens without a box.
    boxes.Clear();
    mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    Pump();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(lights->lights[0]->referenceLoop);
}
