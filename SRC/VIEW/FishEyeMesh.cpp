// The output meshes of the wide-angle composition: the fish-eye, equirectangular and cylindrical
// mappings, the part geometry they sample, and the display lists built from them.
#include "VIEW/FishEye.h"
#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <functional>

namespace {
constexpr int kGrid = 160;
constexpr double kPiDeg = 3.14159;

double Length(const double* d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

double Unwrap(double lon, double centre)
{
    while (lon - centre > M_PI)
        lon -= 2 * M_PI;
    while (lon - centre < -M_PI)
        lon += 2 * M_PI;
    return lon;
}

struct MeshVertex {
    double s, t, x, y;
    bool skip = false;
};

// Emits one cell grid as quads; place(a, b) gives the vertex of face place (a, b).
void EmitGrid(int n, const std::function<MeshVertex(double, double)>& place)
{
    std::vector<MeshVertex> row0(n + 1), row1(n + 1);
    for (int i = 0; i <= n; ++i)
        row0[i] = place(double(i) / n, 0.0);
    glBegin(GL_QUADS);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i <= n; ++i)
            row1[i] = place(double(i) / n, double(j + 1) / n);
        for (int i = 0; i < n; ++i) {
            const MeshVertex* q[4] = {&row0[i], &row0[i + 1], &row1[i + 1], &row1[i]};
            if (q[0]->skip && q[1]->skip && q[2]->skip && q[3]->skip)
                continue;
            for (const MeshVertex* v : q) {
                glTexCoord2d(v->s, v->t);
                glVertex3d(v->x, v->y, 0);
            }
        }
        std::swap(row0, row1);
    }
    glEnd();
}

// A fan of cells around face place S (an edge midpoint) out to a ring that walks the other three
// sides of the face, for the one direction that maps onto a whole rim or band edge.
void EmitFan(double sa, double sb, int rings, int steps, const std::function<MeshVertex(double, double, bool)>& place)
{
    // Corners walked from the one after S, counter-clockwise, around the three far sides.
    double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Start at the corner that follows S going counter-clockwise around the square.
    int start = 0;
    if (sb == 0)
        start = 1;
    else if (sa == 1)
        start = 2;
    else if (sb == 1)
        start = 3;
    else
        start = 0;
    std::vector<std::array<double, 2>> ring;
    for (int side = 0; side < 3; ++side) {
        const double* p0 = corners[(start + side) % 4];
        const double* p1 = corners[(start + side + 1) % 4];
        for (int k = 0; k < steps; ++k) {
            double f = double(k) / steps;
            ring.push_back({p0[0] + f * (p1[0] - p0[0]), p0[1] + f * (p1[1] - p0[1])});
        }
    }
    ring.push_back({corners[(start + 3) % 4][0], corners[(start + 3) % 4][1]});
    glBegin(GL_QUADS);
    for (int m = 0; m < rings; ++m) {
        double f0 = double(m) / rings, f1 = double(m + 1) / rings;
        for (size_t k = 0; k + 1 < ring.size(); ++k) {
            MeshVertex v[4];
            const std::array<double, 2>* r[4] = {&ring[k], &ring[k + 1], &ring[k + 1], &ring[k]};
            double f[4] = {f0, f0, f1, f1};
            for (int c = 0; c < 4; ++c)
                v[c] = place(sa + f[c] * ((*r[c])[0] - sa), sb + f[c] * ((*r[c])[1] - sb), false);
            // The centre vertex takes the azimuth of its partner on the same ray.
            if (m == 0) {
                v[0] = place(sa + 1e-9 * (ring[k][0] - sa), sb + 1e-9 * (ring[k][1] - sb), true);
                v[1] = place(sa + 1e-9 * (ring[k + 1][0] - sa), sb + 1e-9 * (ring[k + 1][1] - sb), true);
            }
            for (const MeshVertex& q : v) {
                glTexCoord2d(q.s, q.t);
                glVertex3d(q.x, q.y, 0);
            }
        }
    }
    glEnd();
}

void FaceDirection(int mode, int index, double a, double b, double* d)
{
    double v[3], u[3], r[3];
    FishEye_cls::GetPartBasis(mode, index, v, u, r);
    for (int i = 0; i < 3; ++i)
        d[i] = v[i] + (2 * a - 1) * r[i] + (2 * b - 1) * u[i];
}
}  // namespace

void FishEye_cls::MapFishEye(const double* d, double field, double& x, double& y)
{
    double len = Length(d);
    double z = len > 0 ? std::clamp(d[2] / len, -1.0, 1.0) : 1.0;
    double theta = 1.570796 - std::asin(z);
    double phi = std::atan2(d[1], d[0]);
    double rho = theta / 3.1415926 * 180.0 / field;
    x = rho * std::cos(phi);
    y = rho * std::sin(phi);
}

void FishEye_cls::MapEquirectangular(double longitude, double latitude, double& x, double& y)
{
    x = longitude / kPiDeg * 0.5;
    y = latitude / kPiDeg * 0.5;
}

void FishEye_cls::MapCylinder(double horizontal, double vertical, double field, double& x, double& y)
{
    x = horizontal / (2 * field);
    y = vertical / (2 * field);
}

void FishEye_cls::DirectionToLonLat(const double* d, double& longitude, double& latitude)
{
    longitude = std::atan2(d[0], d[2]);
    latitude = std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
}

void FishEye_cls::AdjustUVB(double& a, double& b, double& c, double& d)
{
    a = AdjustUV(a);
    b = AdjustUV(b);
    c = AdjustUV(c);
    d = AdjustUV(d);
}

void FishEye_cls::GetPartBasis(int mode, int index, double* view, double* up, double* right)
{
    // Turn a camera the way the part cameras are turned, then read its vectors in the frame of
    // the unturned camera (view -z, up +y, right +x in its own terms).
    PositionAndDirection_cls c;
    c.mCDirection = Direction_cls();
    if (mode == 3)
        c.mCDirection.RotateYPR(0, kCubeCornerPitch, 0);
    if (mode == 1 || mode == 5 || mode == 6)
        ModifyForFishEye(c, index);
    else if (mode == 2)
        ModifyForCylinder(c, index);
    else if (mode == 3)
        ModifyForCubeCorner(c, index);
    else if (mode == 4)
        ModifyForEquirectangular(c, index);
    const Direction_cls& d = c.mCDirection;
    const double* src[3] = {d.mView, d.mUp, d.mRight};
    double* dst[3] = {view, up, right};
    for (int k = 0; k < 3; ++k) {
        dst[k][0] = src[k][0];
        dst[k][1] = src[k][1];
        dst[k][2] = -src[k][2];
    }
}

void FishEye_cls::GetPartDirection(int mode, int index, double s, double t, double* d)
{
    double v[3], u[3], r[3];
    GetPartBasis(mode, index, v, u, r);
    double tx, ty;
    if (mode == 3) {
        tx = 3 * s - (index == 0 ? 2 : 1);
        ty = 3 * t - (index == 2 ? 2 : 1);
    } else {
        double half = std::tan(GetPartViewAngle(mode, 90) * M_PI / 360.0);
        tx = (2 * s - 1) * half;
        ty = (2 * t - 1) * half;
    }
    for (int i = 0; i < 3; ++i)
        d[i] = v[i] + tx * r[i] + ty * u[i];
}

void FishEye_cls::DrawDomeTexSegment(double u, double vA, double vB, double xA, double xB, double yA, double yB,
                                     double zA, double zB, double field)
{
    DrawDomeTexSegmentB(u, u, vA, vB, xA, xB, yA, yB, zA, zB, field);
}

void FishEye_cls::DrawDomeTexSegmentB(double uA, double uB, double vA, double vB, double xA, double xB, double yA,
                                      double yB, double zA, double zB, double field)
{
    double a[3] = {xA, yA, zA}, b[3] = {xB, yB, zB};
    double px, py, qx, qy;
    MapFishEye(b, field, qx, qy);
    MapFishEye(a, field, px, py);
    if (xA == 0 && yA == 0) {
        double rho = std::hypot(px, py), phi = std::atan2(yB, xB);
        px = rho * std::cos(phi);
        py = rho * std::sin(phi);
    }
    glTexCoord2d(uB, vB);
    glVertex3d(qx, qy, 0);
    glTexCoord2d(uA, vA);
    glVertex3d(px, py, 0);
}

void FishEye_cls::DeleteLists(unsigned* lists, int n)
{
    for (int i = 0; i < n; ++i) {
        if (lists[i])
            glDeleteLists(lists[i], 1);
        lists[i] = 0;
    }
}

void FishEye_cls::MakeLists(double angle)
{
    DeleteLists(mFishEyeLists, 4);
    DeleteLists(mCubeCornerLists, 4);
    for (int i = 0; i < 4; ++i) {
        mFishEyeLists[i] = glGenLists(1);
        glNewList(mFishEyeLists[i], GL_COMPILE);
        EmitGrid(kGrid, [&](double a, double b) {
            double d[3];
            FaceDirection(1, i, a, b, d);
            MeshVertex v{AdjustUV(a), AdjustUV(b), 0, 0};
            MapFishEye(d, angle, v.x, v.y);
            return v;
        });
        glEndList();
    }
    for (int i = 0; i < 3; ++i) {
        mCubeCornerLists[i] = glGenLists(1);
        glNewList(mCubeCornerLists[i], GL_COMPILE);
        EmitGrid(kGrid, [&](double a, double b) {
            double d[3];
            GetPartDirection(3, i, a, b, d);
            MeshVertex v{a, b, 0, 0};
            MapFishEye(d, angle, v.x, v.y);
            return v;
        });
        glEndList();
    }
}

void FishEye_cls::MakeListsER()
{
    DeleteLists(mERLists, 6);
    for (int i = 0; i < 6; ++i) {
        mERLists[i] = glGenLists(1);
        glNewList(mERLists[i], GL_COMPILE);
        if (i < 4) {
            double c[3];
            FaceDirection(4, i, 0.5, 0.5, c);
            double centre, lat;
            DirectionToLonLat(c, centre, lat);
            // The back face straddles the +-180 seam: it is drawn continuous past the right edge
            // and once more moved a full turn to the left.
            for (double shift : {0.0, -1.0}) {
                if (shift != 0 && std::fabs(centre) < 3 * M_PI / 4)
                    continue;
                EmitGrid(kGrid, [&](double a, double b) {
                    double d[3], lon, la;
                    FaceDirection(4, i, a, b, d);
                    DirectionToLonLat(d, lon, la);
                    lon = Unwrap(lon, i == 2 ? M_PI : centre);
                    MeshVertex v{a, b, 0, 0};
                    MapEquirectangular(lon, la, v.x, v.y);
                    v.x += shift;
                    return v;
                });
            }
        } else {
            // The poles: radial cells from the cap centre; the ring starts and ends on the
            // seam behind, which maps onto both band ends.
            double sign = i == 4 ? -1 : 1;
            // Find the border point whose direction looks most straight back.
            double best = 2, sa = 0.5, sb = 0;
            const double mids[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
            for (const auto& m : mids) {
                double d[3];
                FaceDirection(4, i, m[0], m[1], d);
                double z = d[2] / Length(d);
                if (z < best) {
                    best = z;
                    sa = m[0];
                    sb = m[1];
                }
            }
            // Walk the whole border from the seam point around and back to it.
            const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            int next = sb == 0 ? 1 : sa == 1 ? 2 : sb == 1 ? 3 : 0;
            std::vector<std::array<double, 2>> walk;
            walk.push_back({sa, sb});
            double cur[2] = {sa, sb};
            for (int c = 0; c < 4; ++c) {
                const double* to = corners[(next + c) % 4];
                double len = std::max(std::fabs(to[0] - cur[0]), std::fabs(to[1] - cur[1]));
                int n = std::max(1, int(std::lround(len / 0.025)));
                for (int k = 1; k <= n; ++k) {
                    walk.push_back({cur[0] + (to[0] - cur[0]) * k / n, cur[1] + (to[1] - cur[1]) * k / n});
                }
                cur[0] = to[0];
                cur[1] = to[1];
            }
            {
                double n = std::max(std::fabs(sa - cur[0]), std::fabs(sb - cur[1])) / 0.025;
                int steps = std::max(1, int(std::lround(n)));
                for (int k = 1; k <= steps; ++k)
                    walk.push_back({cur[0] + (sa - cur[0]) * k / steps, cur[1] + (sb - cur[1]) * k / steps});
            }
            // The seam ends of the ring: x = +-0.5, with the sign that continues the walk.
            double lon1, la1, d1[3];
            FaceDirection(4, i, walk[1][0], walk[1][1], d1);
            DirectionToLonLat(d1, lon1, la1);
            double firstX = lon1 > 0 ? 0.5 : -0.5;
            auto place = [&](size_t k, double f) {
                double a = 0.5 + f * (walk[k][0] - 0.5), b = 0.5 + f * (walk[k][1] - 0.5);
                double d[3], lon, la;
                FaceDirection(4, i, a, b, d);
                DirectionToLonLat(d, lon, la);
                MeshVertex v{a, b, 0, 0};
                MapEquirectangular(lon, la, v.x, v.y);
                if (k == 0)
                    v.x = firstX;
                else if (k + 1 == walk.size())
                    v.x = -firstX;
                return v;
            };
            glBegin(GL_QUADS);
            for (int m = 0; m < kGrid; ++m) {
                double f0 = double(m) / kGrid, f1 = double(m + 1) / kGrid;
                for (size_t k = 0; k + 1 < walk.size(); ++k) {
                    MeshVertex v[4] = {place(k, f0), place(k + 1, f0), place(k + 1, f1), place(k, f1)};
                    if (m == 0) {
                        // The pole itself sits just past the band edge under its partner.
                        v[0].x = v[3].x;
                        v[1].x = v[2].x;
                        v[0].y = v[1].y = sign * 0.252;
                    }
                    for (const MeshVertex& q : v) {
                        glTexCoord2d(q.s, q.t);
                        glVertex3d(q.x, q.y, 0);
                    }
                }
            }
            glEnd();
        }
        glEndList();
    }
    mbERListsMade = true;
}

void FishEye_cls::MakeListsDual()
{
    DeleteLists(mDualLists, 6);
    for (int i = 0; i < 6; ++i) {
        mDualLists[i] = glGenLists(1);
        glNewList(mDualLists[i], GL_COMPILE);
        // Left disc: the front hemisphere; right disc: the back one seen from behind. Places on
        // the other hemisphere are held on the rim and their cells dropped.
        for (int disc = 0; disc < 2; ++disc) {
            double centre = disc == 0 ? -0.25 : 0.25;
            EmitGrid(kGrid, [&](double a, double b) {
                double d[3];
                FaceDirection(5, i, a, b, d);
                if (disc == 1) {
                    d[0] = -d[0];
                    d[2] = -d[2];
                }
                MeshVertex v{AdjustUV(a), AdjustUV(b), 0, 0};
                if (d[2] < -1e-9)
                    v.skip = true;
                if (d[2] < 0)
                    d[2] = 0;
                MapFishEye(d, 180, v.x, v.y);
                v.x = v.x * 0.5 + centre;
                v.y *= 0.5;
                return v;
            });
        }
        glEndList();
    }
    mbDualListsMade = true;
}

void FishEye_cls::MakeListsSpherical()
{
    DeleteLists(mSphericalLists, 6);
    for (int i = 0; i < 6; ++i) {
        mSphericalLists[i] = glGenLists(1);
        glNewList(mSphericalLists[i], GL_COMPILE);
        if (i < 4) {
            EmitGrid(kGrid, [&](double a, double b) {
                double d[3];
                FaceDirection(6, i, a, b, d);
                MeshVertex v{AdjustUV(a), AdjustUV(b), 0, 0};
                MapFishEye(d, 360, v.x, v.y);
                return v;
            });
        } else {
            // The back faces: the point straight behind maps onto the whole rim, so the cells
            // fan out from it.
            double best = 2, sa = 0, sb = 0.5;
            const double mids[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
            for (const auto& m : mids) {
                double d[3];
                FaceDirection(6, i, m[0], m[1], d);
                double z = d[2] / Length(d);
                if (z < best) {
                    best = z;
                    sa = m[0];
                    sb = m[1];
                }
            }
            EmitFan(sa, sb, 120, 40, [&](double a, double b, bool centre) {
                double d[3];
                FaceDirection(6, i, a, b, d);
                MeshVertex v{AdjustUV(a), AdjustUV(b), 0, 0};
                MapFishEye(d, 360, v.x, v.y);
                if (centre) {
                    // On the rim, at the azimuth of the ray towards the partner.
                    double phi = std::atan2(d[1], d[0]);
                    v.x = 0.5 * std::cos(phi);
                    v.y = 0.5 * std::sin(phi);
                    v.s = AdjustUV(sa);
                    v.t = AdjustUV(sb);
                }
                return v;
            });
        }
        glEndList();
    }
    mbSphericalListsMade = true;
}

void FishEye_cls::DrawPanoramaMesh(int index, double f)
{
    double c[3];
    FaceDirection(2, index, 0.5, 0.5, c);
    double centre, lat;
    DirectionToLonLat(c, centre, lat);
    EmitGrid(40, [&](double a, double b) {
        double d[3], lon, la;
        FaceDirection(2, index, a, b, d);
        DirectionToLonLat(d, lon, la);
        lon = Unwrap(lon, centre);
        MeshVertex v{a, b, 0, 0};
        MapCylinder(lon * 180 / kPiDeg, la * 180 / kPiDeg, f / 2, v.x, v.y);
        return v;
    });
}
