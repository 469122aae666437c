// The modeless "View and Camera Config" window: the cameras of the five views, the keyed camera
// path with its anchor, the camera's lens, and the views' shared settings (backgrounds, grid, tag
// font, frame buffers, render type, stereo, ensemble). Every row is bound to the setting it shows.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"

class CameraPathCtrl_cls;
class MainGLCanvas_cls;
class MultiInputPanel_cls;
class StereoGramPanel_cls;
class ColorCurveBtn_cls;
class wxNotebook;
class wxBookCtrlEvent;

class CameraPathGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    CameraPathGUI_cls(CameraPathCtrl_cls* ctrl, wxWindow* parent);
    ~CameraPathGUI_cls() override;

    // Every row from its setting, the horizontal angle recomputed.
    void UpdateValuesAll();
    // The "Stereogram" page of the lower book.
    void SelectStereogram();
    void CheckNoteBookResize();

    void HookFunc02(int item, void* p) override;  // a view's geometry: the views' panels follow
    void HookFunc03(int item, void* p) override;  // a view's depth "Editor"
    void HookFunc04(int item, void* p) override;  // the tag "Font" button
    void HookFunc05(int item, void* p) override;  // "Anchor Distance"
    void HookFuncAssign(int item, void* p) override;
    void HookFuncHS(int item, void* p) override;

    // View n of the program (0 to 3 in the main window, 4 the extra view), or null.
    static MainGLCanvas_cls* GetView(int n);
    // ---- Class-wide hooks: this file's own defaults (tests replace them).
    // The anchor distance and font questions: false on cancel.
    static bool (*msfnAskText)(wxWindow* parent, const wxString& message, const wxString& caption, wxString& text);
    static bool (*msfnChooseFont)(wxWindow* parent, wxString& description);

    CameraPathCtrl_cls* ctrl;
    wxNotebook* viewBook = nullptr;
    wxNotebook* settingsBook = nullptr;
    MultiInputPanel_cls* viewPanels[5] = {};
    MultiInputPanel_cls* bgPanel = nullptr;
    MultiInputPanel_cls* renderPanel = nullptr;
    MultiInputPanel_cls* ensemblePanel = nullptr;
    MultiInputPanel_cls* pathPanel = nullptr;
    MultiInputPanel_cls* cameraPanel = nullptr;
    StereoGramPanel_cls* stereoPanel = nullptr;
    ColorCurveBtn_cls* bgButtons[3] = {};
    int gridItem = 0;
    int bufferRowItem = 0, alphaBlendItem = 0, renderTypeItem = 0;
    int fontButtonItem = 0;
    int editorButtonItem = 0, fisheyeRowItem = 0, geometryItem = 0, rotateItem = 0;
    int anchorDistanceItem = 0;
    int viewAngleItem = 0, cameraAngleItem = 0, horizontalAngleItem = 0;
    float horizontalAngle = 0;
    // Roll, pitch and yaw of each view as last shown: an edited angle turns the view.
    double shownAngles[5][3] = {};
    // Bound while a view does not exist (the rows are then disabled).
    int placeholderInt = 0;
    double placeholderDouble[9] = {};
    float placeholderFloat[3] = {};
    bool placeholderBool[2] = {};
    unsigned placeholderGrid = 0;

private:
    void BuildViewPage(int n);
    void BuildPathPage();
    void BuildCameraPage();
    void BuildBGPage();
    void BuildRenderPage();
    void BuildEnsemblePage();
    void BindGridChoice(int view);
    void OnNotebookChanged(wxBookCtrlEvent& event);
    void OnButtonViewDefault(wxCommandEvent& event);
    void OnMenuResize(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};
