// Wide-angle composition: the output mappings headless, then markers at known directions drawn
// through the part cameras and gathered, landing at the analytic pixels; and an outside check of
// the equirectangular frame against ffmpeg's v360 cube-to-equirectangular conversion.
#include "ChildProcess.h"
#include "GLTestContext.h"
#include "VIEW/FishEye.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr double kPi = 3.141592653589793;

void Normalize(double* d)
{
    double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i)
        d[i] /= l;
}
}  // namespace

TEST(FishEyeMapping, PolarEquirectangularAndCylinder)
{
    struct Case {
        double d[3];
        double field;
        double x, y;
    } cases[] = {
        {{0, 0, 1}, 180, 0, 0},         // view direction at the centre
        {{1, 0, 0}, 180, 0.5, 0},       // 90 degrees off on the rim for field 180
        {{0, 1, 0}, 180, 0, 0.5},
        {{0, -1, 1}, 180, 0, -0.25},    // 45 degrees down
        {{1, 0, 0}, 360, 0.25, 0},      // field 360: 90 degrees is half way
        {{0, 0, -1}, 360, 0.5, 0},      // straight behind on the rim
        {{-1, 0, 0}, 90, -1.0, 0},      // beyond the field: outside the disc
    };
    for (const Case& c : cases) {
        double x, y;
        FishEye_cls::MapFishEye(c.d, c.field, x, y);
        EXPECT_NEAR(x, c.x, 1e-6) << c.d[0] << " " << c.d[1] << " " << c.d[2] << " F" << c.field;
        EXPECT_NEAR(y, c.y, 1e-6) << c.d[0] << " " << c.d[1] << " " << c.d[2] << " F" << c.field;
    }
    // Equirectangular: x = lon / 2pi, y = lat / 2pi (with the program's 3.14159).
    double x, y;
    FishEye_cls::MapEquirectangular(kPi, kPi / 2, x, y);
    EXPECT_NEAR(x, 0.5, 1e-5);
    EXPECT_NEAR(y, 0.25, 1e-5);
    FishEye_cls::MapEquirectangular(-kPi / 2, -kPi / 4, x, y);
    EXPECT_NEAR(x, -0.25, 1e-5);
    EXPECT_NEAR(y, -0.125, 1e-5);
    // Cylinder: one full turn spans 360 / f of the width.
    FishEye_cls::MapCylinder(90, 30, 180, x, y);
    EXPECT_NEAR(x, 0.25, 1e-12);
    EXPECT_NEAR(y, 30.0 / 360, 1e-12);
    // Longitude grows to the right, latitude up.
    double lon, lat, right[3] = {1, 0, 0}, upish[3] = {0, 1, 1};
    FishEye_cls::DirectionToLonLat(right, lon, lat);
    EXPECT_NEAR(lon, kPi / 2, 1e-12);
    FishEye_cls::DirectionToLonLat(upish, lon, lat);
    EXPECT_NEAR(lat, kPi / 4, 1e-12);
    // The 94-degree pull keeps the centre and maps the 90-degree face edge inside the texture.
    EXPECT_DOUBLE_EQ(FishEye_cls::AdjustUV(0.5), 0.5);
    EXPECT_NEAR(FishEye_cls::AdjustUV(1.0), 0.5 + 0.5 / std::tan(47 * kPi / 180), 1e-7);
}

TEST(FishEyeMapping, PartCamerasFaceTheTableDirections)
{
    // Positive yaw turns left, positive pitch turns down; the equirectangular parts are the six
    // cube faces front, left, back, right, down, up.
    const double expect[6][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        double v[3], u[3], r[3];
        FishEye_cls::GetPartBasis(4, i, v, u, r);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], expect[i][k], 1e-5) << "part " << i;
    }
    // Cube corner: the three faces meet at the unturned view direction.
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        double v[3], u[3], r[3];
        FishEye_cls::GetPartBasis(3, i, v, u, r);
        for (int k = 0; k < 3; ++k)
            sum[k] += v[k];
    }
    Normalize(sum);
    EXPECT_NEAR(sum[2], 1.0, 1e-4);
    // Each cube-corner buffer holds the corner of its face that lies on +z (the buffer keeps
    // three quarters of the frustum in each axis, tangents -2..1 or -1..2).
    for (int i = 0; i < 3; ++i) {
        int found = 0;
        for (int k = 0; k < 4; ++k) {
            double tx = k & 1 ? 1 : -1, ty = k & 2 ? 1 : -1;
            double s = i == 0 ? (tx + 2) / 3 : (tx + 1) / 3, t = i == 2 ? (ty + 2) / 3 : (ty + 1) / 3, d[3];
            FishEye_cls::GetPartDirection(3, i, s, t, d);
            Normalize(d);
            if (d[2] > 0.9999) {
                ++found;
                EXPECT_TRUE(s >= 0 && s <= 1 && t >= 0 && t <= 1) << i;
            }
        }
        EXPECT_EQ(found, 1) << i;
    }
}

namespace {
// Draws the scene of one part: a dark background and coloured square points far out along the
// given output-frame directions (the camera looks along world -z, so output z is world -z).
struct Marker {
    double d[3];
    float rgb[3];
};

void DrawMarkers(const std::vector<Marker>& markers)
{
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPointSize(11);
    glBegin(GL_POINTS);
    for (const Marker& m : markers) {
        double d[3] = {m.d[0], m.d[1], m.d[2]};
        Normalize(d);
        glColor4f(m.rgb[0], m.rgb[1], m.rgb[2], 1);
        glVertex3d(50 * d[0], 50 * d[1], -50 * d[2]);
    }
    glEnd();
}

class GuiFishEye : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        FBO_cls::msbInitialized = false;
        FBO_cls::msbSupported = true;
        FBO_cls::msVpCStack.clear();
        FBO_cls::msVbPushedStack.clear();
        ASSERT_TRUE(FBO_cls::Initialize()) << FBO_cls::msStrLastError;
    }

    // Renders the parts of mode for the markers and gathers into an N x N picture.
    std::vector<unsigned char> Render(int mode, double angle, const std::vector<Marker>& markers, int N = 512,
                                      int partSize = 384)
    {
        FishEye_cls& fe = mFishEye;
        int parts = FishEye_cls::GetPartCount(mode);
        fe.MakeFishEyePrepare(N, N, partSize, 8, parts, false);
        PositionAndDirection_cls camera(0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        double anchor[3] = {0, 0, -10};
        camera.SetAncPos(anchor);
        if (mode == 3)
            camera.mCDirection.RotateYPR(0, FishEye_cls::kCubeCornerPitch, 0);
        GLPerspective_cls projection(N, N, 60, 0.1, 1000);
        for (int i = 0; i < parts; ++i) {
            fe.MakeFishEyeProcessFH(i, camera, projection, mode, false, true, false);
            DrawMarkers(markers);
            fe.MakeFishEyeProcessLH(i, false, false, 0, 1);
        }
        FBO_cls out(N, N);
        EXPECT_TRUE(out.MakeFBO(true, false)) << FBO_cls::msStrLastError;
        out.Begin(true, true);
        glClearColor(0, 0, 0, 0);
        switch (mode) {
        case 1: fe.GatherFishEye(angle, false, N, N, 0, false, false); break;
        case 2: fe.GatherCylinder(angle, false, N, N, 0, false); break;
        case 3: fe.GatherFishEye(angle, false, N, N, 0, false, true); break;
        case 4: fe.GatherEquirectangular(false, N, N, 0, false); break;
        case 5: fe.GatherDualFishEye(false, N, N, 0, false); break;
        case 6: fe.GatherSphericalFishEye(false, N, N, 0, false); break;
        }
        std::vector<unsigned char> px(size_t(N) * N * 4);
        glReadPixels(0, 0, N, N, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        out.End();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return px;
    }

    GLTestContext mGL{64, 64};
    FishEye_cls mFishEye;
};

// Weighted centre of the pixels where channel c clearly dominates the other two.
bool Centroid(const std::vector<unsigned char>& px, int N, int c, double& cx, double& cy)
{
    double sw = 0, sx = 0, sy = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const unsigned char* p = &px[(size_t(y) * N + x) * 4];
            double w = p[c] - std::max(p[(c + 1) % 3], p[(c + 2) % 3]) - 40.0;
            if (w <= 0)
                continue;
            sw += w;
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
        }
    if (sw <= 0)
        return false;
    cx = sx / sw;
    cy = sy / sw;
    return true;
}

// Analytic output place (in [-0.5, 0.5]) of direction d for a mode.
void Expected(int mode, double angle, const double* d0, double& x, double& y)
{
    double d[3] = {d0[0], d0[1], d0[2]}, lon, lat;
    Normalize(d);
    switch (mode) {
    case 1:
    case 3: FishEye_cls::MapFishEye(d, angle, x, y); break;
    case 6: FishEye_cls::MapFishEye(d, 360, x, y); break;
    case 4:
        FishEye_cls::DirectionToLonLat(d, lon, lat);
        FishEye_cls::MapEquirectangular(lon, lat, x, y);
        break;
    case 2:
        FishEye_cls::DirectionToLonLat(d, lon, lat);
        FishEye_cls::MapCylinder(lon * 180 / kPi, lat * 180 / kPi, angle, x, y);
        break;
    case 5:
        if (d[2] >= 0) {
            FishEye_cls::MapFishEye(d, 180, x, y);
            x = 0.5 * x - 0.25;
        } else {
            double b[3] = {-d[0], d[1], -d[2]};
            FishEye_cls::MapFishEye(b, 180, x, y);
            x = 0.5 * x + 0.25;
        }
        y *= 0.5;
        break;
    }
}

bool InsideOutput(int mode, double angle, double x, double y, double margin)
{
    switch (mode) {
    case 1: case 3: case 6: return std::hypot(x, y) < 0.5 - margin;
    case 5: return std::hypot(x + 0.25, y) < 0.25 - margin || std::hypot(x - 0.25, y) < 0.25 - margin;
    case 4: return std::fabs(x) < 0.5 - margin && std::fabs(y) < 0.25 - margin;
    case 2: return std::fabs(x) < 0.5 - margin && std::fabs(y) < 0.196 * 180 / (2 * angle) - margin;
    }
    return false;
}
}  // namespace

TEST_F(GuiFishEye, MarkersLandAtAnalyticPixelsWithNoBackgroundInside)
{
    const int N = 512;
    struct ModeCase {
        int mode;
        double angle;
        std::vector<std::vector<double>> dirs;  // in sets of three (red, green, blue)
    } modes[] = {
        {4, 0, {{0.3, 0.2, 1}, {-1, 0.5, 0.2}, {0.8, -0.6, -1}, {-0.5, 0.3, -1}, {0.2, -3, 0.4}, {0.4, 2.5, -0.3},
                {1, 0.1, 0.05}, {-0.15, 0.3, -1}, {0.7, 0.7, 0.7}}},
        {1, 180, {{0.3, 0.2, 1}, {-1, 0.5, 0.2}, {0.6, -0.8, 0.3}, {0.1, 0.9, 0.4}, {-0.4, -0.4, 1}, {0.9, 0.3, 0.1}}},
        {3, 180, {{0.3, 0.2, 1}, {-0.6, 0.5, 0.5}, {0.6, -0.5, 0.4}, {0.1, 0.7, 0.4}, {-0.3, -0.5, 1}, {0.7, 0.3, 0.3}}},
        {5, 0, {{0.3, 0.2, 1}, {-1, 0.5, -0.2}, {0.6, -0.8, -0.4}, {0.1, 0.9, 0.4}, {-0.4, -0.4, -1}, {0.9, 0.3, 0.1}}},
        {6, 0, {{0.3, 0.2, 1}, {-1, 0.5, -0.2}, {0.6, -0.8, -0.4}, {0.3, 0.2, -1}, {-0.4, -0.4, -1}, {0.9, 0.3, 0.1}}},
        {2, 180, {{0.3, 0.2, 1}, {-1, 0.3, 0.2}, {0.8, -0.4, -1}, {-0.5, 0.2, -1}, {1, 0.1, 0.05}, {0.3, -0.5, -1}}},
    };
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const ModeCase& mc : modes) {
        for (size_t first = 0; first < mc.dirs.size(); first += 3) {
            std::vector<Marker> markers;
            for (size_t k = first; k < first + 3 && k < mc.dirs.size(); ++k) {
                Marker m{{mc.dirs[k][0], mc.dirs[k][1], mc.dirs[k][2]}, {}};
                std::copy(colours[k - first], colours[k - first] + 3, m.rgb);
                markers.push_back(m);
            }
            std::vector<unsigned char> px = Render(mc.mode, mc.angle, markers, N);
            for (size_t k = 0; k < markers.size(); ++k) {
                double ex, ey, cx, cy;
                Expected(mc.mode, mc.angle, markers[k].d, ex, ey);
                ex = (ex + 0.5) * N;
                ey = (ey + 0.5) * N;
                ASSERT_TRUE(Centroid(px, N, int(k), cx, cy)) << "mode " << mc.mode << " marker " << first + k;
                EXPECT_NEAR(cx, ex, 2.0) << "mode " << mc.mode << " marker " << first + k;
                EXPECT_NEAR(cy, ey, 2.0) << "mode " << mc.mode << " marker " << first + k;
            }
            if (first != 0)
                continue;
            // Inside the disc or band every pixel shows the scene (at least its dark background).
            int holes = 0, inside = 0;
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x) {
                    double ox = (x + 0.5) / N - 0.5, oy = (y + 0.5) / N - 0.5;
                    if (!InsideOutput(mc.mode, mc.angle, ox, oy, 2.0 / N))
                        continue;
                    ++inside;
                    const unsigned char* p = &px[(size_t(y) * N + x) * 4];
                    if (p[0] + p[1] + p[2] < 30)
                        ++holes;
                }
            EXPECT_GT(inside, N * N / 8) << "mode " << mc.mode;
            EXPECT_EQ(holes, 0) << "mode " << mc.mode;
        }
    }
}

namespace {
// A patterned sphere around the camera whose colours depend only on the direction, so any
// renderer of the same directions sees the same picture.
void DrawPatternSphere()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const int nLat = 96, nLon = 192;
    for (int j = 0; j < nLat; ++j) {
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= nLon; ++i) {
            for (int k = 1; k >= 0; --k) {
                double lat = -kPi / 2 + kPi * (j + k) / nLat, lon = -kPi + 2 * kPi * i / nLon;
                double d[3] = {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
                glColor3d(0.5 + 0.5 * std::sin(3 * lon), 0.5 + 0.5 * std::sin(4 * lat),
                          0.5 + 0.5 * std::cos(2 * lon + 3 * lat));
                glVertex3d(50 * d[0], 50 * d[1], -50 * d[2]);
            }
        }
        glEnd();
    }
}

bool WritePPM(const std::string& path, int w, int h, const std::vector<unsigned char>& rgb)
{
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(f);
}

bool ReadPPM(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxv = 0;
    if (!(f >> magic >> w >> h >> maxv) || magic != "P6" || maxv != 255)
        return false;
    f.get();
    rgb.resize(size_t(w) * h * 3);
    f.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(f);
}
}  // namespace

TEST_F(GuiFishEye, EquirectangularMatchesFfmpegV360OfSixPerspectiveFaces)
{
    ASSERT_EQ(access("/usr/bin/ffmpeg", X_OK), 0) << "ffmpeg is installed by scripts/install-deps.sh";
    char dirTemplate[] = "/tmp/p3fisheyeXXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    const int F = 256, N = 1024;

    // Six 90-degree faces from ordinary perspective views, in v360's c6x1 order right, left, up,
    // down, front, back.
    const double turns[6][2] = {{-90, 0}, {90, 0}, {0, -90}, {0, 90}, {0, 0}, {180, 0}};
    std::vector<unsigned char> strip(size_t(6) * F * F * 3);
    FBO_cls face(F, F);
    face.SetDepth(8);
    ASSERT_TRUE(face.MakeFBO(true, false));
    for (int k = 0; k < 6; ++k) {
        PositionAndDirection_cls camera(0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        camera.mCDirection.RotateYPR(turns[k][0], turns[k][1], 0);
        GLPerspective_cls p(F, F, 90, 0.1, 1000);
        face.Begin(true, true);
        p.SetViewportOnGL();
        p.SetPerspectiveOnGL(camera, false);
        GLPerspective_cls::SetModelOrProjectionViewOnGL(camera, GL_MODELVIEW);
        DrawPatternSphere();
        std::vector<unsigned char> px(size_t(F) * F * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, F, F, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        face.End();
        for (int y = 0; y < F; ++y)
            std::copy(&px[size_t(F - 1 - y) * F * 3], &px[size_t(F - 1 - y) * F * 3] + F * 3,
                      &strip[(size_t(y) * 6 * F + size_t(k) * F) * 3]);
    }
    ASSERT_TRUE(WritePPM(dir + "/cube.ppm", 6 * F, F, strip));
    pid_t pid = testproc::Spawn({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "cube.ppm", "-vf",
                                 "v360=input=c6x1:output=e:w=" + std::to_string(N) + ":h=" + std::to_string(N / 2),
                                 "-frames:v", "1", "er.ppm"},
                                dir);
    ASSERT_GT(pid, 0);
    testproc::ChildGuard guard(pid);
    ASSERT_EQ(guard.Wait(60000), 0);
    int w = 0, h = 0;
    std::vector<unsigned char> ref;
    ASSERT_TRUE(ReadPPM(dir + "/er.ppm", w, h, ref));
    ASSERT_EQ(w, N);
    ASSERT_EQ(h, N / 2);

    // The program's own equirectangular frame of the same scene.
    mFishEye.MakeFishEyePrepare(N, N, 384, 8, 6, false);
    PositionAndDirection_cls camera(0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    GLPerspective_cls projection(N, N, 60, 0.1, 1000);
    for (int i = 0; i < 6; ++i) {
        mFishEye.MakeFishEyeProcessFH(i, camera, projection, 4, false, true, false);
        DrawPatternSphere();
        mFishEye.MakeFishEyeProcessLH(i, false, false, 0, 1);
    }
    FBO_cls out(N, N);
    out.SetDepth(8);
    ASSERT_TRUE(out.MakeFBO(true, false));
    out.Begin(true, true);
    mFishEye.GatherEquirectangular(false, N, N, 0, false);
    std::vector<unsigned char> own(size_t(N) * N * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, N, N, GL_RGB, GL_UNSIGNED_BYTE, own.data());
    out.End();

    // PSNR over the band (rows N/4 .. 3N/4 of the square, bottom-up; ffmpeg's rows run top-down).
    double se = 0;
    size_t count = 0;
    for (int y = 0; y < N / 2; ++y)
        for (int x = 0; x < N; ++x)
            for (int c = 0; c < 3; ++c) {
                int a = own[(size_t(N / 4 + y) * N + x) * 3 + c];
                int b = ref[(size_t(N / 2 - 1 - y) * N + x) * 3 + c];
                se += double(a - b) * (a - b);
                ++count;
            }
    double mse = se / double(count);
    double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    std::printf("equirectangular frame against ffmpeg v360 (c6x1 -> e): PSNR %.2f dB\n", psnr);
    EXPECT_GT(psnr, 30.0);
    std::remove((dir + "/cube.ppm").c_str());
    std::remove((dir + "/er.ppm").c_str());
    rmdir(dir.c_str());
}

TEST_F(GuiFishEye, EnsemblePassesAverageAndPartMasksKeepTheUnusedHalf)
{
    const int S = 64;
    FishEye_cls& fe = mFishEye;
    fe.MakeFishEyePrepare(S, S, S, 16, 4, true);
    PositionAndDirection_cls camera;
    GLPerspective_cls projection(S, S, 60, 0.1, 100);
    // Two passes of 0.2 and 0.6 average to 0.4.
    const float shades[2] = {0.2f, 0.6f};
    for (int pass = 0; pass < 2; ++pass) {
        fe.MakeFishEyeProcessFH(0, camera, projection, 1, false, true, true);
        glClearColor(shades[pass], shades[pass], shades[pass], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        fe.MakeFishEyeProcessLH(0, true, false, pass, 2);
    }
    FBO_cls* part = fe.GetPCFBO(false, 0);
    ASSERT_NE(part, nullptr);
    part->Begin(false, true);
    float px[4];
    glReadPixels(S / 2, S / 2, 1, 1, GL_RGBA, GL_FLOAT, px);
    part->End();
    EXPECT_NEAR(px[0], 0.4f, 0.01f);

    // Part 2 of the fish-eye masks the lower-right triangle: drawing where the stencil is 0
    // leaves it alone. Parts 0 and 1 get no mask.
    EXPECT_FALSE(fe.MakeStencilMaskForParts(0, 1));
    fe.MakeFishEyeProcessFH(2, camera, projection, 1, false, true, false);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ASSERT_TRUE(fe.MakeStencilMaskForParts(2, 1));
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    GLPerspective_cls::Push2DMatrix(S, S);
    glColor4f(1, 1, 1, 1);
    glRecti(0, 0, S, S);
    GLPerspective_cls::Pop2DMatrix();
    glDisable(GL_STENCIL_TEST);
    std::vector<unsigned char> buf(S * S * 4);
    glReadPixels(0, 0, S, S, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    fe.MakeFishEyeProcessLH(2, false, false, 0, 1);
    EXPECT_EQ(buf[(size_t(4) * S + (S - 5)) * 4], 0) << "lower right stays unpainted";
    EXPECT_EQ(buf[(size_t(S - 5) * S + 4) * 4], 255) << "upper left is painted";
}
