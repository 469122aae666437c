// The Graph Editor window (see GraphEditorGUI.h).
#include "APPEARANCE/GraphEditorGUI.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphEditorPanel.h"
#include <wx/artprov.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {
// Builds the notebook window with the graph page and the colour-curve page, and ties each page to
// its controller. The notebook's id routes page changes to a handler that swaps the window's icon.
constexpr int kNotebookId = 9012;
}

// clang-format off
wxBEGIN_EVENT_TABLE(GraphEditorGUI_cls, wxDialogEXKey)
    EVT_NOTEBOOK_PAGE_CHANGED(kNotebookId, GraphEditorGUI_cls::OnPageChanged)
wxEND_EVENT_TABLE()
// clang-format on

GraphEditorGUI_cls::GraphEditorGUI_cls(GraphEditorCtrl_cls* graphCtrl, ColorCurveCtrl_cls* colorCtrl,
                                       wxWindow* parent)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation("Graph Editor"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap("wxART_GRAPH_P", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialogBox"),
      mpCGraphEditorCtrl(graphCtrl)
{
    SetBackgroundColour(wxColour(191, 216, 216));
    mCIconGraph.CopyFromBitmap(wxArtProvider::GetBitmap("wxART_GRAPH_P", "wxART_FRAME_ICON_C"));
    mCIconColor.CopyFromBitmap(wxArtProvider::GetBitmap("wxART_COLOR", "wxART_FRAME_ICON_C"));
    mpCNotebook = new wxNotebook(this, kNotebookId);
    mpCGraphPage = new GraphEditorPanel_cls(graphCtrl, mpCNotebook);
    // The order of the AddPage calls fixes the page numbers: the graph is 0 and the colour curve
    // 1, which OnPageChanged and GraphEditorDialogCtrl_cls::Select rely on.
    mpCNotebook->AddPage(mpCGraphPage, wxGetTranslation("Graph Editor") + " : NULL");
    mpCColorPage = new ColorCurvePanel_cls(colorCtrl, mpCNotebook);
    mpCNotebook->AddPage(mpCColorPage, wxGetTranslation("Color Curve Editor") + " : NULL");
    // From here on the controller can reach its page; either controller may be null, and its page
    // then stays unattached.
    if (graphCtrl)
        graphCtrl->mpCPage = mpCGraphPage;
    if (colorCtrl)
        colorCtrl->mpCPage = mpCColorPage;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mpCNotebook, 1, wxEXPAND);
    SetSizer(sizer);
    ResizeDialog();
}

void GraphEditorGUI_cls::OnPageChanged(wxNotebookEvent& event)
{
    mbColorIconShown = event.GetSelection() == 1;
    SetIcon(mbColorIconShown ? mCIconColor : mCIconGraph);
    // Skip lets the notebook's other handlers see the event as well.
    event.Skip();
}
