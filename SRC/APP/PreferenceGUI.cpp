// The preferences dialog: its five pages, the template choices and the shortcut list clicks.
#include "APP/PreferenceGUI.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "DRAW/ZSort.h"
#include "PDATA/PDataSeqCtrl.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

// Activation events travel up from the list to the dialog, so one entry for any id catches them.
wxBEGIN_EVENT_TABLE(PreferenceGUI_cls, wxDialogEXKey)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, PreferenceGUI_cls::OnListClick)
wxEND_EVENT_TABLE()

namespace {
// A text without a translation comes back unchanged, so the dialog also works with no catalog
// loaded.
wxString T(const char* text) { return wxGetTranslation(text); }

// The memory figures the Performance page shows; the data controller owns the real ones.
PDataSeqCtrl_cls* SeqCtrl(Preference_cls* owner)
{
    // Null when the frame or its main object is not there; both callers test for that.
    FrameMain_cls* frame = owner->mpCFrameMain;
    return (frame && frame->mpCMain) ? frame->mpCMain->mpCPDataSeqCtrl : nullptr;
}
// The panel keeps the addresses of what it shows, so these have to outlive it and cannot be
// locals.
int gNoSeqCtrlCritical = 0, gNoSeqCtrlUsed = 0;
}  // namespace

// The order matters: the notebook is the parent of the pages, each setup method creates the panel
// that AddPage then takes, and the event bindings need the finished panels to look up their ids.
// The owner must already have its frame, or the shortcut list is left unfilled.
PreferenceGUI_cls::PreferenceGUI_cls(Preference_cls* owner, wxWindow* parent)
    : wxDialogEXKey(parent, -1, "Preference", wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap("wxART_PREFERENCE", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                        wxCLIP_CHILDREN,
                    "dialogBox"),
      mpCOwner(owner)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxFont font;
    FontProvider_cls::GetBasicFont(font, 10);
    mpCNotebook = new wxNotebook(this, 9000);
    mpCNotebook->SetFont(font);

    SetMNumMouseParam();
    mpCNotebook->AddPage(mpCPanelMouse, T("Mouse"), false);
    SetMNumPeformanceParam();
    mpCNotebook->AddPage(mpCPanelPerformance, T("Performance"), false);
    SetMNumOpenGL();
    mpCNotebook->AddPage(mpCPanelOpenGL, "OpenGL", false);
    SetMNumRenderParam();
    mpCNotebook->AddPage(mpCPanelRendering, T("Rendering"), false);

    auto* page = new wxPanel(mpCNotebook, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    SetMNumShortcut(page);
    wxSize mouse = mpCPanelMouse->GetBestSize();
    // The list gets the height the mouse page has left after the template panel, and at least 120.
    // With a mouse page 400 high and a panel of 40 it is 360; with 130 and 40 the 90 is raised to
    // 120.
    wxSize list(mouse.x, std::max(120, mouse.y - mpCPanelShortcut->GetBestSize().y));
    mpCShortcutList = new wxListCtrlEX(page, -1, wxDefaultPosition, list, wxLC_REPORT | wxSUNKEN_BORDER);
    if (owner->mpCFrameMain && owner->mpCFrameMain->mpCShortcut)
        owner->mpCFrameMain->mpCShortcut->SetList(mpCShortcutList);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(mpCPanelShortcut, 0, wxEXPAND);
    pageSizer->Add(mpCShortcutList, 1, wxEXPAND);
    page->SetSizerAndFit(pageSizer);
    mpCNotebook->AddPage(page, T("Shortcut"), false);
    // Called after the last page is added, so all five tabs are there, and before the dialog is
    // fitted, so that the fit takes in what it changes.
    SizeAdjuster_cls::FitTabRow(mpCNotebook);

    sizer->Add(mpCNotebook, 1, wxEXPAND);
    SetSizerAndFit(sizer);

    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnTemplate, this, mpCPanelMouse->GetItemId(0));
    // 36 is the position of the emulation choice on the mouse page: one template item, then seven
    // rows of five. Adding or moving an item before it shifts this number and those in
    // SetColoring.
    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnEmulateMiddleButton, this, mpCPanelMouse->GetItemId(36));
    Bind(wxEVT_COMBOBOX, &PreferenceGUI_cls::OnTemplateShortcut, this, mpCPanelShortcut->GetItemId(0));
    // Every committed value is checked against its range afterwards.
    for (MultiInputPanel_cls* m : {mpCPanelMouse, mpCPanelPerformance, mpCPanelOpenGL, mpCPanelRendering})
        m->SetHook(this, &HookItem_cls::HookFuncAssign, 8, -1);
}

// The panel works directly on the owner's items through their addresses, so the owner has to
// outlive it. The order of the calls numbers the items, and other methods rely on these numbers.
void PreferenceGUI_cls::SetMNumMouseParam()
{
    Preference_cls* p = mpCOwner;
    MultiInputPanel_cls::Initialize(&mpCPanelMouse, mpCNotebook);
    MultiInputPanel_cls* m = mpCPanelMouse;
    m->miControlWidth = -1;  // choice boxes as wide as their longest text
    m->miLabelWidth = 100;
    m->miListWidthInRow = -1;
    wxString templates[2] = {T("Defalut"), T("Blender Like")};
    m->CombinePointerList(&muMouseTemplate, 2, templates, T("Template"));
    // The position of a text is the value stored: 0, 1 and 2 index the button array in the mouse
    // tests and 3 means none. Reordering the texts would change what saved bindings mean.
    wxString buttons[4] = {T("Left Mouse BTN"), T("Middle Mouse BTN"), T("Right Mouse BTN"), T("Not Assigned")};
    struct Row {
        const char* label;
        ConfItemUINT_cls* button;
        ConfItemBOOLARRAY_cls* mods;
    } rows[7] = {{"Gyration", &p->mCGyration, &p->mCGyrationMod},   {"Zoom", &p->mCZoom, &p->mCZoomMod},
                 {"Move Center", &p->mCCenter, &p->mCCenterMod},    {"Move Item", &p->mCItem, &p->mCItemMod},
                 {"Menu", &p->mCMenu, &p->mCMenuMod},               {"Item Selection", &p->mCHitTest, &p->mCHitTestMod},
                 {"Innertia", &p->mCInnertia, &p->mCInnertiaMod}};
    for (const Row& r : rows) {
        // The 4 counts the items that follow in the row: the button choice and three boxes. Row k
        // takes numbers 1 + 5k to 5 + 5k, so "Move Center", k = 2, has its heading at 11, its
        // button at 12 and its boxes at 13 to 15.
        m->CombinePointerSizer(4, T(r.label));
        m->CombinePointerList(&r.button->mValue, 4, buttons, "");
        m->CombinePointer(ITEM_BOOL, &r.mods->mValues[0], "Shift");
        m->CombinePointer(ITEM_BOOL, &r.mods->mValues[1], "Ctrl");
        m->CombinePointer(ITEM_BOOL, &r.mods->mValues[2], "Alt");
    }
    // The first three texts follow the order Shift, Ctrl, Alt, because ModulateBTN uses the stored
    // value as an index into the modifiers.
    wxString emulate[4] = {T("Left BTN + Shift"), T("Left BTN + Ctrl"), T("Left BTN + Alt"), T("Not Assigned")};
    m->CombinePointerList(&p->mCMButtonEmulate.mValue, 4, emulate, T("MButton Emulate"));
    // Placed after the emulation choice, so these items do not disturb the numbers used elsewhere.
    m->CombinePointerSizer(2, T("Invert"));
    m->CombinePointer(ITEM_BOOL, &p->mCZoomInvert.mValue, T("Zoom"));
    m->CombinePointer(ITEM_BOOL, &p->mCGyrationInvert.mValue, T("Gyration"));
    m->FinishSetting();
}

void PreferenceGUI_cls::SetMNumPeformanceParam()
{
    Preference_cls* p = mpCOwner;
    MultiInputPanel_cls::Initialize(&mpCPanelPerformance, mpCNotebook);
    MultiInputPanel_cls* m = mpCPanelPerformance;
    m->miControlWidth = -1;  // choice boxes as wide as their longest text
    m->miLabelWidth = 140;
    // The controller is looked up once, while the page is built. The panel then stays bound to its
    // figures or, without a controller, to the two zeros above.
    PDataSeqCtrl_cls* seq = SeqCtrl(p);
    m->CombinePointerSizer(2, T("Memory Limit(MB)"));
    m->CombinePointer(ITEM_INT, seq ? &seq->MemoryLimitMB : &gNoSeqCtrlCritical, "Critical");
    m->CombinePointer(ITEM_INT, seq ? &seq->UsedMemoryMB : &gNoSeqCtrlUsed, "NowUsed", false);
    m->CombinePointer(ITEM_INT, &p->mCIOThread.mValue, T("Thread (Data I/O)"));
    // The same limits as in ClampValues; change both together.
    m->SetRange(-1, 1, 4, 1);
    wxString gz[2] = {T("Low"), T("High")};
    m->CombinePointerList(&p->mCGzQuality.mValue, 2, gz, T(".gz Quality"));
    wxString down[2] = {T("Index Base"), T("ID Base (slow and memory consuming)")};
    m->CombinePointerList(&p->mCDownsizeType.mValue, 2, down, T("Downsize Type"));
    // The position is the stored sort type. A fifth text would also need the upper limit of 3 in
    // ClampValues raised.
    wxString sort[4] = {T("Precise"), T("Approximate 10"), T("Approximate 100"), T("Approximate 1000")};
    m->CombinePointerList(&p->mCSortType.mValue, 4, sort, T("Z-Sort Algorithm"));
    wxString fast[2] = {T("Precise"), T("Fast (approximate)")};
    m->CombinePointerList(&p->mCCachedSort.mValue, 2, fast, T("Re-Sort Algorithm"));
    // Shares the two texts with the re-sort choice, but its default is 1, the fast one, while
    // re-sorting starts as precise.
    m->CombinePointerList(&p->mCShadowVolumeType.mValue, 2, fast, T("Shadow Volume"));
    wxString refresh[2] = {T("Send Refresh Event"), T("Force Refresh")};
    m->CombinePointerList(&p->mCForceRefresh.mValue, 2, refresh, T("Refresh Type"));
    m->FinishSetting();
}

void PreferenceGUI_cls::SetMNumOpenGL()
{
    Preference_cls* p = mpCOwner;
    MultiInputPanel_cls::Initialize(&mpCPanelOpenGL, mpCNotebook);
    MultiInputPanel_cls* m = mpCPanelOpenGL;
    m->miControlWidth = -1;  // choice boxes as wide as their longest text
    m->miLabelWidth = 140;
    // The shader switch is an int item; the choice writes an unsigned index into it.
    wxString shader[2] = {T("Do not use shader"), T("Use shader")};
    m->CombinePointerList(reinterpret_cast<unsigned*>(&p->mCUseShader.mValue), 2, shader, T("Shader"));
    wxString depth[2] = {"24bit", "32bit"};
    m->CombinePointerList(&p->mCGLDepthBit.mValue, 2, depth, T("Depth Bits"));
    // These texts run opposite to the shader choice: 0 asks for the quad buffer and 1, the
    // default, turns it off, whatever the key's name suggests.
    wxString quad[2] = {T("Use Quad Buffer if able"), T("Do not use Quad Buffer")};
    m->CombinePointerList(&p->mCUseQuadBuffer.mValue, 2, quad, T("Quad Buffer Stereo"));
    m->FinishSetting();
}

void PreferenceGUI_cls::SetMNumRenderParam()
{
    Preference_cls* p = mpCOwner;
    MultiInputPanel_cls::Initialize(&mpCPanelRendering, mpCNotebook);
    MultiInputPanel_cls* m = mpCPanelRendering;
    m->miControlWidth = -1;  // choice boxes as wide as their longest text
    m->miLabelWidth = 140;
    wxString alpha[2] = {T("Do not use texture alpha"), T("Use texture alpha")};
    m->CombinePointerList(&p->mCUseTextureAlpha.mValue, 2, alpha, T("Texture Alpha"));
    // Three values, so the item is not a plain switch: 2 selects the vertex buffer object.
    wxString lists[3] = {T("Do not use display list"), T("Use display list"), T("Use Vertex Buffer Object")};
    m->CombinePointerList(&p->mCUseDisplayList.mValue, 3, lists, T("Display List for Points"));
    m->CombinePointer(ITEM_INT, &p->mCDisplayListMax.mValue, T("Max point num"));
    wxString before[2] = {T("Do not interpolate beforehand"), T("Use beforehand interpolation")};
    m->CombinePointerList(&p->mCBeforeInterp.mValue, 2, before, T("Beforehand Interpolation"));
    wxString order[2] = {T("Particle First"), T("Object First")};
    m->CombinePointerList(&p->mCUpdateOrderType.mValue, 2, order, T("Data Update Order"));
    wxString multi[2] = {T("Do not use multithreading"), T("Use multithreading")};
    m->CombinePointerList(&p->mCBillboardMulti.mValue, 2, multi, T("Billboard Multithreading"));
    // No range is set on this field or the next. A typed 0 is raised to 1 by ClampValues, and
    // HookFuncAssign then has the page show the corrected number.
    m->CombinePointer(ITEM_INT, &p->mCBillboardBufferMax.mValue, T("Billboard Buffer Max"));
    m->CombinePointer(ITEM_INT, &p->mCVertexArrayMax.mValue, T("Element Max"));
    wxString debug[3] = {"0", "1", "2"};
    // The item is a signed int. The choice writes 0 to 2 into it, which signed and unsigned ints
    // of the same size store alike.
    m->CombinePointerList(reinterpret_cast<unsigned*>(&p->mCSwitchForDebug.mValue), 3, debug, T("Swith for debug"));
    m->FinishSetting();
}

// The panel's parent is the page and not the notebook, since it shares the page with the list
// below it.
void PreferenceGUI_cls::SetMNumShortcut(wxWindow* page)
{
    MultiInputPanel_cls::Initialize(&mpCPanelShortcut, page);
    mpCPanelShortcut->miLabelWidth = 100;
    mpCPanelShortcut->miControlWidth = -1;  // the choice as wide as its longest text
    wxString templates[2] = {T("Defalut"), T("Blender Like")};
    mpCPanelShortcut->CombinePointerList(&muShortcutTemplate, 2, templates, T("Template"));
    mpCPanelShortcut->FinishSetting();
}

// Tints the boxes of the modifier that emulates the middle button, in all seven rows, because
// ModulateBTN takes that modifier away before the bindings are tested.
void PreferenceGUI_cls::SetColoring()
{
    const unsigned emulate = mpCOwner->mCMButtonEmulate.mValue;
    for (int k = 0; k < 7; ++k)
        for (int mod = 0; mod < 3; ++mod) {
            // Box number within the panel: with emulation on Ctrl, mod is 1 and the tinted boxes
            // are 4, 9, 14 and so on up to 34.
            wxWindow* box = mpCPanelMouse->GetPCwxWindow(3 + 5 * k + mod);
            if (!box)
                continue;
            // A value above 2 tints nothing, and the null colour gives boxes tinted earlier their
            // normal look back.
            box->SetBackgroundColour(emulate <= 2 && static_cast<int>(emulate) == mod ? wxColour(216, 191, 191, 255)
                                                                                       : wxNullColour);
            box->Refresh();
        }
}

void PreferenceGUI_cls::UpdateAll()
{
    // The figure is computed before the panels are updated, or the page would show the memory use
    // of the previous refresh.
    if (PDataSeqCtrl_cls* seq = SeqCtrl(mpCOwner))
        seq->UsedMemoryMB = seq->CalcAndGetUsedTotalMemoryMB();
    for (MultiInputPanel_cls* m : {mpCPanelMouse, mpCPanelPerformance, mpCPanelOpenGL, mpCPanelRendering})
        m->UpdateValues(-3);
    SetColoring();
}

void PreferenceGUI_cls::OnTemplate(wxCommandEvent& event)
{
    // The template number comes from the member the panel writes, not from the event, so the panel
    // must have stored the choice before the event arrives here. No ApplyToConsumers is needed, as
    // the mouse tests read the items directly.
    mpCOwner->SetToDefaultMouse(static_cast<int>(muMouseTemplate));
    mpCPanelMouse->UpdateValues(-3);
    event.Skip();
}

void PreferenceGUI_cls::OnEmulateMiddleButton(wxCommandEvent& event)
{
    // Reads the stored emulation value, so the choice has to be written by the time this runs.
    SetColoring();
    event.Skip();
}

void PreferenceGUI_cls::OnTemplateShortcut(wxCommandEvent& event)
{
    FrameMain_cls* frame = mpCOwner->mpCFrameMain;
    if (frame && frame->mpCShortcut) {
        // The defaults are set first; the list and the menu are then both rebuilt from them, so
        // neither goes on showing the old keys.
        frame->mpCShortcut->SetDefault(static_cast<int>(muShortcutTemplate));
        frame->mpCShortcut->UpdateListItem(mpCShortcutList, -1);
        frame->UpdateMenu();
    }
    event.Skip();
}

void PreferenceGUI_cls::OnListClick(wxListEvent& event)
{
    FrameMain_cls* frame = mpCOwner->mpCFrameMain;
    if (!frame || !frame->mpCShortcut)
        return;
    Shortcut_cls* sc = frame->mpCShortcut;
    // A false result ends the handling with the list and the menu untouched.
    if (!sc->PopupEditor(static_cast<int>(event.GetIndex()), this))
        return;
    // An edit can affect a second row. If editing row 5 clears row 2, both are rewritten; -1 means
    // there was no such row.
    if (sc->mLastClearedIndex != -1)
        sc->UpdateListItem(mpCShortcutList, sc->mLastClearedIndex);
    sc->UpdateListItem(mpCShortcutList, static_cast<int>(event.GetIndex()));
    frame->UpdateMenu();
}

void PreferenceGUI_cls::HookFuncAssign(int, void*)
{
    // Taken before clamping, so that the comparison at the end shows whether a value was
    // corrected. A thread count of 9 turns into 4 and makes the two texts differ.
    const wxString before = mpCOwner->SerializeForConfigure() + mpCOwner->mCConfListParam.SerializeAll();
    // The item already holds the new choice here. The sorter still has the former one until
    // ApplyToConsumers runs, so it has to be read before that.
    const unsigned sortBefore = static_cast<unsigned>(ZSort_cls::msPrefSortType.load());
    mpCOwner->ClampValues();
    // A committed value reaches its consumer at once, not only with the next project read.
    mpCOwner->ApplyToConsumers();
    // Another depth-sort algorithm draws the particles in another order: the views paint again.
    if (mpCOwner->mCSortType.mValue != sortBefore && mpCOwner->mpCFrameMain)
        mpCOwner->mpCFrameMain->RefreshGLPanels();
    // The rewriting of the fields is put off until the current event is done, so the panel is not
    // changed while it is still committing a value. If nothing was corrected, the fields already
    // show the right values.
    if (mpCOwner->SerializeForConfigure() + mpCOwner->mCConfListParam.SerializeAll() != before)
        CallAfter([this] {
            // These two pages hold the numeric items that ClampValues can correct; the mouse page
            // offers just the valid choices 0 to 3.
            for (MultiInputPanel_cls* m : {mpCPanelPerformance, mpCPanelRendering})
                m->UpdateValues(-3);
        });
}
