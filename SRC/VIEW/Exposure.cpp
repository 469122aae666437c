// The exposure pass: its four settings, the program built from "GL/exposure.vert" and
// "GL/exposure.frag", and the uniforms set around each gathered texture.
#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "BASE/UndoManager.h"
#include <GL/gl.h>
#include <GL/glext.h>

// Keeps the exposure settings and puts a GLSL program around the drawing of gathered textures. The
// pass starts inactive; Initialize switches it on when shaders work and looks up the uniform
// locations, Begin then loads the current settings into the program, and End unbinds it. The
// settings list, the panel and the undo commands all work on the same fields.
Exposure_cls::Exposure_cls()
{
    SetToDefault();
    mCShaderBase.mbAvailable = false;
}

Exposure_cls::~Exposure_cls()
{
    delete mpCGUI;
    // Undo commands hold pointers to the setting fields inside this object; left in the list, a
    // later undo would write to freed memory.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
}

void Exposure_cls::InstantiateGUI(wxWindow* parent)
{
    if (!mpCGUI)
        mpCGUI = new ExposureGUI_cls(this, parent);
}

void Exposure_cls::Initialize(wxWindow*, bool usable)
{
    mCShaderBase.mbAvailable = usable;
    if (!usable)
        return;
    mCShader.SetShaderInfo(nullptr, 4, "exposure.vert", "", "exposure.frag", false, true);
    GLuint program = mCShader.mProgram;
    if (program && mCShader.mbBuilt) {
        static const char* names[U_COUNT] = {"textureImage", "levelMin", "levelMax", "exposure", "gamma",
                                             "hueOffset",    "saturation", "alpha",  "blendMode"};
        glUseProgram(program);
        // A name the linked program does not use yields -1, and glUniform calls on -1 are ignored,
        // so a missing uniform needs no check.
        for (int i = 0; i < U_COUNT; ++i)
            mLocation[i] = glGetUniformLocation(program, names[i]);
        glUniform1i(mLocation[U_TEXTURE], 0);
        glUseProgram(0);
    }
    if (mpCGUI)
        mpCGUI->UpdateStatus();
}

void Exposure_cls::Begin(float g)
{
    if (!IsActive())
        return;
    glUseProgram(mCShader.mProgram);
    if (!mCShader.mProgram || !mCShader.mbBuilt)
        return;
    float l = float(mCLevel.mValues[0]), h = float(mCLevel.mValues[1]);
    glUniform4f(mLocation[U_LEVEL_MIN], l, l, l, l);
    glUniform4f(mLocation[U_LEVEL_MAX], h, h, h, h);
    // The scene gamma multiplies the setting: g 2 with a setting of 1.5 gives 3.
    float gamma = g * mCGamma.mValue;
    glUniform4f(mLocation[U_GAMMA], gamma, gamma, gamma, gamma);
    glUniform1i(mLocation[U_HUE], mCHueOffset.mValue);
    glUniform1i(mLocation[U_SATURATION], mCSaturation.mValue);
    glUniform1i(mLocation[U_BLEND], mBlendMode);
    glUniform1f(mLocation[U_ALPHA], mfAlpha);
}

void Exposure_cls::End()
{
    // Same test as in Begin, so an inactive pass leaves the caller's program bound.
    if (IsActive())
        glUseProgram(0);
}

bool Exposure_cls::IsDefault() const
{
    return mCLevel.mValues[0] == 0.0 && mCLevel.mValues[1] == 1.0 && mCGamma.mValue == 1.0f &&
           mCHueOffset.mValue == 0 && mCSaturation.mValue == 0;
}

wxString Exposure_cls::GetDirectModeWarning() const
{
    return IsDefault() ? wxString() : wxString("Direct Display Mode does not support ") + "exposure.";
}

void Exposure_cls::SetToDefault()
{
    // Emptied first so that a second reset does not register the fields twice.
    mCConfList.Clear();
    mCConfList.Add(&mCLevel, "ExposureLevel=", "0 1");
    mCConfList.Add(&mCGamma, "ExposureGamma=", "1");
    mCConfList.Add(&mCHueOffset, "ExposureHueOffset=", "0");
    mCConfList.Add(&mCSaturation, "ExposureSaturation=", "0");
}

wxString Exposure_cls::Serialize() const { return mCConfList.SerializeAll(); }

void Exposure_cls::ReadStrLine(const wxString& line) { mCConfList.ReadStrLineAll(line); }
