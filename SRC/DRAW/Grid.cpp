// Flat, circular, plane and cubic line grids and labelled circles, drawn by the views and the
// grid filter.
#include "DRAW/Grid.h"
#include "DRAW/VBOBaseObject.h"
#include <GL/gl.h>

// Draws line grids under the current GL matrix and, given a tag list, adds text labels to it. The
// flat grid replays two lists compiled once at growing scales, and circles are one unit circle
// scaled to each radius. The plane grids draw through the origin; the cubic grid translates them
// to the faces of a box and passes the face position along for the labels. A current GL context is
// needed throughout.
bool Grid_cls::mbInitialized = false;
// Read when the lists are compiled, so a later change does not affect existing lists. The value 10
// equals the factor between levels, which puts the border of one level on a line of the next.
int Grid_cls::mFineness = 10;
int Grid_cls::mDListFlatInner = -1;
int Grid_cls::mDListFlatOuter = -1;
VBOCircle_cls* Grid_cls::mspCircle = nullptr;

namespace {

// The shared unit circle when the registry made one, else the same strip in immediate mode.
class UnitCircle {
public:
    // Set up once for a whole run of circles. The shared pointer must not change while this object
    // lives: Draw and the destructor test it again, and mPoints is filled only if it was null
    // here.
    UnitCircle()
    {
        if (Grid_cls::mspCircle) {
            Grid_cls::mspCircle->InitializeIfNot();
            Grid_cls::mspCircle->PrepareClientState();
        } else {
            VBOCircle_cls::ConstructPoints(mPoints);
        }
    }
    ~UnitCircle()
    {
        if (Grid_cls::mspCircle)
            VBOCircle_cls::FinishClientState();
    }
    void Draw()
    {
        if (Grid_cls::mspCircle) {
            Grid_cls::mspCircle->Draw();
            return;
        }
        glBegin(GL_LINE_STRIP);
        for (auto& p : mPoints)
            glVertex3fv(p);
        glEnd();
    }

private:
    float mPoints[73][3];
};

void StepOf(double min, double max, int n, double& step)
{
    // An empty range counts as 1, and so does n below 1, which avoids a zero step and a division
    // by zero. From -1 to 1 with n = 4 the step is 0.5.
    double d = max - min;
    if (d == 0)
        d = 1;
    step = d / (n < 1 ? 1 : n);
}

void AddCornerTag(std::vector<GridTag_cls>* tags, float x, float y, float z)
{
    // Tags are compared by this text, so a corner shared by several faces is labelled once. %g
    // keeps six significant digits, and corners that print alike count as the same.
    wxString text = wxString::Format("(%g, %g, %g)", double(x), double(y), double(z));
    if (Grid_cls::IsSameTagExist(tags, text))
        return;
    tags->emplace_back(text, x, y, z);
}

// Lines of a square grid in a plane: emit(a, b) draws the segment at the coordinates (t, lo..hi)
// of the two in-plane axes.
template <class Line>
void PlaneLines(double min, double max, int n, Line line)
{
    double step;
    StepOf(min, max, n, step);
    glBegin(GL_LINES);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0;; ++k) {
            // Computed from k instead of summed, so rounding does not build up. The 1e-6 margin
            // keeps the last line when it lands just above max; -1 to 1 with n = 4 gives five
            // lines each way.
            double t = min + k * step;
            if (t > max + 1e-6)
                break;
            line(dir, float(t), float(min), float(max));
        }
    glEnd();
}

}  // namespace

int Grid_cls::DListFlatDraw(int n, int mode, int outer)
{
    if (n < 3)
        n = 3;
    int list = 0;
    bool compile = mode == GL_COMPILE || mode == GL_COMPILE_AND_EXECUTE;
    if (compile) {
        list = static_cast<int>(glGenLists(1));
        glNewList(static_cast<GLuint>(list), static_cast<GLenum>(mode));
    }
    // The inner version omits the borders at -1 and 1, because the next level, ten times larger,
    // has its lines i = -1 and i = 1 there.
    int lim = outer ? n : n - 1;
    glBegin(GL_LINES);
    for (int i = -lim; i <= lim; ++i) {
        // The centre lines are left to the outer version, which draws the axes once across the
        // largest level.
        if (i == 0)
            continue;
        float f = float(i) / float(n);
        glVertex3f(f, -1, 0);
        glVertex3f(f, 1, 0);
        glVertex3f(-1, f, 0);
        glVertex3f(1, f, 0);
    }
    const float arrows[8][3] = {{1.05f, 0.05f, 0},  {1.1f, 0, 0}, {1.05f, -0.05f, 0}, {1.1f, 0, 0},
                                {0.05f, 1.05f, 0},  {0, 1.1f, 0}, {-0.05f, 1.05f, 0}, {0, 1.1f, 0}};
    for (auto& p : arrows)
        glVertex3fv(p);
    if (outer) {
        glVertex3f(-1, 0, 0), glVertex3f(1, 0, 0);
        glVertex3f(0, -1, 0), glVertex3f(0, 1, 0);
        glVertex3f(0, 0, -1), glVertex3f(0, 0, 1);
    }
    glEnd();
    if (compile)
        glEndList();
    return list;
}

void Grid_cls::InitializeIfNot()
{
    if (mbInitialized)
        return;
    mDListFlatInner = DListFlatDraw(mFineness, GL_COMPILE, 0);
    mDListFlatOuter = DListFlatDraw(mFineness, GL_COMPILE, 1);
    mbInitialized = true;
}

void Grid_cls::DrawGridFlat(double scale, int levels)
{
    InitializeIfNot();
    glPushMatrix();
    glScaled(scale, scale, scale);
    for (int l = 0; l < levels; ++l) {
        // With scale 1 and 3 levels, the inner list is drawn at sizes 1 and 10 and the outer one
        // at 100.
        glCallList(static_cast<GLuint>(l == levels - 1 ? mDListFlatOuter : mDListFlatInner));
        glScaled(10, 10, 10);
    }
    glPopMatrix();
}

void Grid_cls::DrawGridCircular(double scale, int levels)
{
    glPushMatrix();
    glScaled(scale, scale, scale);
    {
        UnitCircle circle;
        for (int l = 0; l < levels; ++l) {
            // Radii run from 0.1 to 0.9, then from 1 to 9 after the scaling by 10. Radius 1 is
            // thus left to the next level, and the last level ends at 0.9 of its size.
            for (int j = 1; j <= 9; ++j) {
                glPushMatrix();
                double r = j / 10.0;
                glScaled(r, r, r);
                circle.Draw();
                glPopMatrix();
            }
            glScaled(10, 10, 10);
        }
    }
    glPopMatrix();
}

// The lines lie at z = 0 and pos enters just the labels, so the caller has to translate by pos
// beforehand, as DrawCubicGrid does.
void Grid_cls::DrawBasicGridZ(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags)
{
    PlaneLines(min, max, n, [](int dir, float t, float lo, float hi) {
        if (dir == 0)
            glVertex3f(lo, t, 0), glVertex3f(hi, t, 0);
        else
            glVertex3f(t, lo, 0), glVertex3f(t, hi, 0);
    });
    if (!tags)
        return;
    float a = float(min), b = float(max), p = float(pos);
    AddCornerTag(tags, a, a, p);
    AddCornerTag(tags, b, a, p);
    AddCornerTag(tags, a, b, p);
    AddCornerTag(tags, b, b, p);
}

// Works like DrawBasicGridZ in the plane x = 0, with min and max spanning y and z.
void Grid_cls::DrawBasicGridX(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags)
{
    PlaneLines(min, max, n, [](int dir, float t, float lo, float hi) {
        if (dir == 0)
            glVertex3f(0, lo, t), glVertex3f(0, hi, t);
        else
            glVertex3f(0, t, lo), glVertex3f(0, t, hi);
    });
    if (!tags)
        return;
    float a = float(min), b = float(max), p = float(pos);
    AddCornerTag(tags, p, a, a);
    AddCornerTag(tags, p, b, a);
    AddCornerTag(tags, p, a, b);
    AddCornerTag(tags, p, b, b);
}

// Works like DrawBasicGridZ in the plane y = 0, with min and max spanning x and z.
void Grid_cls::DrawBasicGridY(double min, double max, int n, double pos, std::vector<GridTag_cls>* tags)
{
    PlaneLines(min, max, n, [](int dir, float t, float lo, float hi) {
        if (dir == 0)
            glVertex3f(t, 0, lo), glVertex3f(t, 0, hi);
        else
            glVertex3f(lo, 0, t), glVertex3f(hi, 0, t);
    });
    if (!tags)
        return;
    float a = float(min), b = float(max), p = float(pos);
    AddCornerTag(tags, a, p, a);
    AddCornerTag(tags, b, p, a);
    AddCornerTag(tags, a, p, b);
    AddCornerTag(tags, b, p, b);
}

void Grid_cls::DrawCubicGrid(double min, double max, int n, const float* v, std::vector<GridTag_cls>* tags)
{
    using Plane = void (*)(double, double, int, double, std::vector<GridTag_cls>*);
    const Plane planes[3] = {DrawBasicGridZ, DrawBasicGridX, DrawBasicGridY};
    // Runs parallel to planes: planes[k] is perpendicular to axis axes[k], so reorder both
    // together.
    const int axes[3] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        int a = axes[k];
        for (int side = 0; side < 2; ++side) {
            // A negative component picks the min face, a positive one the max face and zero both.
            // Looking along (0, 0, -1) therefore draws five faces: z = min and both faces for x
            // and y.
            bool draw = side == 0 ? v[a] <= 0 : v[a] >= 0;
            if (!draw)
                continue;
            double at = side == 0 ? min : max;
            double t[3] = {0, 0, 0};
            t[a] = at;
            glPushMatrix();
            glTranslated(t[0], t[1], t[2]);
            // The matrix moves the lines while the labels get untranslated coordinates. Three
            // faces meeting at a corner have 12 corners between them but add 7 tags to an empty
            // list.
            planes[k](min, max, n, at, tags);
            glPopMatrix();
        }
    }
}

bool Grid_cls::IsSameTagExist(std::vector<GridTag_cls>* tags, const wxString& text)
{
    for (const GridTag_cls& t : *tags)
        if (t.mStrText == text)
            return true;
    return false;
}

void Circle_cls::DrawCircles(double rmin, double rmax, int n, std::vector<GridTag_cls>* tags)
{
    UnitCircle circle;
    double d = rmax - rmin;
    if (d == 0)
        d = 1;
    double step = d / (n <= 0 ? 1 : n);
    for (int k = 0;; ++k) {
        double r = rmin + k * step;
        if (r > rmax + 1e-6)
            break;
        // Skipped rather than ended, since larger radii follow: -1 to 1 with n = 4 passes over -1
        // and -0.5 and draws 0, 0.5 and 1.
        if (r < 0)
            continue;
        glPushMatrix();
        glScaled(r, r, r);
        circle.Draw();
        glPopMatrix();
        // The label sits where the circle crosses the +x axis. Unlike corner tags, it is added
        // without a search for duplicates.
        if (tags)
            tags->emplace_back(wxString::Format("%g", r), float(r), 0.0f, 0.0f);
    }
}
