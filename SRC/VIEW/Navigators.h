// The views' on-screen navigator: the three manipulator mode buttons, the manipulator mode and
// axis, and numeric quick input. Used by every view; the mode, axis and input state are shared.
#pragma once
#include <memory>
#include <wx/string.h>

class MainGLCanvas_cls;
class FBO_cls;
class PositionAndDirection_cls;

class GLButton_cls {
public:
    unsigned mTexture = 0;
    bool mbHover = false;
    int mWidth = 20, mHeight = 20;
    int mAnchor, mX, mY;

    GLButton_cls(int anchor, int x, int y) : mAnchor(anchor), mX(x), mY(y) {}
    bool MakeTextureFromImage(const wxString& path);
    void DrawButton(int windowWidth, bool active) const;
    bool IsMouseOnButton(int windowWidth, int windowHeight, int mx, int my) const;
    bool UpdateStatus(int windowWidth, int windowHeight, int mx, int my);

private:
    int GetX0(int windowWidth) const { return mAnchor == 2 ? mX : mAnchor == 3 ? windowWidth - mX : 0; }
    int GetY0() const { return (mAnchor == 2 || mAnchor == 3) ? mY : 0; }
};

class Navigators_cls {
public:
    static int msManipulatorMode;  // 0 translation, 1 scale, 2 rotation
    static int msDragMode;         // -1 free, 0 X, 1 Y, 2 Z
    static bool msbQuickInput;
    static GLButton_cls msCGLBTNTrans, msCGLBTNRot, msCGLBTNScale;

    MainGLCanvas_cls* mpCView;
    wxString mStrQuickInput;
    float mTranslateDelta = 0, mRotateDelta = 0, mScaleFactor = 1;

    std::unique_ptr<FBO_cls> mpCImage;  // the axis image, made on first use

    explicit Navigators_cls(MainGLCanvas_cls* view);
    ~Navigators_cls();
    // The three world axes seen from the camera, drawn into the image buffer.
    void MakeImage(const PositionAndDirection_cls& camera);
    // The axis image as a 64 x 64 square at x 32 from the lower left corner.
    void Show(int width, int height);
    static void ShowArrow();
    static void InitializeStaticMembers();
    void DrawButton(int width, int height);
    bool CheckGLButton(int width, int height, int x, int y);
    bool UpdateStatus(int width, int height, int x, int y);
    void RotationMode(bool quick);
    void TranslationMode(bool quick);
    void ScaleMode(bool quick);
    static void SetDragMode(int axis);
    static bool IsKeyForQuickInput(int key);
    void ClearQuickInput() { mStrQuickInput.clear(); }
    bool SendQuickInputKey(int key);
    wxString GetStrQuickInput() const;
    // The deltas go back to no change once applied, so a later input never repeats them.
    void ResetDeltas()
    {
        mTranslateDelta = 0;
        mRotateDelta = 0;
        mScaleFactor = 1;
    }

private:
    void SetMode(int mode, bool quick);
};
