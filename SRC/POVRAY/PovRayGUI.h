// The POV-Ray dialog "Pov-Ray Rendering Configure": paths and file-name patterns, the option
// pages over the export controller's option objects, the four actions, progress and the state of
// a running export or render. Built by the export controller on the main window.
#pragma once
#include "POVRAY/PovRayCtrl.h"
#include "WIDGET/DialogEXKey.h"
#include <functional>
#include <wx/choice.h>
#include <vector>

class wxButton;
class wxGauge;
class wxNotebook;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxPanel;
class wxScrolledWindow;
class wxSizer;
class ConfItem_cls;
class PovAdvanced_cls;

class PovRayGUI_cls : public wxDialogEXKey, public PovRayDialogLink_cls {
public:
    PovRayGUI_cls(PovRayCtrl_cls* ctrl, wxWindow* parent);
    static PovRayDialogLink_cls* Create(PovRayCtrl_cls* ctrl, wxWindow* parent);
    // "Pov-Ray Advanced Settings": the modal editor of the advanced settings and of the format's
    // antialias threshold, depth and bounding method. True after OK.
    static bool OpenAdvancedDialog(PovAdvanced_cls* advanced, wxWindow* parent);

    // PovRayDialogLink_cls
    void UpdateFromText() override;
    // The four text fields and the number spin, from the settings.
    void UpdateTextFields();
    void UpdateButtonLabel() override;
    void SetGauge(int percent) override;
    void SetProgressText(const wxString& text) override;
    void UpdateItems() override;
    void UpdateItemsIfShown() override;
    void OpenWindow() override;

    bool CheckFileExistencePov();
    bool IsWorkingDirOk();
    bool CheckFileExistenceWorkdir();
    bool CheckConsistency(int kind);
    void EnableButtons(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim, bool others);
    void EnableAllOptions(bool enable);
    void RecalcSize();

    PovRayCtrl_cls* mpCCtrl;
    wxTextCtrl* mpCPathPovRay = nullptr;
    wxTextCtrl* mpCPathWork = nullptr;
    wxTextCtrl* mpCFileSnap = nullptr;
    wxTextCtrl* mpCFileAnim = nullptr;
    wxSpinCtrl* mpCSnapNumber = nullptr;
    wxButton* mpCButtons[4] = {nullptr, nullptr, nullptr, nullptr};  // ExportSnap ExportAnim RenderSnap RenderAnim
    wxButton* mpCOther[4] = {nullptr, nullptr, nullptr, nullptr};    // "...", "...", Advanced, Set to Defalt
    wxStaticText* mpCExpected = nullptr;
    wxGauge* mpCGauge = nullptr;
    // The two notebooks scroll in here when the dialog would not fit on the screen.
    wxScrolledWindow* mpCScroll = nullptr;
    wxNotebook* mpCBook1 = nullptr;  // Format, RenderType
    wxNotebook* mpCBook2 = nullptr;  // Radiosity, Photons, Focal Blur
    // The option pages; index as in EnableAllOptions: format, render, radiosity, photons, focal blur.
    wxPanel* mpCPages[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    wxWindow* mpCCustomRegionRow = nullptr;
    wxWindow* mpCSizeRow = nullptr;
    wxChoice* mpCSizePreset = nullptr;
    // The radiosity page's ten rows in their order, shown by PovRadiosity_cls::IsRowShown.
    wxSizer* mpCRadiositySizer = nullptr;
    std::vector<wxSizer*> mvRadiosityRows;
    // The photon page's three rows and the focal-blur page's six, shown by their pages' rules.
    wxSizer* mpCPhotonSizer = nullptr;
    std::vector<wxSizer*> mvPhotonRows;
    wxSizer* mpCFocalSizer = nullptr;
    std::vector<wxSizer*> mvFocalRows;
    // "Custom" chosen by the user: it stays chosen (with its width and height rows) even while
    // the size equals a preset.
    bool mbCustomSize = false;

private:
    // One control bound to one settings item; refresh shows the item's value again.
    std::vector<std::function<void()>> mvRefresh;
    void SetContents();
    wxPanel* BuildFormatPage(wxWindow* book);
    wxPanel* BuildRenderPage(wxWindow* book);
    wxPanel* BuildRadiosityPage(wxWindow* book);
    wxPanel* BuildPhotonsPage(wxWindow* book);
    wxPanel* BuildFocalBlurPage(wxWindow* book);
    void HideAndShow();
    void AddCheck(wxWindow* page, wxSizer* row, const wxString& label, ConfItem_cls* item, const wxString& tip);
    void AddChoice(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item,
                   const std::vector<wxString>& choices);
    // An integer box (lo to hi); with slider, a slider over the same range beside it.
    void AddInt(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item, int lo, int hi,
                bool slider = false);
    // A number box; with a resolution, a slider beside it over lo to hi slider units, whose value
    // is units / resolution (the input panels' convention).
    void AddFloat(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item, int lo = 0, int hi = 0,
                  int resolution = 0);
    // committed runs after a typed value was taken.
    wxTextCtrl* AddFloatValue(wxWindow* page, wxSizer* sizer, const wxString& label, float* value,
                              std::function<void()> committed = nullptr);
    // The slider beside a box: position = value x resolution, clamped to lo..hi; a move sets the
    // value (set) and shows it in the box (show); refresh follows the value.
    wxSlider* AddSlider(wxWindow* page, wxSizer* sizer, int lo, int hi, int resolution, std::function<double()> get,
                        std::function<void(double)> set, std::function<void()> show);
    // A row of a page whose rows show and hide by rule: added to pageSizer and to rows.
    wxSizer* AddRow(wxWindow* page, wxSizer* pageSizer, std::vector<wxSizer*>& rows, const wxString& label);
    void OnButton(wxCommandEvent& event);
    void OnTextRefPov(wxCommandEvent& event);
    void OnTextRefWorkdir(wxCommandEvent& event);
    void OnMenuPovUpdateLabel(wxCommandEvent& event);
};
