// The item manipulator: drags with the move-item binding translate, turn or scale the selected
// scene object, and the drag's end writes keys in one undo step. Used by the views.
#pragma once
#include <wx/gdicmn.h>

class SceneObj_cls;
class MouseNormalized_cls;
class PositionAndDirection_cls;

class MoveItem_cls {
public:
    // The scene object being moved (set by SetSelection; emptied by Main_cls::UnlinkStatics).
    static SceneObj_cls* mspCSelectedObject;
    static double msSelectedItemPos[3];
    static double msSelectedItemPosOrg[3];
    static double msSelectedItemYPROrg[3];
    static double msSelectedItemScaleOrg[3];
    static double msSelectedItemScale[3];
    static double msSelectedItemDRot[3];
    static double mPosItemOnW[3], mPosItemOrgOnW[3];
    static double mMatrixModelView[16], mMatrixProjection[16];
    static int mMatrixViewport[4];

    bool mbDragging = false;
    double mSensitivity = 1.0;
    double mAspect = 1.0;
    MouseNormalized_cls* mpCMouse = nullptr;
    float mCurX = 0, mCurY = 0;
    int mDisplayMode = 0;

    static void SetSelection(SceneObj_cls* object);
    static void InitializeMoveItem();
    static void GetGLMatrixInfo();

    void SetParameter(double sensitivity, MouseNormalized_cls* mouse, wxSize size, int displayMode);
    // One drag step; mode 0 translate, 1 scale, 2 rotate; axis -1 free. False without a selection.
    bool MoveItem(PositionAndDirection_cls* camera, wxSize size, int mode, int axis, bool invert);
    void MoveItemTranslate(PositionAndDirection_cls* camera, double aspect, double dx, double dy, int axis);
    void MoveItemRotate(double angle, int axis);
    void MoveItemScale(double factor, int axis);
    // Writes the drag into the object's current values (the caller keys them).
    void FinishDragging();
    // Projects a world point with the stored matrices to window coordinates (y up).
    static bool ProjectToWindow(const double* p, double* w);
};
