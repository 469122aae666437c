// Drawing a 2D texture onto pixel rectangles of a target with its own 2D projection.
#include "VIEW/TextureBase.h"
#include "VIEW/GLPerspective.h"
#include <GL/gl.h>
#include <GL/glu.h>

// Owns one GL texture name and draws it as a rectangle in a target's pixel coordinates. The
// fitted, tiled and atlas variants get their rectangle from GetFittingGeom, and every drawing ends
// in DrawQuad, which sets its own projection and puts the GL attributes back. Deleting, here
// included, needs a current GL context that knows the texture.
TextureBase_cls::~TextureBase_cls() { DeleteTexture(); }

void TextureBase_cls::DeleteTexture()
{
    if (mTexture != 0)
        glDeleteTextures(1, &mTexture);
    // Zero marks the texture as gone, so a second call, such as the destructor's, does nothing.
    mTexture = 0;
}

void TextureBase_cls::GenerateAndBindTexture()
{
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
}

void TextureBase_cls::BindTexture() const { glBindTexture(GL_TEXTURE_2D, mTexture); }

void TextureBase_cls::Push2DMatrix(int w, int h) { GLPerspective_cls::Push2DMatrix(w, h); }
void TextureBase_cls::Pop2DMatrix() { GLPerspective_cls::Pop2DMatrix(); }

// For an 800 x 600 target, fit 0 gives 800 x 800 at y = -100, cutting 100 rows at each end, while
// fit 1 gives 600 x 600 at x = 100 and shows the whole square.
void TextureBase_cls::GetFittingGeom(int W, int H, int fit, int& x, int& y, int& w, int& h)
{
    if (fit == 0) {
        x = 0, y = (H - W) / 2, w = W, h = W;
    } else if (fit == 1) {
        x = (W - H) / 2, y = 0, w = H, h = H;
    } else {
        x = 0, y = 0, w = W, h = H;
    }
}

namespace {
// The common frame of the drawings: attributes saved, depth test off, texture bound, own 2D
// projection over the W x H target; the quad runs from (x, y) to (x + w, y + h) with texture
// coordinates 0..s and 0..t.
void DrawQuad(unsigned texture, int W, int H, double x, double y, double w, double h, bool keepState, bool repeat,
              double s, double t, bool setWhite)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    if (!keepState) {
        glColor4f(1, 1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else if (setWhite) {
        glColor4f(1, 1, 1, 1);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    GLPerspective_cls::Push2DMatrix(W, H);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Filter and wrap modes belong to the texture object, so each drawing sets them anew; the
    // repeat of a tiled drawing cannot carry over into a plain one.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(x, y);
    glTexCoord2d(s, 0);
    glVertex2d(x + w, y);
    glTexCoord2d(s, t);
    glVertex2d(x + w, y + h);
    glTexCoord2d(0, t);
    glVertex2d(x, y + h);
    glEnd();
    GLPerspective_cls::Pop2DMatrix();
    glPopAttrib();
}
}  // namespace

void TextureBase_cls::DrawOnScreen2D(int W, int H, int w, int h, int x, int y, bool keepState) const
{
    DrawQuad(mTexture, W, H, x, y, w, h, keepState, false, 1, 1, false);
}

void TextureBase_cls::DrawOnScreen2DFit(int W, int H, int fit, bool keepState) const
{
    int x, y, w, h;
    GetFittingGeom(W, H, fit, x, y, w, h);
    DrawOnScreen2D(W, H, w, h, x, y, keepState);
}

void TextureBase_cls::DrawOnScreen2DTileFit(int W, int H, int fit, int tileW, int tileH) const
{
    int x, y, w, h;
    GetFittingGeom(W, H, fit, x, y, w, h);
    // The quad spans as many texture repeats as tiles fit: width 800 with tile width 200 gives s =
    // 4. A tile size of zero or less means one repeat.
    double s = tileW > 0 ? double(w) / tileW : 1.0;
    double t = tileH > 0 ? double(h) / tileH : 1.0;
    DrawQuad(mTexture, W, H, x, y, w, h, true, true, s, t, true);
}

void TextureBase_cls::DrawOnScreen2DAtras(int W, int H, int cell, int n, int fit) const
{
    if (n <= 0)
        return;
    int x, y, w, h;
    GetFittingGeom(W, H, fit, x, y, w, h);
    // With w = 800 and n = 4 a cell is 200 wide, and cell 6 lands in column 2, row 1, at x + 400,
    // y + 200. Pixels left over by the division stay unused at the edge.
    int side = w / n;
    DrawOnScreen2D(W, H, side, side, x + side * (cell % n), y + side * (cell / n), true);
}
