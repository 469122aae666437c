// The upper half of the main window: the four view panels, their layouts, and the links the
// views need from the shell (preferences, GL information, scene clock).
#include "APP/TopHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include <algorithm>
#include <memory>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/notebook.h>
#include <wx/scrolbar.h>
#include "APP/FilterPanelPain.h"
#include "FILTER/FilterCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "WIDGET/MultiInput.h"
#include "VIEW/Overlay.h"
#include "VIEW/OverlayGUI.h"
#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include "WIDGET/BitmapPanel.h"
#include "BASE/MenuCommandId.h"

namespace {
// The views' window onto the preferences.
class PreferenceViewLink_cls : public ViewPreferenceLink_cls {
public:
    explicit PreferenceViewLink_cls(const Preference_cls* p) : mp(p) {}
    void ModulateBTN(bool* m, bool* b) const override { mp->ModulateBTN(m, b); }
    bool IsMouse4Gyration(const bool* m, const bool* b) const override { return mp->IsMouse4Gyration(m, b); }
    bool IsMouse4Zoom(const bool* m, const bool* b) const override { return mp->IsMouse4Zoom(m, b); }
    bool IsMouse4MoveCenter(const bool* m, const bool* b) const override { return mp->IsMouse4MoveCenter(m, b); }
    bool IsMouse4MoveItem(const bool* m, const bool* b) const override { return mp->IsMouse4MoveItem(m, b); }
    bool IsMouse4Menu(const bool* m, const bool* b) const override { return mp->IsMouse4Menu(m, b); }
    bool IsMouse4HitTest(const bool* m, const bool* b) const override { return mp->IsMouse4HitTest(m, b); }
    bool IsMouse4Innertia(const bool* m, const bool* b) const override { return mp->IsMouse4Innertia(m, b); }
    bool IsGyrationInvert() const override { return mp->mCGyrationInvert.mValue; }
    bool IsZoomInvert() const override { return mp->mCZoomInvert.mValue; }
    bool IsForceRefresh() const override { return mp->mCForceRefresh.mValue == 1; }
    bool IsUseFBO() const override { return mp->mCUseFBO.mValue != 0; }
    int GetGLDepthBit() const override { return mp->mCGLDepthBit.mValue == 1 ? 32 : 24; }
    bool IsUseShader() const override { return mp->mCUseShader.mValue != 0; }
    int GetUseTextureAlpha() const override { return int(mp->mCUseTextureAlpha.mValue); }
    int GetBlendType() const override { return int(mp->mCBlendType.mValue); }
    int GetFBODepth() const override { return mp->GetFBODepth(); }

private:
    const Preference_cls* mp;
};
std::unique_ptr<PreferenceViewLink_cls> gPreferenceLink;
constexpr int kSideColumnWidth = 240;
// A folded notebook keeps only its 12-pixel fold button in the column.
constexpr int kFoldedHeight = 12;

// The length GTK needs at least for a vertical scroll bar (its arrows and slider).
int VerticalScrollBarLength(wxWindow* parent)
{
    static int length = 0;
    if (length == 0) {
        auto* probe = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        probe->Hide();
        length = std::max(1, probe->GetBestSize().y);
        probe->Destroy();
    }
    return length;
}

// The fold button over a notebook of the side column.
BitmapPanel_cls* MakeFoldButton(wxWindow* parent)
{
    auto* button = new BitmapPanel_cls(parent, wxWindow::NewControlId(), wxDefaultPosition, wxSize(12, 12));
    button->AddBitmapStr("wxART_OPEN_FOLDER");
    button->AddBitmapStr("wxART_CLOSE_FOLDER");
    button->SetMinSize(wxSize(12, 12));
    return button;
}
}  // namespace

TopHalfPanel_cls::TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* mainWindow)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      mpCFrameMain(mainWindow)
{
    if (mainWindow && mainWindow->mpCPreference) {
        gPreferenceLink = std::make_unique<PreferenceViewLink_cls>(mainWindow->mpCPreference);
        MouseCtrl_cls::mspCPreferenceLink = gPreferenceLink.get();
    }
    // The GL information record and the scene clock come from start-up thread A; the main
    // window links them once it has waited for that thread.
    if (mainWindow)
        GLCanvasCtrl_cls::mspStrMemo = &mainWindow->mCMemoString.mStr;
    int depth = gPreferenceLink ? gPreferenceLink->GetGLDepthBit() : 24;
    // "Use Quad Buffer if able" (0) asks the display for a stereo visual.
    const bool quadBuffer = mainWindow && mainWindow->mpCPreference && mainWindow->mpCPreference->mCUseQuadBuffer.mValue == 0;
    // The views fill the panel; the play row is added under them by the time-line side.
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    mpCSplitterOuter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
    for (auto& inner : mpCSplitterInner) {
        inner = new wxSplitterWindow(mpCSplitterOuter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH,
                                     "splitter");
        inner->SetSashGravity(0.5);
    }
    mpCSplitterOuter->SetSashGravity(0.5);
    static const int modes[4] = {0, 6, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const wxGLContext* shared = i == 0 ? nullptr : mpCGLCanvasCtrl[0]->mpCCanvas->mpCContext.get();
        mpCGLCanvasCtrl[i] = new GLCanvasCtrl_cls(mpCSplitterInner[i / 2], wxWANTS_CHARS,
                                                  wxString::Format("MainGLCanvas %d", i), shared, unsigned(i),
                                                  modes[i], depth, quadBuffer);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (i != j)
                GetCanvas(i)->mvpCOtherCanvas.push_back(GetCanvas(j));
    mpCSplitterOuter->SplitHorizontally(mpCSplitterInner[0], mpCSplitterInner[1], 0);
    mpCSplitterInner[0]->SplitVertically(mpCGLCanvasCtrl[0], mpCGLCanvasCtrl[1], 0);
    mpCSplitterInner[1]->SplitVertically(mpCGLCanvasCtrl[2], mpCGLCanvasCtrl[3], 0);
    SplitPanel(0);
    // Views on the left, the side column with the filter notebook on the right.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mpCSplitterOuter, 1, wxEXPAND);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    Main_cls* main = mainWindow ? mainWindow->mpCMain : nullptr;
    // The sequence controller comes from start-up thread A: without it the attribute pages
    // would be missing.
    if (main)
        main->WaitForThreadA();
    PDataSequence_cls* sequence = main && main->mpCPDataSeqCtrl ? main->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    mpCFoldAttrib = MakeFoldButton(this);
    column->Add(mpCFoldAttrib, 0);
    mpCNotebookAttrib = new wxNotebook(this, 9001);
    if (sequence) {
        sequence->InstantiateAttributeGUI(mpCNotebookAttrib);
        for (int i = 0; i < 4; ++i) {
            GLAttribute_cls* a = sequence->GetPCGLAttribute(i);
            if (!a || !a->mpCGUI)
                continue;
            a->mpCGUI->SetPanel();
            if (a->mpCGUI->mpCPanel)
                mpCNotebookAttrib->AddPage(a->mpCGUI->mpCPanel, wxString::Format("Attrib %d", i));
        }
    }
    // Keys its children hand up (the play row, the view controls) reach the shortcut table.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        wxWindow* top = wxGetTopLevelParent(this);
        if (!top || top == this)
            return;
        wxKeyEvent copy(event);
        copy.SetId(top->GetId());
        top->GetEventHandler()->AddPendingEvent(copy);
    });
    mpCNotebookAttrib->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxNotebookEvent& event) {
        event.Skip();
        // The main window selects the shown attribute set (for the Edit menu and the views).
        if (wxWindow* top = wxGetTopLevelParent(this))
            top->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, MenuCommandId::SelectShownAttribute));
    });
    column->Add(mpCNotebookAttrib, 0, wxEXPAND);
    mpCFoldOption = MakeFoldButton(this);
    column->Add(mpCFoldOption, 0);
    mpCNotebookOption = new wxNotebook(this, 9002);
    if (main && main->mpCDrawOption) {
        wxPanel* page = new wxPanel(mpCNotebookOption);
        wxBoxSizer* pageSizer = new wxBoxSizer(wxVERTICAL);
        page->SetSizer(pageSizer);
        main->mpCDrawOption->InstantiateGUI(page);
        if (main->mpCDrawOption->mpCGUI) {
            main->mpCDrawOption->mpCGUI->SetPanel(pageSizer);
            mpCNotebookOption->AddPage(page, "Option");
        } else {
            page->Destroy();
        }
    }
    if (main) {
        // The overlay, exposure and particle-information pages, each made by its component.
        auto addPage = [this](auto* component, const char* title) {
            if (!component)
                return;
            wxPanel* page = new wxPanel(mpCNotebookOption);
            wxBoxSizer* pageSizer = new wxBoxSizer(wxVERTICAL);
            page->SetSizer(pageSizer);
            component->InstantiateGUI(page);
            if (component->mpCGUI) {
                component->mpCGUI->SetPanel(pageSizer);
                mpCNotebookOption->AddPage(page, title);
            } else {
                page->Destroy();
            }
        };
        addPage(main->mpCOverlay, "Overlay");
        addPage(main->mpCExposure, "Exposure");
        addPage(main->mpCInformation, "Info");
    }
    column->Add(mpCNotebookOption, 0, wxEXPAND);
    mpCNotebookFilter = new wxNotebook(this, 9003);
    static const char* const titles[3] = {"Filtering", "Object", "World"};
    for (int i = 0; i < 3; ++i) {
        FilterCtrl_cls* ctrl = mainWindow && mainWindow->mpCMain ? mainWindow->mpCMain->mpCFilterCtrl[i] : nullptr;
        mpCFilterPanel[i] = new FilterPanelPain_cls(mpCNotebookFilter, ctrl);
        mpCNotebookFilter->AddPage(mpCFilterPanel[i], titles[i]);
    }
    mpCNotebookFilter->SetMinSize(wxSize(kSideColumnWidth, 120));
    column->Add(mpCNotebookFilter, 0, wxEXPAND);
    // The foot of the column gives it its minimum width (no height: the filter notebook reaches
    // down to the foot of the views).
    column->Add(232, 0, 0);
    row->Add(column, 0, wxEXPAND);
    sizer->Add(row, 1, wxEXPAND);
    SetSizer(sizer);
    // A fold button hands its completed click to this panel as a left-up with its own id.
    for (BitmapPanel_cls* fold : {mpCFoldAttrib, mpCFoldOption})
        Bind(wxEVT_LEFT_UP, &TopHalfPanel_cls::OnMouseLOpen, this, fold->GetId());
    // The filter notebook takes what the column has left whenever the panel changes size.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { RecalcSize(); });
    });
}

void TopHalfPanel_cls::OnMouseLOpen(wxMouseEvent&)
{
    // The button's state has already moved on: 0 shows its notebook, 1 folds it away. The filter
    // notebook is never folded; it grows into the room a fold leaves.
    mpCNotebookAttrib->Show(mpCFoldAttrib->GetStatus() == 0);
    mpCNotebookOption->Show(mpCFoldOption->GetStatus() == 0);
    Layout();
    RecalcSize();
    // The column's least height changed: so did the content's.
    if (mpCFrameMain)
        mpCFrameMain->FitLeastSize();
}

void TopHalfPanel_cls::RefreshAttrib()
{
    Main_cls* main = mpCFrameMain ? mpCFrameMain->mpCMain : nullptr;
    PDataSequence_cls* sequence = main && main->mpCPDataSeqCtrl ? main->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    if (sequence)
        for (int i = 0; i < 4; ++i)
            if (GLAttribute_cls* a = sequence->GetPCGLAttribute(i); a && a->mpCGUI && a->mpCGUI->mpCPanel) {
                a->mpCGUI->HideAndShow();
                a->mpCGUI->mpCPanel->UpdateValues(-3);
            }
    if (main && main->mpCDrawOption && main->mpCDrawOption->mpCGUI && main->mpCDrawOption->mpCGUI->mpCPanel)
        main->mpCDrawOption->mpCGUI->mpCPanel->UpdateValues(-3);
    if (main && main->mpCExposure && main->mpCExposure->mpCGUI && main->mpCExposure->mpCGUI->mpCPanel)
        main->mpCExposure->mpCGUI->mpCPanel->UpdateValues(-3);
}

GLAttribute_cls* TopHalfPanel_cls::GetPCGLAttrib(int index) const
{
    if (index == -1)
        index = mpCNotebookAttrib ? mpCNotebookAttrib->GetSelection() : -1;
    Main_cls* main = mpCFrameMain ? mpCFrameMain->mpCMain : nullptr;
    PDataSequence_cls* sequence = main && main->mpCPDataSeqCtrl ? main->mpCPDataSeqCtrl->GetPCActiveFileSequence() : nullptr;
    if (index < 0 || index > 3 || !sequence)
        return nullptr;
    GLAttribute_cls* a = sequence->GetPCGLAttribute(index);
    return a && a->mpCGUI ? a : nullptr;
}

int TopHalfPanel_cls::LowestFilterHeight() const
{
    // GTK does not lay a scrolled page out lower than its vertical scroll bar's length: the notebook
    // keeps room for that below its tabs, or the toolkit complains at each layout.
    const int length = VerticalScrollBarLength(const_cast<TopHalfPanel_cls*>(this));
    return std::max(60, mpCNotebookFilter->CalcSizeFromPage(wxSize(0, length)).y);
}

wxSize TopHalfPanel_cls::GetLeastSize() const
{
    if (!mpCNotebookFilter || !mpCNotebookAttrib || !mpCNotebookOption || !GetSizer())
        return GetSizer() ? GetSizer()->GetMinSize() : wxSize(0, 0);
    int column = 2 * kFoldedHeight + LowestFilterHeight();
    int columnWidth = kSideColumnWidth;
    for (wxNotebook* book : {mpCNotebookAttrib, mpCNotebookOption}) {
        const wxSize least = book->GetEffectiveMinSize();
        columnWidth = std::max(columnWidth, least.x);
        if (book->IsShown())
            column += least.y;
    }
    const wxSize views = mpCSplitterOuter ? mpCSplitterOuter->GetEffectiveMinSize() : wxSize(0, 0);
    wxSize least(views.x + columnWidth, std::max(column, views.y));
    // Below the views and the column: the play row (added by the time-line side).
    for (wxSizerItem* item : GetSizer()->GetChildren()) {
        if (item->IsSizer() || !item->IsShown())
            continue;
        const wxSize row = item->GetMinSizeWithBorder();
        least.x = std::max(least.x, row.x);
        least.y += row.y;
    }
    return least;
}

void TopHalfPanel_cls::RecalcSize()
{
    if (!mpCNotebookFilter || !mpCNotebookAttrib || !mpCNotebookOption)
        return;
    // The column stands beside the views (the play row below them is not the column's).
    // Each upper notebook takes its fold button and, unless folded, its own height; so the filter
    // notebook ends at the foot of the views and never runs under the play row.
    const int height = mpCSplitterOuter ? mpCSplitterOuter->GetSize().y : GetClientSize().y;
    const int attrib = kFoldedHeight + (mpCFoldAttrib->GetStatus() == 1 ? 0 : mpCNotebookAttrib->GetSize().y);
    const int option = kFoldedHeight + (mpCFoldOption->GetStatus() == 1 ? 0 : mpCNotebookOption->GetSize().y);
    const int width = std::max(mpCNotebookOption->GetSize().x, kSideColumnWidth);
    const int available = height - attrib - option - 60;
    int tallest = 0;
    for (FilterPanelPain_cls* panel : mpCFilterPanel) {
        if (!panel)
            continue;
        panel->Layout();
        tallest = std::max(tallest, panel->mpSizer->GetMinSize().y);
    }
    if (mpCFilterPanel[0])
        mpCFilterPanel[0]->EnableScrolling(false, false);
    mpCNotebookFilter->SetSizeHints(width, std::max(std::max(std::min(available, tallest), 0) + 60, LowestFilterHeight()),
                                    -1, -1);
    Layout();
    for (FilterPanelPain_cls* panel : mpCFilterPanel) {
        if (!panel)
            continue;
        int x, y;
        panel->GetViewStart(&x, &y);
        panel->SetScrollbars(5, 5, width / 5, (tallest + 20) / 5, x, y);
        panel->EnableScrolling(true, true);
    }
}

TopHalfPanel_cls::~TopHalfPanel_cls()
{
    MouseCtrl_cls::mspCPreferenceLink = nullptr;
    GLCanvasCtrl_cls::mspStrMemo = nullptr;
    MainGLCanvas_cls::mspCGLInfoLink = nullptr;
    MainGLCanvas_cls::mspCTimeCtrlLink = nullptr;
    MainGLCanvas_cls::mspCExposureLink = nullptr;
    MainGLCanvas_cls::mspCInformationLink = nullptr;
    MainGLCanvas_cls::mspCCameraPathLink = nullptr;
    MainGLCanvas_cls::mspCAnchorPathLink = nullptr;
    gPreferenceLink.reset();
}

MainGLCanvas_cls* TopHalfPanel_cls::GetCanvas(int index) const
{
    return index >= 0 && index < 4 && mpCGLCanvasCtrl[index] ? mpCGLCanvasCtrl[index]->mpCCanvas : nullptr;
}

void TopHalfPanel_cls::LinkExtraView(GLCanvasCtrl_cls* extra)
{
    MainGLCanvas_cls* v4 = extra ? extra->mpCCanvas : nullptr;
    if (!v4)
        return;
    for (int i = 0; i < 4; ++i) {
        GetCanvas(i)->mvpCOtherCanvas.push_back(v4);
        v4->mvpCOtherCanvas.push_back(GetCanvas(i));
    }
}

void TopHalfPanel_cls::SplitPanel(unsigned type)
{
    wxSplitterWindow* outer = mpCSplitterOuter;
    wxSplitterWindow* first = mpCSplitterInner[0];
    wxSplitterWindow* second = mpCSplitterInner[1];
    auto unsplit = [](wxSplitterWindow* s, wxWindow* remove = nullptr) {
        if (s->IsSplit())
            s->Unsplit(remove);
    };
    switch (type) {
    case 0:
        unsplit(outer, second);
        unsplit(first, mpCGLCanvasCtrl[1]);
        break;
    case 1:
    case 2:
        unsplit(first);
        unsplit(outer, second);
        mpCGLCanvasCtrl[1]->Show();
        if (type == 1)
            first->SplitHorizontally(mpCGLCanvasCtrl[0], mpCGLCanvasCtrl[1], 0);
        else
            first->SplitVertically(mpCGLCanvasCtrl[0], mpCGLCanvasCtrl[1], 0);
        break;
    case 3:
    case 4:
        unsplit(first);
        unsplit(second);
        unsplit(outer);
        for (int i = 1; i < 4; ++i)
            mpCGLCanvasCtrl[i]->Show();
        second->Show();
        if (type == 3) {
            outer->SplitHorizontally(first, second, 0);
            first->SplitVertically(mpCGLCanvasCtrl[0], mpCGLCanvasCtrl[1], 0);
            second->SplitVertically(mpCGLCanvasCtrl[2], mpCGLCanvasCtrl[3], 0);
        } else {
            outer->SplitVertically(first, second, 0);
            first->SplitHorizontally(mpCGLCanvasCtrl[0], mpCGLCanvasCtrl[1], 0);
            second->SplitHorizontally(mpCGLCanvasCtrl[2], mpCGLCanvasCtrl[3], 0);
        }
        break;
    default:
        return;
    }
    muLayout = type;
    for (GLCanvasCtrl_cls* panel : mpCGLCanvasCtrl) {
        panel->Layout();
        wxSize s = panel->GetSize();
        panel->SetSize(s.x, s.y + 1);
        panel->SetSize(s);
    }
}

void TopHalfPanel_cls::RefreshGLPanels(bool bakeOnly, long stamp, bool positionOnly)
{
    // Hidden views keep their state; a shown one gets its tool row in step with its switches
    // and draws again at its next paint (a re-bake only composes the existing render anew).
    for (int i = 0; i < 4; ++i) {
        MainGLCanvas_cls* canvas = GetCanvas(i);
        if (!canvas || !canvas->IsShownOnScreen())
            continue;
        mpCGLCanvasCtrl[i]->UpdateToggleButtonsAndParams();
        // A paint that began after the request drew what it asks for (or was aborted by the user).
        if (canvas->HasDrawnRequest(stamp))
            continue;
        // Asked for by moves of the clock alone: the view decides whether its scene changes.
        if (positionOnly && !bakeOnly) {
            canvas->RequestPositionRepaint();
            continue;
        }
        canvas->miLastDrawnFrame = -1;
        if (bakeOnly)
            canvas->mbRequestRebakeOnly = true;
        else
            canvas->InvalidateEyeBuffers();  // something the picture shows may have changed
        canvas->RefreshEX(false);
    }
}

int TopHalfPanel_cls::CheckGLRefresh(int frame, int step)
{
    int all = 1;
    for (int i = 0; i < 4; ++i)
        if (MainGLCanvas_cls* canvas = GetCanvas(i))
            all &= canvas->CheckGLRefresh(frame, step) ? 1 : 0;
    return all;
}

bool TopHalfPanel_cls::DrewFrame(int frame, int step)
{
    for (int i = 0; i < 4; ++i)
        if (MainGLCanvas_cls* canvas = GetCanvas(i); canvas && canvas->IsShownOnScreen())
            if (canvas->miLastDrawnFrame != frame || canvas->miLastDrawnStep != step)
                return false;
    return true;
}

bool TopHalfPanel_cls::TakeViewsWaitingForData()
{
    bool any = false;
    for (int i = 0; i < 4; ++i)
        if (MainGLCanvas_cls* canvas = GetCanvas(i); canvas && canvas->mbWaitsForData) {
            canvas->mbWaitsForData = false;
            any = any || canvas->IsShownOnScreen();
        }
    return any;
}

void TopHalfPanel_cls::ClearStatusGLPanels()
{
    for (int i = 0; i < 4; ++i)
        if (MainGLCanvas_cls* canvas = GetCanvas(i))
            canvas->miLastDrawnFrame = canvas->miLastDrawnStep = -1;
}

bool TopHalfPanel_cls::ProcInertia(bool playing)
{
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        MainGLCanvas_cls* canvas = GetCanvas(i);
        if (canvas && canvas->mbRefreshRequest) {
            any |= canvas->ProcViewOrItemDragging(true);
            if (!playing)
                canvas->RefreshEX(true);
        }
    }
    return any;
}

void TopHalfPanel_cls::ProcIdle(bool playing, int frame, int step)
{
    ProcInertia(playing);
    CheckGLRefresh(frame, step);
}

wxString TopHalfPanel_cls::Serialize() const
{
    wxString text;
    for (GLCanvasCtrl_cls* panel : mpCGLCanvasCtrl)
        text += panel->Serialize();
    return text;
}

void TopHalfPanel_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    for (GLCanvasCtrl_cls* panel : mpCGLCanvasCtrl)
        if (panel->ReadStrLine(stream, line))
            return;
}
