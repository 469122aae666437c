// Reading the warp mesh with bounded scans and checked indexes, its extents, and drawing a
// bound texture through it over a view.
#include "VIEW/Distortion.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UseGZ.h"
#include "VIEW/GLPerspective.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include "BASE/MenuCommandId.h"

namespace {
// "a/b/c" with three integers and nothing else.
bool ParseCorner(const std::string& word, int& a, int& b, int& c)
{
    char tail = 0;
    // The trailing %c catches leftovers: "3/4/5" scans three values and passes, "3/4/5x" scans
    // four and "3/4" two, so both fail.
    return std::sscanf(word.c_str(), "%d/%d/%d%c", &a, &b, &c, &tail) == 3;
}
}  // namespace

// Works in two sections: vertex data up to the first "s" line, faces after it. Corner indexes can
// therefore be checked against complete vertex and texture lists.
void Distortion_cls::ReadWavefrontObject(const wxString& path)
{
    if (!UseGZ_cls::PlainFileProblem(path).empty())
        return;  // a named pipe would block the reading for good
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return;
    // Cleared only once the file is open, so a failed open leaves the previous mesh in place.
    mX.clear(), mY.clear(), mZ.clear(), mU.clear(), mV.clear(), mNX.clear(), mNY.clear();
    mVertexIndex.clear(), mTexIndex.clear(), mNormalIndex.clear();
    miSkippedFaces = 0;
    std::string line;
    int lineNo = 0;
    bool faces = false, skipNext = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first three lines are dropped whatever they hold.
        if (lineNo <= 3)
            continue;
        // Drops the line right after the "s" line, even a blank one.
        if (skipNext) {
            skipNext = false;
            continue;
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        if (!faces) {
            if (key == "s") {
                faces = true;
                skipNext = true;
                continue;
            }
            float a = 0, b = 0, c = 0;
            // Numbers absent from the line stay 0, as c does for a "vt" line with two values.
            words >> a >> b >> c;
            if (key == "v") {
                mX.push_back(a), mY.push_back(b), mZ.push_back(c);
            } else if (key == "vt") {
                mU.push_back(std::min(1.0f, std::max(0.0f, a)));
                mV.push_back(std::min(1.0f, std::max(0.0f, b)));
            } else if (key == "vn") {
                mNX.push_back(a), mNY.push_back(b);
            }
            continue;
        }
        // A face: four corners vertex/texture/normal, each index within what was read.
        int v[4], t[4], n[4];
        bool ok = true;
        // Corners go into local arrays first, so a face that fails halfway adds nothing and the
        // index lists stay in groups of four, as GL_QUADS and GetQuadCount need. The && order
        // matters too: v, t and n are compared only after ParseCorner has filled them.
        for (int k = 0; k < 4 && ok; ++k) {
            std::string corner;
            ok = bool(words >> corner) && ParseCorner(corner, v[k], t[k], n[k]) && v[k] >= 1 &&
                 v[k] <= int(mX.size()) && t[k] >= 1 && t[k] <= int(mU.size()) && n[k] >= 0;
        }
        if (!ok) {
            ++miSkippedFaces;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            mVertexIndex.push_back(v[k]);
            mTexIndex.push_back(t[k]);
            mNormalIndex.push_back(n[k]);
        }
    }
    // Gives the transformed drawing valid coordinates before UpdateTransformedTex is first called.
    mUT = mU;
    mVT = mV;
    CheckGeometry();
    mbLoaded = true;
    if (miSkippedFaces > 0)
        PostMenuCommand(MenuCommandId::LogLine, 0, 0,
                        wxString::Format("Distortion mesh %s: %d face(s) skipped (each needs four corners "
                                         "v/vt/vn within the read vertices and texture coordinates)",
                                         path, miSkippedFaces));
}

// Position extents start at 0 and so include the origin: x from 2 to 5 gives width 5. The texture
// limits start inverted, and stay so when there are no coordinates.
void Distortion_cls::CheckGeometry()
{
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < mX.size(); ++i) {
        minX = std::min(minX, mX[i]), maxX = std::max(maxX, mX[i]);
        minZ = std::min(minZ, mZ[i]), maxZ = std::max(maxZ, mZ[i]);
    }
    mWidth = maxX - minX;
    mHeight = maxZ - minZ;
    mMinU = 1, mMaxU = 0, mMinV = 1, mMaxV = 0;
    for (float u : mU)
        mMinU = std::min(mMinU, u), mMaxU = std::max(mMaxU, u);
    for (float v : mV)
        mMinV = std::min(mMinV, v), mMaxV = std::max(mMaxV, v);
}

void Distortion_cls::SetGLSetting(int width, int height)
{
    GLPerspective_cls projection(width, height, 35, 0.03, 5000);
    projection.mbPerspective = false;
    PositionAndDirection_cls camera(0, -10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0);
    camera.mCDirection.NormalizeAndOrthogonalize();
    projection.SetViewportOnGL();
    projection.SetPerspectiveOnGL(camera, true);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(camera, GL_MODELVIEW);
}

void Distortion_cls::GLDrawDistortedTexture(double aspect, double scale, bool transformed, int flip) const
{
    // Width, height and scale are divisors below.
    if (!mbLoaded || mWidth <= 0 || mHeight <= 0 || scale == 0)
        return;
    const std::vector<float>& u = transformed ? mUT : mU;
    const std::vector<float>& v = transformed ? mVT : mV;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Fits the mesh to 10 units high and 10 * aspect wide: width 4 at aspect 1.5 gives factor
    // 3.75, so x = 2 lands at 7.5.
    glScaled(10.0 * aspect / mWidth, 10.0 * aspect / mWidth, 10.0 / mHeight);
    glBegin(GL_QUADS);
    for (size_t k = 0; k < mVertexIndex.size(); ++k) {
        // Stored indexes are 1-based, as in the file.
        size_t t = size_t(mTexIndex[k] - 1), i = size_t(mVertexIndex[k] - 1);
        float tv = flip == -1 ? 1.0f - v[t] : v[t];
        // Zooms about the middle horizontally only: u = 1 at scale 2 becomes 0.75.
        glTexCoord2d((u[t] - 0.5) / scale + 0.5, tv);
        glVertex3f(mX[i], mY[i], -mZ[i]);
    }
    glEnd();
    glPopMatrix();
}

// Restarts from mU and mV on each call, so successive calls do not accumulate.
void Distortion_cls::UpdateTransformedTex(double rotation, double tilt, double fieldOfView)
{
    constexpr double kPi = 3.14159;
    mRotation = rotation, mTilt = tilt, mFieldOfView = fieldOfView;
    mUT = mU;
    mVT = mV;
    for (size_t k = 0; k < mUT.size() && k < mVT.size(); ++k) {
        float u = mUT[k], v = mVT[k];
        // Treats the distance from the centre as an angle, 0.5 being 90 degrees at field of view
        // 180, tilts that direction about the x axis and maps it back. With tilt 90 the centre
        // (0.5, 0.5) moves to (0.5, 1).
        if (tilt != 0 || fieldOfView != 180) {
            float x = float((u - 0.5) * fieldOfView / 180), y = float((v - 0.5) * fieldOfView / 180);
            float phi = std::atan2(y, x);
            float theta = float(kPi * std::sqrt(x * x + y * y));
            float tr = float(tilt * kPi / 180);
            float phi2 = std::atan2(std::sin(theta) * std::sin(phi) * std::cos(tr) + std::cos(theta) * std::sin(tr),
                                    std::sin(theta) * std::cos(phi));
            float c = std::cos(theta) * std::cos(tr) - std::sin(theta) * std::sin(phi) * std::sin(tr);
            // Rounding can push c just past 1, where acos would return NaN.
            float theta2 = std::acos(std::max(-1.0f, std::min(1.0f, c)));
            float r = float(theta2 / kPi);
            u = 0.5f + r * std::cos(phi2);
            v = 0.5f + r * std::sin(phi2);
        }
        // Rotation comes last, about the centre: 90 degrees takes (1, 0.5) to (0.5, 1). Results
        // outside 0..1 are clamped to the picture's edge.
        float rr = float(rotation * kPi / 180);
        float du = u - 0.5f, dv = v - 0.5f;
        mUT[k] = std::min(1.0f, std::max(0.0f, du * std::cos(rr) - dv * std::sin(rr) + 0.5f));
        mVT[k] = std::min(1.0f, std::max(0.0f, du * std::sin(rr) + dv * std::cos(rr) + 0.5f));
    }
}
