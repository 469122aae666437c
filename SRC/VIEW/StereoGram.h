// The stereo controller: camera setting, stereo type, toe-in angle, file output and flip, the
// eye distance and focus, how many renders a frame takes and how each eye's camera moves.
// The settings block is written and read with the settings-item lists; the shell keeps it.
#pragma once
#include <functional>
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <memory>
#include <wx/string.h>

class PositionAndDirection_cls;
class FBO_cls;
class ParamGroup_cls;

class StereoGram_cls {
public:
    // The program's one object (set by its constructor) for the views.
    static StereoGram_cls* mspCInstance;

    ConfItemList_cls mCConfList;
    ConfItemUINT_cls mCStereogramType;  // 0 off, 1 off-axis, 2 toe-in
    ConfItemUINT_cls mCStereogramEye;   // 0 none .. 7 quad buffering
    ConfItemDOUBLE_cls mCToeInAngle;
    ConfItemUINT_cls mCDualOutput;      // 0 combined, 1 one file per eye
    ConfItemBOOL_cls mCFlip;
    // The eye distance, keyed on the time line: the group "Stereogram" with its one component
    // "DistanceOfEye" (first key 0.1). Owned.
    ParamGroup_cls* mpCParamGroup = nullptr;
    double mdFocus = 0;  // the focus distance last computed

    // The group is on the time line while stereo is on.
    void UpdateTLShown();
    // The focus distance at the current scene time, stored (the camera configuration refresh).
    void UpdateItems(bool);
    float GetStereoFocus();
    // The eye distance at normalised time t (t < 0: the current time).
    double GetDistanceOfEye(double t = -1) const;
    StereoGram_cls();
    ~StereoGram_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);

    bool IsOn() const { return mCStereogramType.mValue != 0; }
    // Renders per frame: 2 for the two-eye types 3 to 7, else 1.
    int GetStereoNum() const;
    // Eye of a render: 0 none, 1 left, 2 right.
    int GetStereoEye(int render) const;
    // Moves the camera by half the eye distance along its right vector (and turns it for toe-in).
    void ModifyByStereogram(PositionAndDirection_cls& pose, int eye) const;
    // The focus distance at normalised time t (t < 0: the current time), not stored.
    double GetDistanceToFocus(double t = -1) const;
    // The focus crosshair in front of a camera pose (the camera path's), for toe-in stereo: at
    // the focus distance along the pose's view, sized 0.02 x scale.
    void DrawFocus(const PositionAndDirection_cls& pose, double time, double scale) const;
    // Whether a run saves one file per eye (eye tags "L" and "R" in the names).
    bool IsDualOutput() const { return IsOn() && GetStereoNum() == 2 && mCDualOutput.mValue == 1; }

    // Eye pictures and their composition on the screen (StereoGramDraw.cpp).
    int mLeftLookup[2] = {0, 1};
    int mRightLookup[2] = {1, 0};
    bool mbQuadBuffer = false;  // read from GL_STEREO at each composition
    int miSide = 256;           // edge of the square eye buffers, set by the view each frame
    std::unique_ptr<FBO_cls> mpCFBO[2];
    std::unique_ptr<FBO_cls> mpCFBORecorded;  // the snapshot: a copy of buffer 0
    int miRecordedPlacement = 0;               // placement of the view when it was recorded
    int miPlacement = 0;        // 0 fit the width, 1 fit the height (fish-eye views)
    int miWidth = 1, miHeight = 1;
    // Buffer of a render, made or resized to the current side (the size takes effect when made).
    void PrepareStereogram(int render);
    // Binds the render's buffer for drawing; false (and the buffer unbound) when it is incomplete.
    // depth: the colour depth of the eye buffer, 8 or 16 (the views' "Use 8bit/16bit FBO").
    bool DrawOnFBOBegin(int render, int depth = 8);
    void DrawOnFBOEnd(int render);
    FBO_cls* GetFBO(int render) const { return render >= 0 && render < 2 ? mpCFBO[render].get() : nullptr; }
    void ClearFBO();
    // Both eyes composed into buffer 0 before a combined picture is saved; nothing unless both exist.
    void CombineStereoBuffer();
    void SetInfo(int width, int height) { miWidth = width > 0 ? width : 1; miHeight = height > 0 ? height : 1; }
    // Composes the eye pictures on the view, or only the recorded snapshot when showRecorded is
    // set and one exists; what cannot be shown is appended to message.
    void DrawOnScreen2D(bool stretch, wxString* message, bool showRecorded = false);
    // The snapshot take: buffer 0 as it stands copied into the recorded buffer (remade when
    // buffer 0's size or colour depth changed). False when there is nothing to copy.
    bool RecordFBO();
    bool HasRecordedFBO() const;
    // Runs draw on the window once, or once into each back buffer of a quad-buffered context, so
    // that what a view lays over its picture reaches both eyes.
    void DrawFunctionOnScreen(const std::function<void()>& draw);
    void ColorMaskBegin(int eye) const;
    void ColorMaskEnd() const;
    void MakeStripePatternOnStencil(int width, int height, int start) const;
    void DrawOnScreenSideBySide(int mode) const;
    void DrawOnScreenAnaglyph(int mode) const;
    void DrawOnScreenScanLine(int mode) const;

private:
    void DrawBuffer(int index, int mode, bool blended) const;
};
