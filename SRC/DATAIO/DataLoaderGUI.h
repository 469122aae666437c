// The Data Loader dialog: the loader's layout (layout editor), data type, interpolation and
// numbering choices, four option pages, the periodic-box choices, the HDF5 and PDC pages, and
// the buttons that open a series, check HDF5 and PDC files and load and save layout files.
// Modeless; made on first need as a child of the main window and kept until it closes.
#pragma once
#include "DATAIO/DataLoaderPages.h"
#include "DATAIO/GrammerBaseGUI.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/MultiInput.h"
#include <wx/notebook.h>

class DataLoader_cls;
class ConfItemSTR_cls;

class DataLoaderGUI_cls : public GrammerBaseGUI_cls, public HookItem_cls {
public:
    DataLoaderGUI_cls(wxWindow* parent, DataLoader_cls* loader);
    ~DataLoaderGUI_cls() override;

    // The dialog of the program (null until first opened).
    static DataLoaderGUI_cls* mspCInstance;
    // Shows the dialog (creating it as a child of parent the first time).
    static DataLoaderGUI_cls* OpenWindow(wxWindow* parent, DataLoader_cls* loader);
    // Where the main window remembers the layout file and the project ("LastFileGRM=",
    // "LastFileRKV="); set by the main window.
    static ConfItemSTR_cls* mspCLastFileGRM;
    static ConfItemSTR_cls* mspCLastFileRKV;

    void UpdateValues();
    void HideAndShowAll();
    void HideAndShowGrammer();
    void HideAndShowPostProc();
    void HideAndShowSequence();
    void ShowSimpleItems(bool show);
    void ShowHDF5Items(bool show);
    void ShowMayaItems(bool show);
    void HookFuncHS(int item, void* p) override;
    void HookFunc01(int item, void* p) override;
    void HookFunc03(int item, void* p) override;

    bool SetFileDialogInfo();
    bool CheckDataHDF5(wxString& path);
    bool CheckDataPDC(wxString& path);
    bool CheckFileExistence(wxString& path);
    bool IsPositionDataExist() const;

    void OnBtnOpenFile(wxCommandEvent& event);
    void OnBtnCheckHDF5(wxCommandEvent& event);
    void OnBtnCheckPDC(wxCommandEvent& event);
    void OnBtnSetConstantPos(wxCommandEvent& event);
    void OnBtnDefault(wxCommandEvent& event);
    void OnBtnLoad(wxCommandEvent& event);
    void OnBtnSave(wxCommandEvent& event);
    void OnBtnPeriodic(wxCommandEvent& event);
    void OnBtnOpenDummy(wxCommandEvent& event);
    void OnBtnModifierClear(wxCommandEvent& event);
    void OnBtnBitReduction(wxCommandEvent& event);
    void OnBtnPostProcess(wxCommandEvent& event);
    void OnBtnModifier(wxCommandEvent& event);
    void OnBtnSequence(wxCommandEvent& event);
    void OnTagItem(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnMouse(wxMouseEvent& event);

    wxWindow* mpCParent;
    DataLoader_cls* mpCLoader;
    DataLoaderListCtrlBase_cls* mpCActivePage = nullptr;
    HDF5GUI_cls* mpCHDF5 = nullptr;
    PDCGUI_cls* mpCPDC = nullptr;
    wxButtonEX *mpCOpen = nullptr, *mpCCheckHDF5 = nullptr, *mpCCheckPDC = nullptr, *mpCExternal = nullptr;
    wxButtonEX *mpCDefault = nullptr, *mpCLoad = nullptr, *mpCSave = nullptr;
    wxNotebook* mpCNotebook = nullptr;
    int miPostProcEditor = -1, miScriptOnly = -1, miSeqInitMax = -1, miSeqInterval = -1, miSeqEditor = -1;
    MultiInputPanel_cls *mpCMain = nullptr, *mpCModifier = nullptr, *mpCLimitter = nullptr, *mpCSequence = nullptr,
                        *mpCPostProc = nullptr, *mpCPeriodic = nullptr, *mpCHeadBase = nullptr, *mpCBodyBase = nullptr;

private:
    // The parts of the dialog, made by the constructor in this order (the order of their
    // windows is the order of the keyboard focus).
    void MakeMainChoices(wxBoxSizer* left, bool hasHDF5);
    void MakeModifierPage();
    void MakeLimitterPage();
    void MakeSequencePage();
    void MakePostProcPage();
    void MakeFileButtons(wxBoxSizer* right);
    void MakePeriodicChoices(wxBoxSizer* right);
    wxSizer* MakeFormatColumns(bool hasHDF5);
    wxSizer* MakeLayoutFileButtons();
    void BindButtons();
    void BindListMenus();
    // Applies the pattern replacement of the checks: a missing name holding '%' is expanded
    // with the first number of the series.
    void ExpandPattern(wxString& path) const;
    void RememberLayoutFile(const wxString& path);
    void SetLayoutFileStart();
};
