// Camera and object poses: orthonormal frames, yaw/pitch/roll with turn tracking, trackball,
// zoom and pan navigation, placement matrices and the two-line text form.
#include "VIEW/PositionAndDirection.h"
#include "CONFITEM/ConfItem.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace {
// GPoseDegToRad uses the same rounded value, so an angle applied by the Rotate methods reads back
// from UpdateYPR in the same degrees. Changing one without the other breaks that match.
constexpr double kPi = 3.14159;

// Writes out while still reading a and b, so out must not be one of the inputs.
void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const double* a) { return std::sqrt(Dot(a, a)); }
// Sets the length of v to the given value; it is not a factor. A zero vector has no direction and
// stays zero, and a negative length reverses v.
void Scale(double* v, double length)
{
    double n = Norm(v);
    if (n == 0.0)
        return;
    for (int i = 0; i < 3; ++i)
        v[i] *= length / n;
}
// Rounding can leave a component of a unit vector just above 1, for which asin would return NaN.
double ClampUnit(double x) { return std::max(-1.0, std::min(1.0, x)); }

// Reads count numbers after key anywhere in the line; false (nothing changed) without the key
// or with too few numbers.
bool ReadNumbersAfter(const wxString& line, const wxString& key, double* out, int count)
{
    int at = line.Find(key);
    if (at == wxNOT_FOUND)
        return false;
    wxString rest = line.Mid(at + key.length());
    // Numbers collect here first, so a line that runs out early leaves out untouched. The size
    // limits count to 9, which the direction line uses in full.
    double tmp[9];
    for (int i = 0; i < count; ++i) {
        rest.Trim(false);
        if (rest.empty())
            return false;
        int end = 0;
        while (end < int(rest.length()) && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\r' &&
               rest[end] != '\n')
            ++end;
        tmp[i] = ConfNum::ParseDouble(rest.Left(end));
        rest = rest.Mid(end);
    }
    std::copy(tmp, tmp + count, out);
    return true;
}
}  // namespace

// ---------------------------------------------------------------- Position_cls

Position_cls::Position_cls(double x, double y, double z, double a, double b, double c)
    : mPos{x, y, z}, mExtra{a, b, c}, mScale{1, 1, 1}
{
}

// Clears the scale as well, unlike the constructor, which starts it at 1. GetGLMatrixScaleInvd has
// a branch for such a zero scale.
void Position_cls::SetZero()
{
    for (int i = 0; i < 3; ++i)
        mPos[i] = mExtra[i] = mScale[i] = 0;
}

// Tests each axis on its own, so the tolerance is a box and not a sphere; mExtra and mScale play
// no part.
bool Position_cls::IsNearPosition(const Position_cls& o) const
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(mPos[i] - o.mPos[i]) > 1e-5)
            return false;
    return true;
}

// Exact comparison without tolerance. mScale is left out, so two positions that differ only in
// scale count as equal.
bool Position_cls::operator==(const Position_cls& o) const
{
    for (int i = 0; i < 3; ++i)
        if (mPos[i] != o.mPos[i] || mExtra[i] != o.mExtra[i])
            return false;
    return true;
}

// Only mPos is written; after reading the line back, mExtra and mScale still hold what the object
// had before.
wxString Position_cls::Serialize() const
{
    return "Position=" + ConfNum::FormatG(mPos[0]) + " " + ConfNum::FormatG(mPos[1]) + " " +
           ConfNum::FormatG(mPos[2]) + "\n";
}

bool Position_cls::ReadStrLine(const wxString& line) { return ReadNumbersAfter(line, "Position=", mPos, 3); }

// ---------------------------------------------------------------- Direction_cls

Direction_cls::Direction_cls(double vx, double vy, double vz, double ux, double uy, double uz, double rx, double ry,
                             double rz)
    : mView{vx, vy, vz}, mUp{ux, uy, uz}, mRight{rx, ry, rz}
{
    // The three vectors are taken as given, without normalizing. The previous raw yaw is still 0
    // here, so a view with raw yaw above 180 starts at turn -1: view (0,-1,0) has raw yaw 270 and
    // reports -90.
    UpdateYPR(true);
}

// The right vector is derived, not passed in, and up need only be a rough hint. mYaw, mPitch and
// mRoll keep their old values until UpdateYPR runs.
void Direction_cls::Setv(const double* view, const double* up)
{
    std::copy(view, view + 3, mView);
    std::copy(up, up + 3, mUp);
    NormalizeAndOrthogonalize();
}

// Keeps the direction of the view, bends up to be perpendicular to it and rebuilds right as view x
// up. View (0,0,-2) with up (0,1,-1) becomes view (0,0,-1), up (0,1,0), right (1,0,0).
void Direction_cls::NormalizeAndOrthogonalize()
{
    // The view must have unit length before the projection below, or subtracting d times the view
    // would not remove all of up's share along it.
    Scale(mView, 1.0);
    double d = Dot(mView, mUp);
    for (int i = 0; i < 3; ++i)
        mUp[i] -= d * mView[i];
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = any || std::fabs(mUp[i]) > 1e-12;
    // With a zero view, or an up parallel to the view, no frame can be built. The whole frame then
    // falls back to looking down -z with y up, so the requested view is dropped too.
    if (!any || Norm(mView) == 0.0) {
        mView[0] = 0, mView[1] = 0, mView[2] = -1;
        mUp[0] = 0, mUp[1] = 1, mUp[2] = 0;
    }
    Scale(mUp, 1.0);
    Cross(mView, mUp, mRight);
}

// The switch lies at 1, not at 0: k = 0.5 still looks down -z. Right changes sign with the view so
// that it remains view x up.
void Direction_cls::SetvUnitZ(double k)
{
    double v[3] = {0, 0, k < 1 ? -1.0 : 1.0};
    double r[3] = {k < 1 ? 1.0 : -1.0, 0, 0};
    std::copy(v, v + 3, mView);
    mUp[0] = 0, mUp[1] = 1, mUp[2] = 0;
    std::copy(r, r + 3, mRight);
}

void Direction_cls::SetDirection(int axis)
{
    // Each row is a view followed by its up: +x, -x, +y, -y, +z, -z. Up is z except for the two
    // views along z, where y avoids a parallel pair.
    static const double table[6][6] = {{1, 0, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1},
                                       {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0}};
    // Axis counts from 1; other values leave the direction as it is.
    if (axis < 1 || axis > 6)
        return;
    Setv(table[axis - 1], table[axis - 1] + 3);
}

// Derives the angles in degrees from the vectors, which must be orthonormal. The Rotate methods do
// not call this, so the stored angles are stale after them until it runs.
void Direction_cls::UpdateYPR(bool track)
{
    // Gives the heading of the view in the xy plane, roughly 0 to 360: view (0,1,0) gives 90.
    double rawYaw = (std::atan2(-mView[1], -mView[0]) + kPi) * 180.0 / kPi;
    // Positive pitch looks down, the same sense as RotatePitch.
    double pitchRad = std::asin(ClampUnit(-mView[2]));
    double cosPitch = std::cos(pitchRad);
    // A vertical view has no defined roll; report the angle of the right vector as if level.
    double t = cosPitch > 1e-12 ? std::asin(ClampUnit(mRight[2] / cosPitch)) : 0.0;
    // The arcsine alone covers only -90 to 90, so the sign of up's z picks the half. A level view
    // rolled by 150 has right z -0.5 and up z below 0: t is -30 degrees and the roll is 180 - 30 =
    // 150.
    double rawRoll = mUp[2] < 0 ? (t + kPi) * 180.0 / kPi : -t * 180.0 / kPi;
    double pitch = pitchRad * 180.0 / kPi;
    if (track) {
        // Going from raw 10 to raw 350 lowers the count, so the yaw reads -10 instead of jumping
        // to 350; the way back raises it again.
        if (rawYaw > 180 && mPrevRawYaw < 180)
            --mYawTurns;
        if (rawYaw < 180 && mPrevRawYaw > 180)
            ++mYawTurns;
    }
    mPrevRawRoll = rawRoll;
    mPrevRawPitch = pitch;
    mPrevRawYaw = rawYaw;
    mRoll = rawRoll;
    mPitch = pitch;
    mYaw = rawYaw + 360.0 * mYawTurns;
}

// Turns about the pose's own up vector, positive away from right: view (1,0,0) with up z turned by
// 90 becomes (0,1,0). Both old components are saved first because each new one needs both.
void Direction_cls::RotateYaw(double a)
{
    double c = std::cos(a * GPoseDegToRad), s = std::sin(a * GPoseDegToRad);
    for (int i = 0; i < 3; ++i) {
        double v = mView[i], r = mRight[i];
        mView[i] = c * v - s * r;
        mRight[i] = s * v + c * r;
    }
}

// Turns about the pose's own right vector; a positive angle tips the view away from up.
void Direction_cls::RotatePitch(double a)
{
    double c = std::cos(a * GPoseDegToRad), s = std::sin(a * GPoseDegToRad);
    for (int i = 0; i < 3; ++i) {
        double v = mView[i], u = mUp[i];
        mView[i] = c * v - s * u;
        mUp[i] = s * v + c * u;
    }
}

// Turns about the view; a positive angle leans up towards right.
void Direction_cls::RotateRoll(double a)
{
    double c = std::cos(a * GPoseDegToRad), s = std::sin(a * GPoseDegToRad);
    for (int i = 0; i < 3; ++i) {
        double u = mUp[i], r = mRight[i];
        mUp[i] = s * r + c * u;
        mRight[i] = c * r - s * u;
    }
}

// Each turn uses the axes left by the one before, so the order matters. The frame is rebuilt after
// yaw and pitch to stop rounding from building up, which also replaces right by view x up.
void Direction_cls::RotateYPR(double yaw, double pitch, double roll)
{
    RotateYaw(yaw);
    NormalizeAndOrthogonalize();
    RotatePitch(pitch);
    NormalizeAndOrthogonalize();
    RotateRoll(roll);
}

// Takes four angles in degrees: yaw, pitch, roll and a second yaw. The inverse must negate them
// and run them backwards, since each turn is about axes moved by the earlier ones.
void Direction_cls::RotateYPR4d(const double* a, bool inverse)
{
    if (!inverse) {
        RotateYaw(a[0]);
        RotatePitch(a[1]);
        RotateRoll(a[2]);
        RotateYaw(a[3]);
    } else {
        RotateYaw(-a[3]);
        RotateRoll(-a[2]);
        RotatePitch(-a[1]);
        RotateYaw(-a[0]);
    }
}

// Replaces p by its components along right, up and minus view. This is rotation only: no position
// is subtracted. For the default frame p comes out unchanged.
void Direction_cls::RotTransformToThisCoordinate(double* p) const
{
    double q[3] = {Dot(p, mRight), Dot(p, mUp), -Dot(p, mView)};
    std::copy(q, q + 3, p);
}

// Compares the vectors exactly; angles and turn count are ignored.
bool Direction_cls::operator==(const Direction_cls& o) const
{
    for (int i = 0; i < 3; ++i)
        if (mView[i] != o.mView[i] || mUp[i] != o.mUp[i] || mRight[i] != o.mRight[i])
            return false;
    return true;
}

// Nine numbers in the order view, up, right, which ReadStrLine relies on.
wxString Direction_cls::Serialize() const
{
    wxString s = "Direction=";
    const double* v[3] = {mView, mUp, mRight};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            s += (k || i ? " " : "") + ConfNum::FormatG(v[k][i]);
    return s + "\n";
}

// The vectors are stored as read, neither orthogonalized nor followed by UpdateYPR, so the angles
// still belong to the previous direction.
bool Direction_cls::ReadStrLine(const wxString& line)
{
    double n[9];
    if (!ReadNumbersAfter(line, "Direction=", n, 9))
        return false;
    std::copy(n, n + 3, mView);
    std::copy(n + 3, n + 6, mUp);
    std::copy(n + 6, n + 9, mRight);
    return true;
}

// ---------------------------------------------------------------- PositionAndDirection_cls

const bool PositionAndDirection_cls::msbMatrixMove[5][3] = {
    {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}, {true, true, true}};

PositionAndDirection_cls::PositionAndDirection_cls() = default;

PositionAndDirection_cls::PositionAndDirection_cls(double x, double y, double z, double a, double b, double c,
                                                   double vx, double vy, double vz, double ux, double uy, double uz,
                                                   double rx, double ry, double rz)
    : mCPosition(x, y, z, a, b, c), mCDirection(vx, vy, vz, ux, uy, uz, rx, ry, rz)
{
}

PositionAndDirection_cls::PositionAndDirection_cls(const Position_cls& position, const Direction_cls& direction)
    : mCPosition(position), mCDirection(direction)
{
}

void PositionAndDirection_cls::SetAncPos(const double* p) { std::copy(p, p + 3, mAnc); }

double PositionAndDirection_cls::GetDistanceToAnc() const
{
    double d[3] = {mCPosition.mPos[0] - mAnc[0], mCPosition.mPos[1] - mAnc[1], mCPosition.mPos[2] - mAnc[2]};
    return Norm(d);
}

// Depth of p along the view rather than straight distance; a point behind the camera gives the
// same value as one in front.
double PositionAndDirection_cls::GetProjectedDistance(const double* p) const
{
    double d[3] = {p[0] - mCPosition.mPos[0], p[1] - mCPosition.mPos[1], p[2] - mCPosition.mPos[2]};
    return std::fabs(Dot(mCDirection.mView, d));
}

// Orbits the camera around mAnc for a drag from (x0,y0) to (x1,y1). With sensitivity 1, a drag
// from (0,0) to (0.1,0) at distance 10 moves the camera about 1 unit against right while the view
// leans 0.1 towards right.
void PositionAndDirection_cls::TrackBall(double x0, double y0, double x1, double y1)
{
    // The limit of 0.2 per call keeps a sudden jump of the pointer from throwing the camera
    // around.
    float dx = std::max(-0.2f, std::min(0.2f, float((x1 - x0) * mSensitivity)));
    float dy = std::max(-0.2f, std::min(0.2f, float((y1 - y0) * mSensitivity)));
    double* pos = mCPosition.mPos;
    // From here until mAnc is added back, pos is relative to the anchor, so its length is the
    // orbit radius.
    for (int i = 0; i < 3; ++i)
        pos[i] -= mAnc[i];
    float d = float(Norm(pos));
    float fx1 = float(x1), fy1 = float(y1);
    // The orbit fades as the pointer nears the edge at 1 or -1 and stops beyond it, while the
    // twist grows with distance from the centre.
    float ky = std::max(0.0f, 1.0f - fy1 * fy1);
    float kx = std::max(0.0f, 1.0f - fx1 * fx1);
    float twist = fx1 * dy - fy1 * dx;
    Direction_cls& dir = mCDirection;
    double step[3];
    for (int i = 0; i < 3; ++i)
        step[i] = double(dx) * ky * dir.mRight[i] + double(dy) * kx * dir.mUp[i];
    for (int i = 0; i < 3; ++i) {
        dir.mView[i] += step[i];
        dir.mUp[i] += twist * dir.mRight[i];
        // View and position shift by matching amounts, so a camera that looks at the anchor keeps
        // looking at it.
        pos[i] -= d * step[i];
    }
    // The straight step leaves the sphere slightly; this restores the radius.
    Scale(pos, d);
    for (int i = 0; i < 3; ++i)
        pos[i] += mAnc[i];
    dir.NormalizeAndOrthogonalize();
}

// Multiplies the distance to the anchor by 1 + dy - 0.2 dx: at distance 10, dy = 0.5 gives 15 and
// dx = 1 gives 8. From the anchor itself there is no direction to scale, so the camera stays
// there.
void PositionAndDirection_cls::Zoom(double dx, double dy)
{
    double* pos = mCPosition.mPos;
    double rel[3] = {pos[0] - mAnc[0], pos[1] - mAnc[1], pos[2] - mAnc[2]};
    float distance = float(Norm(rel));
    float length = float((dy + 1.0 - 0.2 * dx) * distance);
    Scale(rel, length);
    for (int i = 0; i < 3; ++i)
        pos[i] = mAnc[i] + rel[i];
    mCDirection.NormalizeAndOrthogonalize();
}

// Shifts the camera against the drag, so the scene follows the pointer. The anchor stays put. The
// factors f act on world axes, not on the camera's own.
void PositionAndDirection_cls::Translate(double dx, double dy, int mode, const PositionAndDirection_cls* reference)
{
    double f[3] = {1, 1, 1};
    if (!reference) {
        // A mode outside the table leaves the factors at 1, a free move.
        if (mode >= 0 && mode < 5)
            for (int i = 0; i < 3; ++i)
                f[i] = msbMatrixMove[mode][i] ? 1 : 0;
    } else if (mode >= 0 && mode < 3) {
        const Direction_cls& r = reference->mCDirection;
        // With a reference pose, the modes pick its right, up or view vector, whose absolute
        // components weight the world axes.
        const double* row = mode == 0 ? r.mRight : mode == 1 ? r.mUp : r.mView;
        for (int i = 0; i < 3; ++i)
            f[i] = float(std::fabs(row[i]));
    }
    const Direction_cls& d = mCDirection;
    for (int i = 0; i < 3; ++i)
        mCPosition.mPos[i] -=
            mSensitivity * (mAspectRatio * dx * d.mRight[i] + dy * d.mUp[i]) * f[i] * mMoveScale[i];
}

void PositionAndDirection_cls::PointAt(const double* p)
{
    const double* pos = mCPosition.mPos;
    // A target at the camera's own place gives no direction; pose and anchor both stay unchanged.
    if (p[0] == pos[0] && p[1] == pos[1] && p[2] == pos[2])
        return;
    SetAncPos(p);
    for (int i = 0; i < 3; ++i)
        mCDirection.mView[i] = p[i] - pos[i];
    mCDirection.NormalizeAndOrthogonalize();
}

// Has no test for a camera sitting on the anchor; the zero view then makes
// NormalizeAndOrthogonalize fall back to its default frame.
void PositionAndDirection_cls::PointAtAnc()
{
    for (int i = 0; i < 3; ++i)
        mCDirection.mView[i] = mAnc[i] - mCPosition.mPos[i];
    mCDirection.NormalizeAndOrthogonalize();
}

void PositionAndDirection_cls::RotateVectorZ(double* v, double c, double s)
{
    double x = v[0], y = v[1];
    v[0] = c * x - s * y;
    v[1] = s * x + c * y;
}

// A positive angle takes +x towards -z, so a view along x tips down, as with a positive pitch.
void PositionAndDirection_cls::RotateVectorY(double* v, double c, double s)
{
    double x = v[0], z = v[2];
    v[0] = c * x + s * z;
    v[2] = c * z - s * x;
}

void PositionAndDirection_cls::RotateVectorX(double* v, double c, double s)
{
    double y = v[1], z = v[2];
    v[1] = c * y - s * z;
    v[2] = s * y + c * z;
}

// Turning position and all three vectors by the same angle keeps the frame orthonormal. mAnc and
// the stored angles do not follow.
void PositionAndDirection_cls::ApplyOriginRotation(void (*rot)(double*, double, double), double a)
{
    double c = std::cos(a * GPoseDegToRad), s = std::sin(a * GPoseDegToRad);
    rot(mCPosition.mPos, c, s);
    rot(mCDirection.mView, c, s);
    rot(mCDirection.mUp, c, s);
    rot(mCDirection.mRight, c, s);
}

void PositionAndDirection_cls::RotateAroundOriginYaw(double a) { ApplyOriginRotation(RotateVectorZ, a); }
void PositionAndDirection_cls::RotateAroundOriginPitch(double a) { ApplyOriginRotation(RotateVectorY, a); }
void PositionAndDirection_cls::RotateAroundOriginRoll(double a) { ApplyOriginRotation(RotateVectorX, a); }
// These turns are about the fixed world axes z, y, then x, unlike RotateYPR, which uses the pose's
// own axes.
void PositionAndDirection_cls::RotateAroundOriginYPR(double y, double p, double r)
{
    RotateAroundOriginYaw(y);
    RotateAroundOriginPitch(p);
    RotateAroundOriginRoll(r);
}

// Local x maps to the view, y to left and z to up, then the position is added. Left replaces right
// because view, right, up would be left-handed and mirror the object. mScale is not applied.
void PositionAndDirection_cls::GetGLMatrix(double* m) const
{
    const Direction_cls& d = mCDirection;
    double left[3];
    Cross(d.mUp, d.mView, left);
    for (int i = 0; i < 3; ++i) {
        m[i] = d.mView[i];
        m[4 + i] = left[i];
        m[8 + i] = d.mUp[i];
        m[12 + i] = mCPosition.mPos[i];
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

// Transposes the rotation instead of inverting it, which holds only for an orthonormal frame. The
// translation is the negated position along each axis: position (5,0,0) with view (1,0,0) gives
// m[12] = -5.
void PositionAndDirection_cls::GetGLMatrixInvd(double* m) const
{
    const Direction_cls& d = mCDirection;
    double left[3];
    Cross(d.mUp, d.mView, left);
    const double* rows[3] = {d.mView, left, d.mUp};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[c * 4 + r] = rows[r][c];
        m[12 + r] = -Dot(mCPosition.mPos, rows[r]);
    }
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
}

void PositionAndDirection_cls::GetGLMatrixInvf(float* m) const
{
    double md[16];
    GetGLMatrixInvd(md);
    for (int i = 0; i < 16; ++i)
        m[i] = float(md[i]);
}

void PositionAndDirection_cls::GetGLMatrixScaleInvd(double* m) const
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    for (int i = 0; i < 3; ++i) {
        // Narrowed to float before the zero test, so a scale too small for a float also counts as
        // zero.
        float s = float(mCPosition.mScale[i]);
        m[i * 5] = s == 0.0f ? 1.0 / double(1e-12f) : 1.0 / s;  // 1000000003995.8029: glyphs stay finite
    }
    m[15] = 1;
}

// Only this pose's orientation is applied; its position is not subtracted. The result has a
// default anchor and navigation factors, and its yaw, pitch and roll are still those of other.
PositionAndDirection_cls
PositionAndDirection_cls::GetPosAndDirectionInThisCoordinate(const PositionAndDirection_cls& other) const
{
    PositionAndDirection_cls out;
    out.mCPosition = other.mCPosition;
    out.mCDirection = other.mCDirection;
    mCDirection.RotTransformToThisCoordinate(out.mCPosition.mPos);
    mCDirection.RotTransformToThisCoordinate(out.mCDirection.mView);
    mCDirection.RotTransformToThisCoordinate(out.mCDirection.mUp);
    mCDirection.RotTransformToThisCoordinate(out.mCDirection.mRight);
    return out;
}

// Anchor, sensitivity and move factors are not compared.
bool PositionAndDirection_cls::operator==(const PositionAndDirection_cls& o) const
{
    return mCPosition == o.mCPosition && mCDirection == o.mCDirection;
}

wxString PositionAndDirection_cls::Serialize() const { return mCPosition.Serialize() + mCDirection.Serialize(); }

// Expects the position line first, then the direction line. When the second fails, the position
// has already been replaced.
bool PositionAndDirection_cls::ReadStrLine(std::wistream& stream)
{
    std::wstring line;
    if (!std::getline(stream, line) || !mCPosition.ReadStrLine(wxString(line)))
        return false;
    if (!std::getline(stream, line))
        return false;
    return mCDirection.ReadStrLine(wxString(line));
}
