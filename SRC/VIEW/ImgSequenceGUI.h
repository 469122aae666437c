// The "Save Image Sequence" dialog of the image-sequence tool: the file pattern, the output size,
// "Render Anim" (reads "Abort Anim" while running), "Render Snap", progress and "Close"; the
// browse button, the format list with its "OpenEXR Format" group (shown for "exr" only) and the
// writer's thread choice.
#pragma once
#include "WIDGET/DialogEXKey.h"

class ImgSequence_cls;
class wxButton;
class wxChoice;
class wxStaticBoxSizer;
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
    // Browse: a chosen path becomes the pattern and selects its format.
    void OnButtonReference(wxCommandEvent&);
    void OnChoiceFormat(wxCommandEvent&);
    void OnChoiceImageIO(wxCommandEvent&);
    // Shows the "OpenEXR Format" group only while the format is "exr".
    void ShowFormatItems();
    bool IsExrGroupShown() const;

    ImgSequence_cls* mpCImgSequence;
    wxTextCtrl* mpCPattern = nullptr;
    wxSpinCtrl* mpCWidth = nullptr;
    wxSpinCtrl* mpCHeight = nullptr;
    wxButton* mpCRenderAnim = nullptr;
    wxButton* mpCRenderSnap = nullptr;
    wxGauge* mpCGauge = nullptr;
    wxStaticText* mpCExpectedTime = nullptr;
    wxButton* mpCReference = nullptr;
    wxChoice* mpCFormat = nullptr;
    wxChoice* mpCThread = nullptr;
    wxChoice* mpCExrDepth = nullptr;
    wxChoice* mpCExrCompress = nullptr;
    wxStaticBoxSizer* mpCExrGroup = nullptr;
};
