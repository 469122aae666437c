// OpenGL selection around the pointer; hits sorted by depth so the nearest object wins.
#include "VIEW/HitTest.h"
#include "VIEW/FBO.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>

// Finds the objects under the pointer with GL's selection mode. A pick starts with StartHitTest,
// which works in a small square buffer once Initialize has made it, or StartHitTestInView, which
// works in the view's own pixels; the caller then draws with names, and EndHitTest turns the
// records into sorted hits for the getters. Both starts push the projection and modelview matrices
// that EndHitTest pops, so each start needs its end. The active buffer, its word count and
// mbInView carry the choice of start over to EndHitTest.
HitTest_cls::HitTest_cls() = default;
HitTest_cls::~HitTest_cls() = default;

void HitTest_cls::Initialize()
{
    if (mbInitialized)
        return;
    mpCBuffer = std::make_unique<FBO_cls>(mBufferSize, mBufferSize);
    mpCBuffer->SetDepth(8);
    mpCBuffer->MakeFBO(false, false);
    mbInitialized = true;
}

void HitTest_cls::StartHitTest(float u, float v, float aspect, const GLPerspective_cls& projection,
                               const PositionAndDirection_cls& pose, bool select)
{
    mbSelectMode = select;
    mbInView = false;
    mpActiveBuffer = mSelectBuffer;
    miActiveWords = 100;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    if (mpCBuffer)
        mpCBuffer->Begin(true, false);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float vw = float(viewport[2]), vh = float(viewport[3]);
    // Turns v, counted from the top, into an upward offset from the centre: v = 0 gives 0.5, v = 1
    // gives -0.5.
    float d = (1.0f - v) - 0.5f;
    if (aspect <= 0)
        aspect = 1;
    // The view's shape is mapped onto the buffer by scaling one axis. With aspect 2, a 128 wide
    // viewport and u = 0.75, x is 0.25 * 128 * 2 + 64 = 128. A result outside the viewport still
    // works, since the pick matrix moves that spot to the centre.
    if (projection.mbPerspective && aspect >= 1) {
        mPickX = (u - 0.5f) * vw * aspect + 0.5f * vw;
        mPickY = vh * d + 0.5f * vh;
    } else {
        mPickX = (u - 0.5f) * vw + 0.5f * vw;
        mPickY = vh * d / aspect + 0.5f * vh;
    }
    // Must be multiplied in before the projection. In a 128 pixel viewport the region is 5.12
    // pixels wide.
    gluPickMatrix(mPickX, mPickY, vw / 25, vh / 25, viewport);
    GLPerspective_cls pick = projection;
    pick.SetWindowSize(int(vw), int(vh));
    pick.SetClipSize(int(vw), int(vh));
    pick.SetPerspectiveOnGL(pose, true);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(pose, GL_MODELVIEW);
    // GL requires the buffer to be set before selection mode is entered.
    glSelectBuffer(100, mSelectBuffer);
    // Without select the mode stays GL_RENDER, and EndHitTest then gets a count of 0 and no hits.
    if (select)
        glRenderMode(GL_SELECT);
    glInitNames();
}

void HitTest_cls::StartHitTestInView(int x, int y, int width, int height, float halfSize,
                                     GLPerspective_cls projection, const PositionAndDirection_cls& pose,
                                     bool largeBuffer)
{
    mbSelectMode = true;
    mbInView = true;
    if (largeBuffer) {
        // 4 MB: a quarter of a million one-name records under one pointer.
        if (mvLargeBuffer.empty())
            mvLargeBuffer.resize(1u << 20);
        mpActiveBuffer = mvLargeBuffer.data();
        miActiveWords = int(mvLargeBuffer.size());
    } else {
        // 100 words hold 25 records of one name each, at 4 words a record.
        mpActiveBuffer = mSelectBuffer;
        miActiveWords = 100;
    }
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4] = {0, 0, width, height};
    // The pointer's pixel centre, in GL's window coordinates (y up).
    mPickX = float(x) + 0.5f;
    // With height 480, y = 0 gives 479.5 and y = 479 gives 0.5.
    mPickY = float(height - y) - 0.5f;
    gluPickMatrix(mPickX, mPickY, 2.0 * halfSize, 2.0 * halfSize, viewport);
    projection.SetWindowSize(width, height);
    projection.SetClipSize(width, height);
    projection.SetPerspectiveOnGL(pose, true);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(pose, GL_MODELVIEW);
    glSelectBuffer(miActiveWords, mpActiveBuffer);
    glRenderMode(GL_SELECT);
    // Names are ignored outside selection mode, so the stack is cleared only after entering it.
    glInitNames();
}

void HitTest_cls::EndHitTest()
{
    // Leaving selection mode is what returns the record count and completes the buffer, so it
    // comes before any reading.
    GLint count = glRenderMode(GL_RENDER);
    mvHits.clear();
    mbOverflow = count < 0;
    // A negative count means the records overflowed the buffer: no hits.
    const GLint words = miActiveWords;
    const unsigned* buffer = mpActiveBuffer;
    // A record is name count, nearest depth, farthest depth, then the names; with two names the
    // next one starts 5 words on. Both bounds checks keep reads within the active buffer.
    for (GLint r = 0, at = 0; r < count && at + 3 <= words; ++r) {
        GLuint n = buffer[at];
        if (at + 3 + GLint(n) > words)
            break;
        Hit hit;
        hit.minDepth = buffer[at + 1];
        for (GLuint k = 0; k < n; ++k)
            hit.names.push_back(int(buffer[at + 3 + k]));
        mvHits.push_back(hit);
        at += 3 + GLint(n);
    }
    // The nearest object is the one meant, whatever the order it was drawn in.
    std::stable_sort(mvHits.begin(), mvHits.end(),
                     [](const Hit& a, const Hit& b) { return a.minDepth < b.minDepth; });
    // Only StartHitTest begins the small buffer, so an in-view pick must not end it.
    if (mpCBuffer && !mbInView)
        mpCBuffer->End();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

std::vector<std::vector<int>> HitTest_cls::GetVVHittedObject() const
{
    std::vector<std::vector<int>> out;
    for (const Hit& h : mvHits)
        out.push_back(h.names);
    return out;
}

int HitTest_cls::GetFirstObject() const
{
    // Also -1 when the nearest hit was drawn with an empty name stack; farther hits are not tried.
    return mvHits.empty() || mvHits[0].names.empty() ? -1 : mvHits[0].names[0];
}

int HitTest_cls::GetFirstObjectSub() const
{
    return mvHits.empty() || mvHits[0].names.size() < 2 ? -1 : mvHits[0].names[1];
}
