// The "Save Image Sequence" dialog of the image-sequence tool: the file pattern, the output size,
// "Render Anim" (reads "Abort Anim" while running), "Render Snap", progress and "Close".
#pragma once
#include "WIDGET/DialogEXKey.h"

class ImgSequence_cls;
class wxButton;
class wxGauge;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class ImgSequenceGUI_cls : public wxDialogEXKey {
public:
    ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* controller);
    // Fields from the controller's values, and the buttons from its run state.
    void UpdateItems();
    // Commits the fields to the controller.
    void CommitFields();
    void OutputFinish();
    void OnButtonRender(wxCommandEvent&);
    void OnButtonSnap(wxCommandEvent&);
    void OnButtonClose(wxCommandEvent&);

    ImgSequence_cls* mpCImgSequence;
    wxTextCtrl* mpCPattern = nullptr;
    wxSpinCtrl* mpCWidth = nullptr;
    wxSpinCtrl* mpCHeight = nullptr;
    wxButton* mpCRenderAnim = nullptr;
    wxButton* mpCRenderSnap = nullptr;
    wxGauge* mpCGauge = nullptr;
    wxStaticText* mpCExpectedTime = nullptr;
};
