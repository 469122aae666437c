// The on-screen handles of the item manipulator: three axis arrows with cone heads (move), box
// heads (scale) or rings (rotate), each under its own GL selection name so the views' picking can
// tell which axis the pointer is on. The views' shared state holds one guide per kind.
#pragma once

class PositionAndDirection_cls;

class GLGuides_cls {
public:
    double mArrowX = 1, mArrowY = 1, mArrowZ = 1;
    unsigned mSelectBuffer[100] = {};
    int mHits = 0;
    int mKind = 0;  // 0 translation, 1 scale, 2 rotation
    bool mbFacing = false;
    double mModelView[16] = {}, mProjection[16] = {};
    int mViewport[4] = {};

    static const int msTableU[3][3];
    static const int msTableV[3][3];

    explicit GLGuides_cls(int kind) : mKind(kind) {}
    void SetArrowDir(double x, double y, double z)
    {
        mArrowX = x;
        mArrowY = y;
        mArrowZ = z;
    }
    void GetGLMatrixInfo();
    // scale is the eye-space depth of the item; reference the dragged axis or -1; angles in degrees.
    void DrawGuide(const PositionAndDirection_cls& pose, double scale, int reference, int selected,
                   const double* angles);
    void DrawGuideRotation(const PositionAndDirection_cls& pose, double scale, const double* angles, int reference,
                           int selected);
    void DrawArrow(double length, int kind);
    void DrawRing(double radius, int index);
    void DrawAxisAndCalcDirection(double x0, double y0, double z0, double x1, double y1, double z1);
    void DrawGuideArrowBox() {}
    // A pick pass: selection mode, empty name stack, projection pushed and reset (the caller
    // multiplies the pick matrix and the view projection).
    void InitializeProjection();
    // Ends the pass; (first name, second name) of the last hit whose first name is 1 to 7, or (0, 0).
    void GetObjectFromList(int& first, int& second);
    void GetSelection(int& first, int& second);
};
