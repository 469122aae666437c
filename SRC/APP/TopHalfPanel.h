// The upper half of the main window: four view panels in nested splitters (view 0 makes the GL
// context, views 1 to 3 share it), the layout switch, repaint requests to the views and their
// settings text. Built by the main window.
#pragma once
#include <istream>
#include <wx/panel.h>

class FrameMain_cls;
class GLCanvasCtrl_cls;
class MainGLCanvas_cls;
class wxSplitterWindow;
class wxNotebook;
class FilterPanelPain_cls;
class GLAttribute_cls;
class wxNotebookEvent;
class wxMouseEvent;
class BitmapPanel_cls;

class TopHalfPanel_cls : public wxPanel {
public:
    FrameMain_cls* mpCFrameMain;
    wxSplitterWindow* mpCSplitterOuter = nullptr;
    wxSplitterWindow* mpCSplitterInner[2] = {nullptr, nullptr};
    GLCanvasCtrl_cls* mpCGLCanvasCtrl[4] = {nullptr, nullptr, nullptr, nullptr};
    unsigned muLayout = 0;
    // The side column beside the views: the attribute notebook (one page per particle type),
    // the option notebook (draw options) and the filter notebook (one panel per filter list).
    wxNotebook* mpCNotebookAttrib = nullptr;
    wxNotebook* mpCNotebookOption = nullptr;
    // Fold buttons above the attribute and option notebooks: state 0 shown, 1 folded away.
    BitmapPanel_cls* mpCFoldAttrib = nullptr;
    BitmapPanel_cls* mpCFoldOption = nullptr;
    wxNotebook* mpCNotebookFilter = nullptr;
    FilterPanelPain_cls* mpCFilterPanel[3] = {nullptr, nullptr, nullptr};

    TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* mainWindow);
    ~TopHalfPanel_cls() override;
    MainGLCanvas_cls* GetCanvas(int index) const;
    // Makes view 4 (the extra window's) one of the views' "others" and they its.
    void LinkExtraView(GLCanvasCtrl_cls* extra);
    void SplitPanel(unsigned type);
    void RefreshGLPanels(bool bakeOnly, long stamp = 0, bool positionOnly = false);
    int CheckGLRefresh(int frame, int step);
    // Every view on screen has drawn this frame and step.
    bool DrewFrame(int frame, int step);
    // Whether a shown view painted without its frame's data; clears the views' marks.
    bool TakeViewsWaitingForData();
    void ClearStatusGLPanels();
    // Fits the filter notebook into the column (what the two upper notebooks leave, a folded one
    // counting 12 pixels) and sizes the filter panels' scroll areas.
    void RecalcSize();
    // The least size at which nothing in this half is allocated below what the toolkit needs:
    // the column with the filter notebook at its lowest, beside the least views, over the play row.
    wxSize GetLeastSize() const;
    // The filter notebook's lowest height: its tabs over a page as high as a scroll bar's least length.
    int LowestFilterHeight() const;
    // A fold button's click: shows or hides the attribute and option notebooks.
    void OnMouseLOpen(wxMouseEvent& event);
    // Shows the attribute and draw-option values again (after an undo, a project read).
    void RefreshAttrib();
    // The attribute set a page shows; -1: the selected page (null when none).
    GLAttribute_cls* GetPCGLAttrib(int index) const;
    // Inertia turns of views whose refresh request is set; true when any view moved.
    bool ProcInertia(bool playing);
    // The views' step of the main window's idle pass: inertia turns, then a paint for every
    // view whose time changed.
    void ProcIdle(bool playing, int frame, int step);
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
