// Camera and object poses: a position with a scale, an orientation of three unit vectors with
// yaw, pitch and roll, and the pose with its anchor that mouse navigation turns around.
// Held and exchanged by value by the views, paths, lights, scene objects, filters and exporter.
#pragma once
#include <istream>
#include <wx/string.h>

class Position_cls {
public:
    double mPos[3];
    double mExtra[3];  // stored, copied and compared; zero everywhere in the program
    double mScale[3];

    Position_cls(double x = 0, double y = 0, double z = 0, double a = 0, double b = 0, double c = 0);
    void Set(const Position_cls& other) { *this = other; }
    void SetZero();
    bool IsNearPosition(const Position_cls& other) const;
    bool operator==(const Position_cls& other) const;
    bool operator!=(const Position_cls& other) const { return !(*this == other); }
    wxString Serialize() const;
    bool ReadStrLine(const wxString& line);
};

class Direction_cls {
public:
    double mView[3];
    double mUp[3];
    double mRight[3];
    double mRoll = 0, mPitch = 0, mYaw = 0;
    double mPrevRawRoll = 0, mPrevRawPitch = 0, mPrevRawYaw = 0;
    int mYawTurns = 0;

    Direction_cls(double vx = 0, double vy = 0, double vz = -1, double ux = 0, double uy = 1, double uz = 0,
                  double rx = 1, double ry = 0, double rz = 0);
    void Setv(const double* view, const double* up);
    void NormalizeAndOrthogonalize();
    void SetvUnitZ(double k);
    void SetDirection(int axis);
    void UpdateYPR(bool track);
    void RotateYaw(double a);
    void RotatePitch(double a);
    void RotateRoll(double a);
    void RotateYPR(double yaw, double pitch, double roll);
    void RotateYPR3d(const double* a) { RotateYPR(a[2], a[1], a[0]); }
    void RotateYPR4d(const double* a, bool inverse);
    void RotTransformToThisCoordinate(double* p) const;
    bool operator==(const Direction_cls& other) const;
    bool operator!=(const Direction_cls& other) const { return !(*this == other); }
    wxString Serialize() const;
    bool ReadStrLine(const wxString& line);
};

class PositionAndDirection_cls {
public:
    Position_cls mCPosition;
    Direction_cls mCDirection;
    double mAnc[3] = {0, 0, 0};
    double mSensitivity = 1;
    double mMoveScale[3] = {1, 1, 1};
    double mAspectRatio = 1;

    // Rows of axis flags for Translate: x only, y only, z only, all, all.
    static const bool msbMatrixMove[5][3];

    PositionAndDirection_cls();
    PositionAndDirection_cls(double x, double y, double z, double a, double b, double c, double vx, double vy,
                             double vz, double ux, double uy, double uz, double rx, double ry, double rz);
    PositionAndDirection_cls(const Position_cls& position, const Direction_cls& direction);
    // A copy is the whole pose, anchor and navigation factors included: views and paths hand
    // poses around by value and must keep orbiting the same pivot.
    PositionAndDirection_cls(const PositionAndDirection_cls&) = default;
    PositionAndDirection_cls& operator=(const PositionAndDirection_cls&) = default;

    void SetSensitivity(double s) { mSensitivity = s; }
    void SetAspectRatio(double r) { mAspectRatio = r; }
    void SetAncPos(const double* p);
    void SetAncPos(const Position_cls& p) { SetAncPos(p.mPos); }
    double GetDistanceToAnc() const;
    double GetProjectedDistanceToAnc() const { return GetProjectedDistance(mAnc); }
    double GetProjectedDistance(const double* p) const;

    void TrackBall(double x0, double y0, double x1, double y1);
    void Zoom(double dx, double dy);
    void Translate(double dx, double dy, int mode, const PositionAndDirection_cls* reference = nullptr);
    void PointAt(const double* p);
    void PointAtAnc();

    void RotateAroundOriginYaw(double a);
    void RotateAroundOriginPitch(double a);
    void RotateAroundOriginRoll(double a);
    void RotateAroundOriginYPR(double y, double p, double r);
    static void RotateVectorZ(double* v, double c, double s);
    static void RotateVectorY(double* v, double c, double s);
    static void RotateVectorX(double* v, double c, double s);

    // Column-major 4x4 matrices. The pose is left as it is: the left-hand vector up x view is
    // computed on the side.
    void GetGLMatrix(double* m) const;
    void GetGLMatrixInvd(double* m) const;
    void GetGLMatrixInvf(float* m) const;
    void GetGLMatrixScaleInvd(double* m) const;

    PositionAndDirection_cls GetPosAndDirectionInThisCoordinate(const PositionAndDirection_cls& other) const;
    bool operator==(const PositionAndDirection_cls& other) const;
    bool operator!=(const PositionAndDirection_cls& other) const { return !(*this == other); }
    wxString Serialize() const;
    bool ReadStrLine(std::wistream& stream);

private:
    void ApplyOriginRotation(void (*rot)(double*, double, double), double a);
};

// The program's own pi for degree conversions; stored views and paths rely on it.
constexpr double GPoseDegToRad = 3.14159 / 180.0;
