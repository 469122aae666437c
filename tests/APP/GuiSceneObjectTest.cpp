// The scene objects in the real main window with the example project open: the time line lists
// the "Camera Path" folder and every light in use, the play row's key buttons key them with one
// undo step, and the Light Source Editor's "+" and "-" show and hide a light's rows.
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "BASE/UndoManager.h"
#include "MainWindowHarness.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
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
