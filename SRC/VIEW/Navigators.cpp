// The navigator's mode buttons, the shared manipulator mode and axis, and quick input; used by
// the views' mouse and key handlers and the main window's shortcuts.
#include "VIEW/Navigators.h"
#include "DRAW/Glyphs.h"
#include "VIEW/FBO.h"
#include "VIEW/GLPerspective.h"
#include "VIEW/PositionAndDirection.h"
#include <GL/gl.h>
#include <vector>
#include <wx/image.h>

// Puts the mode buttons and the axis image over a view and turns clicks and typed numbers into
// manipulator state. Mode, drag axis and the quick-input flag are static, so the navigators share
// them, while the typed text, the deltas and the axis image belong to one navigator. A click
// reaches the mode through CheckGLButton; typed keys collect in SendQuickInputKey, which on Enter
// stores one delta and returns true, and ResetDeltas takes it back after use. The drawing methods
// need a current GL context, and Show draws nothing until MakeImage has built the image.
int Navigators_cls::msManipulatorMode = 0;
int Navigators_cls::msDragMode = -1;
bool Navigators_cls::msbQuickInput = false;
// With the default height of 20 the buttons stack from the lower left corner with gaps of 4: scale
// covers y 4 to 24, rotation 28 to 48, translation 52 to 72. A loaded icon replaces that size with
// its own, so larger icons would overlap.
GLButton_cls Navigators_cls::msCGLBTNTrans(2, 4, 52);
GLButton_cls Navigators_cls::msCGLBTNRot(2, 4, 28);
GLButton_cls Navigators_cls::msCGLBTNScale(2, 4, 4);

// On failure the texture name stays 0 and the size is left as it was, which DrawButton takes as
// the sign to paint a plain square.
bool GLButton_cls::MakeTextureFromImage(const wxString& path)
{
    // Called for each new shared context: a name of an earlier one means nothing here.
    mTexture = 0;
    wxImage image;
    if (!wxFileExists(path) || !image.LoadFile(path) || !image.IsOk())
        return false;
    // The image's first row is its top, while GL puts the first uploaded row at t 0, which
    // DrawButton maps to the lower edge; the vertical flip makes the two agree.
    image = image.Mirror(false);
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    std::vector<unsigned char> rgba(size_t(mWidth) * mHeight * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // wxImage keeps colour and alpha in separate arrays, so they are interleaved here into the
    // RGBA layout GL is given.
    for (size_t i = 0; i < size_t(mWidth) * mHeight; ++i) {
        for (int c = 0; c < 3; ++c)
            rgba[i * 4 + c] = rgb[i * 3 + c];
        rgba[i * 4 + 3] = alpha ? alpha[i] : 255;  // an image without alpha is opaque
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    mTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Expects the pixel projection set up by Navigators_cls::DrawButton, with y counted up from the
// lower edge.
void GLButton_cls::DrawButton(int windowWidth, bool active) const
{
    float x0 = float(GetX0(windowWidth)), y0 = float(GetY0());
    float x1 = x0 + mWidth, y1 = y0 + mHeight;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    if (mbHover) {
        glColor4f(0.2f, 0.2f, 0.3f, 1);
        glRectf(x0, y0, x1, y1);
        glColor4f(0.3f, 0.3f, 0.5f, 1);
        glBegin(GL_LINE_LOOP);
        glVertex2f(x0, y0);
        glVertex2f(x1, y0);
        glVertex2f(x1, y1);
        glVertex2f(x0, y1);
        glEnd();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (active)
        glColor4f(0.9f, 0.9f, 1, 1);
    else
        glColor4f(0.3f, 0.3f, 0.28f, 1);
    if (mTexture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        // Modulating multiplies the icon by the tint above, so one image serves both states: a
        // white pixel shows at 0.9 when active and at 0.3 when not.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    // Without its image the button is a plain square in the same tint.
    float inset = mTexture ? 0.0f : 3.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0 + inset, y0 + inset);
    glTexCoord2f(1, 0);
    glVertex2f(x1 - inset, y0 + inset);
    glTexCoord2f(1, 1);
    glVertex2f(x1 - inset, y1 - inset);
    glTexCoord2f(0, 1);
    glVertex2f(x0 + inset, y1 - inset);
    glEnd();
    if (mTexture)
        glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

// The mouse y counts down from the top while the button's y counts up from the bottom. In a window
// 600 high, a button at y 52 with height 20 is hit for my from 529 to 547; the edges themselves do
// not count.
bool GLButton_cls::IsMouseOnButton(int windowWidth, int windowHeight, int mx, int my) const
{
    int x0 = GetX0(windowWidth), y = GetY0();
    return x0 < mx && mx < x0 + mWidth && windowHeight - y - mHeight < my && my < windowHeight - y;
}

// Returns true only when the hover state flips, so a caller can redraw on change instead of on
// each mouse move.
bool GLButton_cls::UpdateStatus(int windowWidth, int windowHeight, int mx, int my)
{
    bool hover = IsMouseOnButton(windowWidth, windowHeight, mx, my);
    bool changed = hover != mbHover;
    mbHover = hover;
    return changed;
}

// The load results are ignored because a button works without its icon. The paths are relative to
// the working directory, and wxWidgets needs its PNG handler registered before this runs.
void Navigators_cls::InitializeStaticMembers()
{
    msCGLBTNTrans.MakeTextureFromImage("ICONS/Translation.png");
    msCGLBTNRot.MakeTextureFromImage("ICONS/Rotation.png");
    msCGLBTNScale.MakeTextureFromImage("ICONS/Scale.png");
}

// Both matrices are saved and restored, and the matrix mode is left at GL_MODELVIEW whatever it
// was before.
void Navigators_cls::DrawButton(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    msCGLBTNScale.DrawButton(width, msManipulatorMode == 1);
    msCGLBTNRot.DrawButton(width, msManipulatorMode == 2);
    msCGLBTNTrans.DrawButton(width, msManipulatorMode == 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// True means the click hit a button and has been used up; on a miss the mode stays unchanged and
// the caller can treat the click as its own.
bool Navigators_cls::CheckGLButton(int width, int height, int x, int y)
{
    if (msCGLBTNScale.IsMouseOnButton(width, height, x, y))
        msManipulatorMode = 1;
    else if (msCGLBTNRot.IsMouseOnButton(width, height, x, y))
        msManipulatorMode = 2;
    else if (msCGLBTNTrans.IsMouseOnButton(width, height, x, y))
        msManipulatorMode = 0;
    else
        return false;
    return true;
}

bool Navigators_cls::UpdateStatus(int width, int height, int x, int y)
{
    bool changed = msCGLBTNTrans.UpdateStatus(width, height, x, y);
    // The |= form makes each button update its hover flag; a short-circuiting || would skip the
    // later ones and leave an old highlight on them.
    changed |= msCGLBTNRot.UpdateStatus(width, height, x, y);
    changed |= msCGLBTNScale.UpdateStatus(width, height, x, y);
    return changed;
}

void Navigators_cls::SetMode(int mode, bool quick)
{
    msManipulatorMode = mode;
    if (quick) {
        // The flag is shared but the text is this navigator's own, so the keys that follow must go
        // to this same object.
        msbQuickInput = true;
        mStrQuickInput.clear();
    }
}

void Navigators_cls::RotationMode(bool quick) { SetMode(2, quick); }
void Navigators_cls::TranslationMode(bool quick) { SetMode(0, quick); }
void Navigators_cls::ScaleMode(bool quick) { SetMode(1, quick); }

void Navigators_cls::SetDragMode(int axis)
{
    // Choosing the active axis again frees it: with Y active, 1 gives -1, and another 1 gives Y
    // back.
    msDragMode = axis == msDragMode ? -1 : axis;
}

bool Navigators_cls::IsKeyForQuickInput(int key)
{
    return key == 13 || key == '-' || key == '.' || (key >= '0' && key <= '9') || key == 8 || key == 27;
}

// True only when Enter has stored a value; editing, cancelling and Enter on empty text return
// false. Other keys are appended unchecked, so filter them with IsKeyForQuickInput first.
bool Navigators_cls::SendQuickInputKey(int key)
{
    switch (key) {
    case 27:
        mStrQuickInput.clear();
        msbQuickInput = false;
        ResetDeltas();
        return false;
    case 8:
        if (!mStrQuickInput.empty())
            mStrQuickInput.RemoveLast();
        return false;
    case 13: {
        if (mStrQuickInput.empty()) {
            msbQuickInput = false;
            return false;
        }
        double value = 0;
        // What reads as a number from the start counts; anything else is no change.
        if (!mStrQuickInput.ToCDouble(&value)) {
            double lead = 0;
            wxString text = mStrQuickInput;
            // Drops characters from the end until the rest parses: "12-3" fails, "12-" fails, "12"
            // gives 12. A lone "-" shrinks to nothing and gives 0.
            while (!text.empty() && !text.ToCDouble(&lead))
                text.RemoveLast();
            value = text.empty() ? 0 : lead;
        }
        if (msManipulatorMode == 0)
            mTranslateDelta = float(value);
        else if (msManipulatorMode == 2)
            mRotateDelta = float(value);
        else
            mScaleFactor = float(value);
        mStrQuickInput.clear();
        msbQuickInput = false;
        return true;
    }
    default:
        mStrQuickInput += wxUniChar(key);
        return false;
    }
}

wxString Navigators_cls::GetStrQuickInput() const
{
    static const char* kMode[3] = {"Move:", "Scale:", "Rotate:"};
    static const char* kAxis[3] = {"x:", "y:", "z:"};
    // A mode outside 0 to 2 falls back to the first label instead of reading past the table. Mode
    // 2 with axis 1 and "45" typed gives "Rotate:y:45".
    wxString text = kMode[msManipulatorMode >= 0 && msManipulatorMode < 3 ? msManipulatorMode : 0];
    if (msDragMode >= 0 && msDragMode < 3)
        text += kAxis[msDragMode];
    return text + mStrQuickInput;
}

Navigators_cls::Navigators_cls(MainGLCanvas_cls* view) : mpCView(view) {}
Navigators_cls::~Navigators_cls() = default;

void Navigators_cls::ShowArrow()
{
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glEnd();
    glPushMatrix();
    // The cone runs from 0.6 to 0.6 + 0.4 = 1, so its tip ends where the line does.
    glTranslatef(0.6f, 0, 0);
    glScalef(0.4f, 0.4f, 0.4f);
    Cone_cls::Draw();  // base at 0, tip at 1 along +x
    glPopMatrix();
}

void Navigators_cls::MakeImage(const PositionAndDirection_cls& camera)
{
    if (!mpCImage) {
        mpCImage = std::make_unique<FBO_cls>(256, 256);
        mpCImage->MakeFBO(true, false);
    }
    if (!mpCImage->IsComplete())
        return;
    // The clear colour is put back by hand at the end, because glPushAttrib below runs after the
    // change and would save the zero colour. Alpha 0 lets pixels cleared with it vanish in Show's
    // blending.
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    mpCImage->Begin(true, false);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, 256, 256);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    PositionAndDirection_cls pose = camera;
    for (int i = 0; i < 3; ++i)
        pose.mCPosition.mPos[i] = -6 * pose.mCDirection.mView[i];
    pose.SetAncPos(Position_cls().mPos);
    GLPerspective_cls projection(256, 256, 15, 0.03, 5000);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    projection.SetPerspectiveOnGL(pose, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLPerspective_cls::SetModelOrProjectionViewOnGL(pose, GL_MODELVIEW);
    glLineWidth(5);
    // The arrow heads' list, made in this context the first time (not inside a list or a pick).
    Cone_cls::InitializeIfNot();
    // Shifts the common origin of the arrows back so that they sit nearer the middle of the image;
    // each then runs from -0.25 to 0.75 on its own axis.
    glTranslatef(-0.25f, -0.25f, -0.25f);
    glColor4f(1, 0.1f, 0.1f, 1);
    ShowArrow();
    glPushMatrix();
    // ShowArrow draws along +x: 90 degrees about z turns that to +y, and -90 about y turns it to
    // +z below. Each turn has its own push and pop so the second does not build on the first.
    glRotatef(90, 0, 0, 1);
    glColor4f(0.1f, 1, 0.1f, 1);
    ShowArrow();
    glPopMatrix();
    glPushMatrix();
    glRotatef(-90, 0, 1, 0);
    glColor4f(0.1f, 0.1f, 1, 1);
    ShowArrow();
    glPopMatrix();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    mpCImage->End();
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

void Navigators_cls::Show(int width, int height)
{
    if (!mpCImage || !mpCImage->IsComplete())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    mpCImage->mCTexture.DrawOnScreen2D(width, height, 64, 64, 32, 0, true);
    glPopAttrib();
}
