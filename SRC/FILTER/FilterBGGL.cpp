// The BG filter in the views: a colour-curve gradient on a sphere, one image wrapped on a sphere,
// or two fish-eye images on the two hemispheres of a dome, drawn by the view right after it
// clears, around the filter's placement. The star field is in FilterBGStars.cpp.
#include "APPEARANCE/ColorCurve.h"
#include "BASE/MsgBox.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/Sphere.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>
#include <cmath>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

// Draws the image, dome and gradient backgrounds with fixed-function OpenGL. GLDraw is the entry:
// it creates the textures on first use, saves the GL state, applies the placement and picks a
// drawing method by type. That method first lets its Check method renew the texture if the setting
// behind it has changed, then binds it and repeats the geometry through DrawPasses until the
// brightness is reached. The textures belong to the filter and are released here; those never
// created are null, which delete accepts.
FilterBG_cls::~FilterBG_cls()
{
    delete mpCTextureA;
    delete mpCTextureB;
    delete mpCTextureClrMap;
    delete mpCStarTexture;
}

// Draws the background and hands the GL state back as it was found. An invalid filter returns
// before anything is created or changed.
void FilterBG_cls::GLDraw(double time)
{
    FilterBGData_cls* data = GetPCData();
    if (!data->IsValid())
        return;
    // The three are created together, so testing the first is enough. The star texture is made
    // separately, in GLDrawStarField.
    if (!mpCTextureA) {
        mpCTextureA = new GLTexture_cls();
        mpCTextureB = new GLTexture_cls();
        mpCTextureClrMap = new GLTexture_cls();
    }
    // glPushAttrib does not save the current shader program, so it is read here and put back at
    // the end. Drawing runs without one, since a bound program would replace the texturing and
    // colouring set up below.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_FOG);
    glPushMatrix();
    data->UpdateCurrentObj(time, 0, SceneObjVisited_cls());
    data->GLSetMatrix();
    // Mode 0 of the sphere shows image A, mode 1 the colour curve. An unknown type or mapping
    // draws nothing.
    switch (data->mCBGType.mValue) {
    case 0: GLDrawStarField(); break;
    case 1:
        if (data->mCBGMappingType.mValue == 0)
            GLDrawTextureFishEye();
        else if (data->mCBGMappingType.mValue == 1)
            GLDrawTextureSpherical(0);
        break;
    case 2: GLDrawTextureSpherical(1); break;
    default: break;
    }
    glPopMatrix();
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(program));
}

namespace {
// Pass i of the brightness B runs while i < B: the first blends normally, the later ones add,
// each with alpha B - i (clamped by GL), so 2.5 is one normal, one full and one half pass.
template <class Draw>
void DrawPasses(float brightness, Draw draw)
{
    // A brightness of 0 or less runs no pass. At exactly 2 there are two full passes, because i =
    // 2 fails the strict comparison.
    for (int i = 0; static_cast<float>(i) < brightness; ++i) {
        if (i == 0)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4f(1.0f, 1.0f, 1.0f, brightness - static_cast<float>(i));
        draw();
    }
}

// Sets filter and wrap at each bind because they belong to the texture object. GL_MODULATE lets
// the alpha set by DrawPasses weaken the image, and the plain linear filter needs no mipmaps.
// Clamping keeps opposite edges from mixing; the image sphere passes GL_REPEAT instead.
void BindForDrawing(const GLTexture_cls* texture, GLint wrap)
{
    texture->BindTexture();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Reads an image file for a background texture: rim prepared, mirrored top to bottom, uploaded.
// False (texture kept) when the file cannot be read.
bool LoadBackgroundImage(GLTexture_cls* texture, const wxString& path)
{
    wxImage image;
    {
        wxLogNull quiet;  // our own message below, not a log dialog
        if (!GLTexture_cls::LoadImageFile(image, path))
            return false;
    }
    FilterBG_cls::ProcessFisheyeRim(image);
    // The vertical flip and the t coordinates in CompileDome belong together; changing one alone
    // turns the dome's picture over.
    texture->CopyFromImage(image.Mirror(false));
    return true;
}
}  // namespace

// Reloads image A when its name differs from the one last tried, so an unchanged setting costs one
// string comparison per frame. A file whose content changes under the same name is not read again.
void FilterBG_cls::CheckTextureA()
{
    const wxString& name = GetPCData()->mCBGTectureA.mStr;
    if (name == mStrLastTextureA)
        return;
    // Remembered before the load, so an unreadable file is tried and reported once and not at each
    // frame. The earlier image and its valid flag stay as they were.
    mStrLastTextureA = name;
    if (name == "NONE") {
        mpCTextureA->ClearImage();
        mbTextureAValid = false;
        return;
    }
    if (LoadBackgroundImage(mpCTextureA, name))
        mbTextureAValid = true;
    else
        MsgBox(nullptr, _("Can't read the background image:") + "\n" + name, GetPCData()->GetName());
}

// As CheckTextureA, with its own remembered name and flag, so changing one image does not reload
// the other.
void FilterBG_cls::CheckTextureB()
{
    const wxString& name = GetPCData()->mCBGTectureB.mStr;
    if (name == mStrLastTextureB)
        return;
    mStrLastTextureB = name;
    if (name == "NONE") {
        mpCTextureB->ClearImage();
        mbTextureBValid = false;
        return;
    }
    if (LoadBackgroundImage(mpCTextureB, name))
        mbTextureBValid = true;
    else
        MsgBox(nullptr, _("Can't read the background image:") + "\n" + name, GetPCData()->GetName());
}

// Overwrites the pixels along the inscribed circle with those just inside it, since the dome's
// equator samples exactly this circle with linear filtering. Only square images with alpha are
// touched.
void FilterBG_cls::ProcessFisheyeRim(wxImage& image)
{
    if (!image.IsOk() || !image.HasAlpha() || image.GetWidth() != image.GetHeight())
        return;
    const int w = image.GetWidth();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    // Four circles, from half a pixel inside the inscribed one to a quarter pixel outside, each
    // copied from 0.75 pixels further in. For w = 100 and k = 1 the target radius is 49.5 and the
    // source radius 48.75. Going outwards lets a later circle reuse what an earlier one has
    // filled.
    for (float k : {1.0f, 0.5f, 0.0f, -0.5f}) {
        const double rt = (w - k) / w, rs = (w - k - 1.5) / w;
        // At radius w / 2 this step moves a quarter of a pixel, fine enough not to jump over
        // pixels of the circle.
        for (double a = 0.0; a < 6.28318; a += 0.5 / w) {
            const double c = std::cos(a), s = std::sin(a);
            const int tx = static_cast<int>((0.5 * rt * c + 0.5) * w), ty = static_cast<int>((0.5 * rt * s + 0.5) * w);
            const int sx = static_cast<int>((0.5 * rs * c + 0.5) * w), sy = static_cast<int>((0.5 * rs * s + 0.5) * w);
            // Near angle 0 the outer circles reach column w, one past the last, and likewise for
            // the rows. Such points are skipped to stay inside the buffers.
            if (tx == w || ty == w || tx < 0 || ty < 0 || sx < 0 || sy < 0 || sx >= w || sy >= w)
                continue;
            const size_t t = static_cast<size_t>(ty) * w + tx, src = static_cast<size_t>(sy) * w + sx;
            for (int ch = 0; ch < 3; ++ch)
                rgb[t * 3 + ch] = rgb[src * 3 + ch];
            alpha[t] = alpha[src];
        }
    }
}

// Records the upper half of a unit sphere once. Scale and side are applied by GLDrawDome when the
// list is called, so neither needs a new recording.
void FilterBG_cls::CompileDome()
{
    if (miDomeList != 0 && glIsList(static_cast<GLuint>(miDomeList)))
        glDeleteLists(static_cast<GLuint>(miDomeList), 1);
    else
        miDomeList = static_cast<int>(glGenLists(1));
    const double toRad = 3.14159 / 180.0;
    glNewList(static_cast<GLuint>(miDomeList), GL_COMPILE);
    // Rings every 5 degrees from the equator (the image's inscribed circle) to the pole (its
    // centre): an equidistant fish-eye picture.
    for (int i = 0; i < 18; ++i) {
        glBegin(GL_QUAD_STRIP);
        // j runs to 72 inclusive: the last pair of points repeats the first at 360 degrees and
        // closes the ring.
        for (int j = 0; j <= 72; ++j) {
            const double f = 5.0 * j * toRad;
            for (int ring : {i, i + 1}) {
                const double e = 5.0 * ring * toRad;
                // Distance from the image centre: ring 0 gives 0.5, ring 9 (45 degrees) gives 0.25
                // and ring 18 gives 0, where the strip closes to a point.
                const double r = (1.0 - 5.0 * ring / 90.0) * 0.5;
                glTexCoord2d(0.5 + r * std::cos(f), 0.5 - r * std::sin(f));
                glVertex3d(std::cos(e) * std::cos(f), std::cos(e) * std::sin(f), std::sin(e));
            }
        }
        glEnd();
    }
    glEndList();
}

// Calls the recorded dome at the wanted size, recording it at the first use. For the lower half it
// is turned half round the x axis, so z becomes -z and y becomes -y.
void FilterBG_cls::GLDrawDome(int lower, float scale)
{
    if (miDomeList == 0)
        CompileDome();
    glPushMatrix();
    glScalef(scale, scale, scale);
    if (lower == 1)
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glCallList(static_cast<GLuint>(miDomeList));
    glPopMatrix();
}

// Draws up to two domes. Each depends on its own image alone, so one missing or unreadable file
// does not keep the other half from showing.
void FilterBG_cls::GLDrawTextureFishEye()
{
    FilterBGData_cls* data = GetPCData();
    CheckTextureA();
    CheckTextureB();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Seen from inside: both faces count.
    glDisable(GL_CULL_FACE);
    const float scale = data->mCBGScale.mValue, brightness = data->mCBGBrightness.mValue;
    // The GL texture is tested as well as the flag, because a dome drawn without one would appear
    // untextured.
    if (mbTextureAValid && mpCTextureA->mTexture) {
        BindForDrawing(mpCTextureA, GL_CLAMP_TO_EDGE);
        DrawPasses(brightness, [&] { GLDrawDome(0, scale); });
    }
    if (mbTextureBValid && mpCTextureB->mTexture) {
        BindForDrawing(mpCTextureB, GL_CLAMP_TO_EDGE);
        DrawPasses(brightness, [&] { GLDrawDome(1, scale); });
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// Draws the shared unit sphere from inside, with image A (mode 0) or the gradient of the colour
// curve (mode 1). Other modes return before any GL state is touched.
void FilterBG_cls::GLDrawTextureSpherical(int mode)
{
    FilterBGData_cls* data = GetPCData();
    GLTexture_cls* texture = nullptr;
    GLint wrap = GL_REPEAT;
    bool ready = false;
    if (mode == 0) {
        CheckTextureA();
        texture = mpCTextureA;
        ready = mbTextureAValid;
    } else if (mode == 1) {
        CheckTextureClrCurve();
        texture = mpCTextureClrMap;
        wrap = GL_CLAMP_TO_EDGE;
        // CheckTextureClrCurve returns no result, so here the test of mTexture further down
        // decides whether there is something to draw.
        ready = true;
    } else {
        return;
    }
    Sphere_cls* sphere = GLDrawSphere_cls::mspCSphereLink;
    if (!sphere)
        return;
    sphere->InitializeIfNot();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const float scale = data->mCBGScale.mValue;
    glScalef(scale, scale, scale);
    // The inside of the sphere is what the camera sees.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    if (ready && texture && texture->mTexture) {
        BindForDrawing(texture, wrap);
        DrawPasses(data->mCBGBrightness.mValue, [&] { sphere->Draw(3, 3); });
    }
    glPopAttrib();
    glPopMatrix();
    // Has to follow glPopAttrib, which brings back the state saved while texturing and blending
    // were already on.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// Notices changes that are compared here directly: the curve's use flag, the mapping mode and the
// constant colour. The new values are stored before returning, so a change is reported once.
// Without a curve the memory stays untouched.
bool FilterBG_cls::IsClrStatusChanged()
{
    FilterBGData_cls* data = GetPCData();
    ColorCurve_cls* curve = data->GetBGColorCurve();
    if (!curve)
        return false;
    const bool use = curve->IsUse();
    const unsigned map = data->mCBGColorMap.mValue;
    const float* c = curve->mCConstantColor.mValues;
    const bool changed = use != mbLastClrUse || map != muLastColorMap || c[0] != mfLastClr[0] ||
                         c[1] != mfLastClr[1] || c[2] != mfLastClr[2];
    mbLastClrUse = use;
    muLastColorMap = map;
    for (int i = 0; i < 3; ++i)
        mfLastClr[i] = c[i];
    return changed;
}

// Renews the gradient texture when the curve's parameters or the values in IsClrStatusChanged have
// changed. Without a curve the existing texture is kept.
void FilterBG_cls::CheckTextureClrCurve()
{
    FilterBGData_cls* data = GetPCData();
    ColorCurve_cls* curve = data->GetBGColorCurve();
    if (!curve)
        return;
    // Both checks run so that each keeps its memory current.
    const bool keys = data->mCClrStatus.IsParamGroupChanged(curve->GetPCParamGroup());
    const bool status = IsClrStatusChanged();
    // The texture is tested too, so the first draw builds it even if neither check reports a
    // change.
    if (!keys && !status && mpCTextureClrMap->mTexture)
        return;
    // The array of 256 RGBA colours belongs to this method and is freed after the upload. A null
    // result leaves the old texture in place.
    uint8_t* map = curve->GetPNewClrMap(256, static_cast<int>(data->mCBGColorMap.mValue));
    if (!map)
        return;
    mpCTextureClrMap->CopyFromDataRGBA(map, 1, 256);
    delete[] map;
}
