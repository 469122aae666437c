// The "Save Image Sequence" dialog of the image-sequence tool: the file pattern, the output size,
// "Render Anim" (reads "Abort Anim" while running) with its questions, "Render Snap", progress and
// "Close"; the browse button, the format list with its "OpenEXR Format" group (shown for "exr"
// only), the writer's thread choice, motion blur and tiling. Committed fields are undo steps.
#pragma once
#include "VIEW/ImgSequence.h"
#include "WIDGET/DialogEXKey.h"

class ImgSequence_cls;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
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
    // Render Anim's questions before a run: a pattern without number field gets the 4-digit tag,
    // and existing first images are overwritten only on Yes. False when the user said No.
    bool AskBeforeRenderAnim();
    // A fish-eye first view wants square images: false when the user stops at the question.
    bool CheckFishEyeOutput();
    void OnButtonSnap(wxCommandEvent&);
    void OnButtonClose(wxCommandEvent&);
    // Browse: a chosen path becomes the pattern and selects its format.
    void OnButtonReference(wxCommandEvent&);
    void OnChoiceFormat(wxCommandEvent&);
    void OnChoiceImageIO(wxCommandEvent&);
    // Shows the "OpenEXR Format" group only while the format is "exr".
    void ShowFormatItems();
    bool IsExrGroupShown() const;

    void OnChoiceSize(wxCommandEvent&);
    // "Calc. Auto": the initial number that numbers each file by its frame counted from frame 0.
    void OnButtonInitSeq(wxCommandEvent&);
    // Enables the motion-blur and tiling fields by their check boxes and the size fields for
    // "Custom"; shows the rows of the chosen format.
    void HideAndShow();
    // The gauge and the expected-time text for a run's progress in percent.
    void UpdateGauge(double percent);

    ImgSequence_cls* mpCImgSequence;
    ImgSizeTemplate_cls mSizes;
    wxTextCtrl* mpCPreviewW = nullptr;
    wxTextCtrl* mpCPreviewH = nullptr;
    wxTextCtrl* mpCPreviewV = nullptr;
    wxChoice* mpCSizePreset = nullptr;
    wxTextCtrl* mpCInitNum = nullptr;
    wxButton* mpCCalcAuto = nullptr;
    wxBoxSizer* mpCQualityRow = nullptr;
    wxSpinCtrl* mpCQuality = nullptr;
    wxCheckBox* mpCUseBlur = nullptr;
    wxTextCtrl* mpCBlurLength = nullptr;
    wxSpinCtrl* mpCBlurQuality = nullptr;
    wxCheckBox* mpCUseTiling = nullptr;
    wxSpinCtrl* mpCTileRes = nullptr;
    wxSpinCtrl* mpCTileIndex = nullptr;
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
