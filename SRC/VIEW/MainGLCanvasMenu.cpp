// The view's context menu and keys: linking to the camera pose, centring the pivot, toggling the
// projection, the editor of the depth-range expression; keys go on to the main window's
// shortcut table.
#include "BASE/Commands.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "SCENE/CameraPath.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/menu.h>
#include <cmath>
#include "BASE/MenuCommandId.h"

namespace {
enum {
    ID_MOVE_TO_CAM = MenuCommandId::ViewMoveToCamera,
    ID_KEY_POS = MenuCommandId::ViewKeyPosition,
    ID_KEY_POS_ROT = MenuCommandId::ViewKeyPositionRotation,
    ID_KEY_ANC = MenuCommandId::ViewKeyAnchor,
    ID_TOGGLE_LINK = MenuCommandId::ViewToggleLink,
    ID_TOGGLE_LINK2 = MenuCommandId::ViewToggleLink2,
    ID_TOGGLE_PERSPECTIVE = MenuCommandId::ViewTogglePerspective,
    ID_CENTER_ORIGIN = MenuCommandId::ViewCenterOrigin,
    ID_CENTER_ITEM = MenuCommandId::ViewCenterItem,
    ID_DEPTH_EXPRESSION = MenuCommandId::ViewDepthExpression
};
}  // namespace

namespace {
// Keypad digits and Enter count like the main keys.
int NormalizeQuickKey(const wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return '0' + (key - WXK_NUMPAD0);
    if (key == WXK_NUMPAD_ENTER)
        return 13;
    if (key == WXK_NUMPAD_DECIMAL)
        return '.';
    if (key == WXK_NUMPAD_SUBTRACT)
        return '-';
    return key;
}
}  // namespace

void MainGLCanvas_cls::ShowMenu(int x, int y)
{
    wxMenu menu;
    menu.Append(ID_MOVE_TO_CAM, wxGetTranslation("Move to Cam Pos"));
    menu.Append(ID_KEY_POS, wxString::Format("%s %s", wxGetTranslation("Sey Key Cam Pos"), wxGetTranslation("(Pos)")));
    menu.Append(ID_KEY_POS_ROT,
                wxString::Format("%s %s", wxGetTranslation("Sey Key Cam Pos"), wxGetTranslation("(Pos+Rot)")));
    menu.Append(ID_KEY_ANC, wxGetTranslation("Sey Key Anc Pos"));
    menu.Append(ID_TOGGLE_LINK, wxGetTranslation("Link/Unlink to Cam"));
    menu.Append(ID_TOGGLE_LINK2, wxGetTranslation("Unlink but view remains here"));
    // The entries that have keys show them, as the shortcut table binds them now.
    auto keyed = [&menu](int id, const char* label) {
        if (msfnShortcutMenuItem)
            msfnShortcutMenuItem(&menu, id);
        else
            menu.Append(id, wxGetTranslation(label));
    };
    menu.AppendSeparator();
    keyed(ID_CENTER_ORIGIN, "Center Origin");
    keyed(ID_CENTER_ITEM, "Center Item");
    menu.AppendSeparator();
    keyed(ID_TOGGLE_PERSPECTIVE, "Toggle Perspective");
    // The view's near and far planes by script; reachable here while the camera dialog is not.
    menu.AppendSeparator();
    menu.Append(ID_DEPTH_EXPRESSION, wxGetTranslation("Depth Range Expression"));
    // Captured input would keep the popup from seeing its own clicks.
    if (HasCapture())
        ReleaseMouse();
    PopupMenu(&menu, x, y);
}

void MainGLCanvas_cls::OnMenu(wxCommandEvent& event)
{
    ProcMenuCommand(event.GetId());
}

void MainGLCanvas_cls::ProcMenuCommand(int id)
{
    int mode = GetDisplayMode();
    switch (id) {
    case ID_MOVE_TO_CAM:
        LinkageConnect();
        break;
    case ID_KEY_POS:
    case ID_KEY_POS_ROT:
    case ID_KEY_ANC:
        // Keying the camera path belongs to the main window, which acts on the active view; view 4
        // sits in the Extra window, whose owner is the main window.
        if (wxWindow* top = WidgetCommon_cls::GetMainWindowOf(this)) {
            wxCommandEvent forward(wxEVT_MENU, id);
            wxPostEvent(top->GetEventHandler(), forward);
        }
        return;
    case ID_TOGGLE_LINK:
        if (mode < 8) {
            LinkageConnect();
        } else {
            SetDisplayMode(0, true);
            if (mCGLGeometry.mValue == 1)
                mCGLGeometry.mValue = 0;
        }
        break;
    case ID_TOGGLE_LINK2:
        if (mode == 8 || mode == 9) {
            KeepDrawnPoseAsFree();
            SetDisplayMode(0, true);
            if (mCGLGeometry.mValue == 1)
                mCGLGeometry.mValue = 0;
        }
        break;
    case ID_TOGGLE_PERSPECTIVE:
        TogglePerspective();
        break;
    case ID_CENTER_ORIGIN:
        msCAnchorPos = Position_cls();
        msCAnchorPosOrtho = Position_cls();
        RefreshEX(false);
        break;
    case ID_DEPTH_EXPRESSION:
        OpenExpressionDialog();
        return;
    case ID_CENTER_ITEM:
        // Without a selected item there is nothing to centre on; the view repaints either way.
        SetPivotToItem(0);
        RefreshEX(false);
        break;
    default:
        return;
    }
    if (mpCParentPanel)
        mpCParentPanel->UpdateWindow();
    Refresh(false);
}

std::function<void(wxMenu*, int)> MainGLCanvas_cls::msfnShortcutMenuItem;

void MainGLCanvas_cls::KeepDrawnPoseAsFree()
{
    // The pose this frame draws with now, not the one the path camera held when it was last
    // painted: the clock may have moved since.
    UpdateCamera();
    mCFreeCamera = mCCamera;
    // A free camera always looks at the pivot; a path camera need not. The pivot moves onto the
    // line of sight, as deep as it was, so that the free view draws the very same picture.
    double* pivot = msCAnchorPos.mPos;
    const double* at = mCFreeCamera.mCPosition.mPos;
    const double* v = mCFreeCamera.mCDirection.mView;
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0)
        return;
    const double view[3] = {v[0] / length, v[1] / length, v[2] / length};
    double depth = 0, distance = 0;
    for (int k = 0; k < 3; ++k) {
        depth += (pivot[k] - at[k]) * view[k];
        distance += (pivot[k] - at[k]) * (pivot[k] - at[k]);
    }
    if (depth <= 1e-6)
        depth = distance > 1e-12 ? std::sqrt(distance) : 1.0;  // a pivot behind the camera keeps its distance
    for (int k = 0; k < 3; ++k)
        pivot[k] = at[k] + depth * view[k];
    mCFreeCamera.SetAncPos(pivot);
}

void MainGLCanvas_cls::TogglePerspective()
{
    // A camera-path view draws with the camera's lens: that is what the user means to switch.
    if (GetDisplayMode() == 8 && mspCCameraPathLink) {
        int& g = mspCCameraPathLink->cameraGeometry.mValue;
        g = g == 0 ? 1 : 0;
        PostMenuCommand(MenuCommandId::RefreshCamera);  // the camera dialog shows the path's geometry
    } else {
        mCGLGeometry.mValue = mCGLGeometry.mValue == 0 ? 1 : 0;
    }
}

bool MainGLCanvas_cls::OpenExpressionDialog()
{
    wxString help = "-----" + wxGetTranslation("Predefined Variables") + "\n" + "t = time" + "\n" +
                    "nt = normalized time" + "\n" + "min, max" + "\n" + "-----" + wxGetTranslation("Return Value") +
                    "\n" + "min, max" + "\n";
    ConfItemSTR_cls& item = mCCameraProperty.mCExpression;
    TextEntryDialogEX_cls dialog(this, help, wxGetTranslation("Expression Editor"), item.mStr, 1, 7, 1);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString text = dialog.GetValue();
    text.Trim(true);
    // One undo step: the new text as the do, the old one as the undo; the views redraw either way.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&item.mStr, text, int(UPDATE_GL)),
                              new CommandSetValue_cls(&item.mStr, item.mStr, int(UPDATE_GL)));
    GCUndoList.ExecCurrent();
    RefreshEX(true);
    return true;
}

void MainGLCanvas_cls::LinkageConnect()
{
    // The view looks from the camera path's pose at this time; without a camera path it keeps
    // the pose it has now.
    if (mspCCameraPathLink) {
        UpdateSceneObjects();
        const PositionAndDirection_cls& path = mspCCameraPathLink->currentPose;
        mCPathCamera.mCPosition = path.mCPosition;
        mCPathCamera.mCDirection = path.mCDirection;
        mCPathCamera.mCDirection.UpdateYPR(false);
        miPathFrame = mspCTimeCtrlLink ? mspCTimeCtrlLink->miFrame : 0;
        miPathStep = mspCTimeCtrlLink ? mspCTimeCtrlLink->miInterpStep : 0;
    } else if (GetDisplayMode() != 8 && GetDisplayMode() != 9) {
        mCPathCamera = *GetSourcePose();
    }
    SetDisplayMode(8, true);
}

void MainGLCanvas_cls::OnKeyDown(wxKeyEvent& event)
{
    // A key is the user's next action: the lines of images that could not be written go.
    if (!mStrFailureMessage.empty()) {
        mStrFailureMessage.clear();
        Refresh(false);
    }
    // Keys of numeric quick input stay here; the rest (axis keys too) go to the main window,
    // whose shortcut table serves them (for view 4 past the Extra window it sits in).
    if (Navigators_cls::msbQuickInput && ProcQuickInput(NormalizeQuickKey(event)))
        return;
    wxWindow* top = WidgetCommon_cls::GetMainWindowOf(this);
    if (!top)
        return;
    wxKeyEvent forward(event);
    forward.SetId(top->GetId());
    wxPostEvent(top->GetEventHandler(), forward);
}
