// The one script and text editor of the program: a modal dialog with a rich-text editor coloured
// for Lua or GLSL, search, a line indicator, snippet menus and Open/Save of script files.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/textctrl.h>

class FrameMain_cls;
class wxRichTextCtrl;
class wxStaticText;
class wxMenu;

class TextEntryDialogEX_cls : public wxDialog, public WidgetCommon_cls {
public:
    // Highlight modes.
    enum { HILIT_NONE = 0, HILIT_LUA = 1, HILIT_GLSL = 2, HILIT_COMMENT_OUT = 3 };

    TextEntryDialogEX_cls(wxWindow* parent, wxString prompt, wxString caption, wxString text, int highlightMode,
                          int buttonSet, int fileButtons);
    ~TextEntryDialogEX_cls() override;

    void SetTargetFilePath(wxString path) { mstrTargetFilePath = path; }
    wxString GetTargetFilePath() const { return mstrTargetFilePath; }
    wxString GetValue() const;
    void WriteText(wxString text);

    static wxString GetStrObjectInfo(const wxString& name, const char* what, const char* index);
    static wxString GetStrFilterInfo(const char* what);
    static int GetMinimum(std::vector<int>& v);

    // Colouring, search and line indicator.
    void HilitAll();
    void HilitLua();
    void HilitGLSL();
    void HilitCommentOut();
    bool Search(bool wrapped);
    int GetLinePos() const;

    // What Open and Save do once a path is chosen (the buttons ask for it first). Open gives false
    // and changes nothing when the file cannot be read; Save false when the file was not written.
    bool OpenFile(const wxString& path);
    bool SaveFile(const wxString& path);

    // The snippet menu behind a snippet button id (6630, 6638, 6649, 6665, 6672, 6683, 6689,
    // 6694), built as it pops up; the caller owns it.
    wxMenu* MakeSnippetMenu(int buttonId);

    wxRichTextCtrl* GetPCRichText() const { return mpCTextCtrl; }
    wxTextCtrl* GetPCSearchBox() const { return mpCSearchText; }
    wxStaticText* GetPCLineIndicator() const { return mpCLineNumber; }
    int GetHighlightMode() const { return miHilitMode; }
    int GetButtonSet() const { return miButtonSet; }

    wxTextAttr mCStyleNormal;
    wxTextAttr mCStyleComment;
    wxTextAttr mCStyleDirective;
    wxTextAttr mCStyleDeclaration;
    wxString mstrWildCard;

    static int msDialogWidth;
    static wxPoint msDialogPosition;
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    static FrameMain_cls* mspCFrameMainLink;
    // The main object's scene-object names (camera path, anchor path, lights, objects). Without it
    // the chooser offers nothing.
    using SceneObjectsFn = std::vector<wxString> (*)();
    static SceneObjectsFn msfnGetSceneObjects;
    // The script path the main window keeps for the run. Without it the editor keeps its own for
    // the run.
    using ScriptPathFn = wxString* (*)();
    static ScriptPathFn msfnGetScriptPath;
    static wxString* GetPScriptPath();

private:
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSnippetButton(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void OnParticleInfo(wxCommandEvent& event);
    void OnCameraPathInfo(wxCommandEvent& event);
    void OnAnchorPathPosition(wxCommandEvent& event);
    void OnObjectPosition(wxCommandEvent& event);
    void OnFilterAnalytics(wxCommandEvent& event);
    void OnMathCommand(wxCommandEvent& event);
    void OnCtrlCommand(wxCommandEvent& event);
    void OnCtrlGetTable(wxCommandEvent& event);
    void OnSetPNum(wxCommandEvent& event);
    void OnSetTime(wxCommandEvent& event);
    void OnSetParticleInfo(wxCommandEvent& event);
    void OnCallUserDefFunc(wxCommandEvent& event);
    void OnVectorOperations(wxCommandEvent& event);
    void OnFrontMaterial(wxCommandEvent& event);
    void OnColorInfo(wxCommandEvent& event);
    void OnLightSource(wxCommandEvent& event);
    void OnFrontLightProduct(wxCommandEvent& event);
    void OnLightAttenuation(wxCommandEvent& event);

    void ApplyStyle(long from, long to, const wxTextAttr& style, int flags);
    void HilitLineMarkers(const std::vector<wxString>& markers, const std::vector<const wxTextAttr*>& styles);
    bool AskPath(bool save, wxString& path);

    wxRichTextCtrl* mpCTextCtrl = nullptr;
    wxTextCtrl* mpCSearchText = nullptr;
    wxStaticText* mpCLineNumber = nullptr;
    int miHilitMode = 0;
    int miButtonSet = 0;
    wxString mstrTargetFilePath;
    int miLineNumber = 1;

    DECLARE_EVENT_TABLE()
};
