// Text filter: the text source format and list file, the text textures, their drawing in the
// views and the POV-Ray text objects. Called by the Object controller and the grid's labels.
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/AsciiReader.h"
#include "BASE/MsgBox.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovRayCtrl.h"
#include "VIEW/GLTexture.h"
#include "WIDGET/FontProvider.h"
#include <GL/gl.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

namespace {

// Up to three numbers separated by runs of blanks and commas, read in the C locale; what cannot
// be read keeps its value.
void ReadNumbers(const wxString& field, float* out)
{
    // std::from_chars reads a point as the decimal sign whatever the user's locale is, which
    // wxString's own conversions do not promise.
    const std::string s = field.ToStdString(wxConvUTF8);
    const char* p = s.c_str();
    const char* end = p + s.size();
    for (int k = 0; k < 3; ++k) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        // std::from_chars accepts a minus but no plus, so "+1.5" would otherwise end the reading.
        if (p < end && *p == '+')
            ++p;
        double v = 0;
        auto r = std::from_chars(p, end, v);
        // The numbers read so far stay: "1, x" sets out[0] to 1 and leaves the other two at their
        // defaults.
        if (r.ec != std::errc())
            return;
        out[k] = static_cast<float>(v);
        p = r.ptr;
        const char* sep = p;
        // A run of separators counts as one, so "1,,3" fills the first and second number, not the
        // first and third.
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t'))
            ++p;
        // Text glued to a number ends the reading but keeps that number: "1.5abc" gives 1.5.
        if (p == sep)
            return;
    }
}

// The views and the POV-Ray font lookup both come through here, so an empty or unreadable
// description falls back to the same font in both.
wxFont MakeFont(const wxString& desc)
{
    wxFont font;
    if (!desc.empty() && font.SetNativeFontInfoUserDesc(desc) && font.IsOk())
        return font;
    return wxFont(24, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
}

// An empty text counts as one line, so the heights and scales derived from this are never 0.
int CountLines(const wxString& text)
{
    return static_cast<int>(text.Freq('\n')) + 1;
}

// Fills -1 to 1 in x and y. Texture row 0 lies at the top edge because the pictures are stored
// from the top down.
void Quad(float z)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(-1, 1, z);
    glTexCoord2f(0, 1), glVertex3f(-1, -1, z);
    glTexCoord2f(1, 1), glVertex3f(1, -1, z);
    glTexCoord2f(1, 0), glVertex3f(1, 1, z);
    glEnd();
}

// Sends no texture coordinates. The rim is drawn with the one-pixel white texture bound, where any
// coordinate gives white.
void Band(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, 0), glVertex3f(x1, y0, 0), glVertex3f(x1, y1, 0), glVertex3f(x0, y1, 0);
    glEnd();
}

// The curve's alpha is replaced by 1, so text, rim and plain background come out opaque in the
// scene.
wxString PovColour(const float* c)
{
    const float rgba[4] = {c[0], c[1], c[2], 1.0f};
    return PovSerialize_cls::PovOut4fRGBTfromRGBA(rgba, 3, true, false);
}

// The picture of one piece that the views magnify: white text on black, the font at its own size.
void DrawPiece(wxDC& dc, const TextItem& item, const wxFont& font)
{
    // The bitmap has to be filled before the text is drawn, as a new one has no defined contents.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(font);
    dc.DrawLabel(item.text, wxRect(0, 0, item.texWidth, item.texHeight), wxALIGN_LEFT | wxALIGN_TOP);
}

// The views draw text, its background and its rim unlit, in their colours as they are: the scene
// gives them the same look whatever the lights do.
const char* const kUnlitFinish = "finish{ ambient 0 emission 1 diffuse 0 specular 0 }\n";


}  // namespace

FilterText_cls::FilterText_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    mpCBGTexture = std::make_unique<GLTexture_cls>();
    mpCBGTexture->mWrap = GL_CLAMP_TO_EDGE;
    Construct(4, new FilterTextData_cls, new FilterTextGUI_cls(this), pane);
}

FilterText_cls::~FilterText_cls() = default;

// Appends pieces to mvCItems; the caller empties it first. A piece ends at the line that has an
// offset field, and lines without one are gathered in pending. "Hello", then "World |1,2,0
// |2,2,2", gives one piece of two lines, offset (1, 2, 0) and scale (2, 2, 2).
void FilterText_cls::ReadString(const wxString& source)
{
    wxString pending;
    // The '\0' turns off wxSplit's escape character, so a backslash in the text stays as it is.
    wxArrayString lines = wxSplit(source, '\n', '\0');
    // A final line feed ends the last line; it does not start an empty one.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (wxString line : lines) {
        if (line.EndsWith("\r"))
            line.RemoveLast();
        const int comment = line.Find("//");
        // A line holding nothing but a comment vanishes. A plainly empty line does not: it adds an
        // empty line to a text already gathered, and is dropped if none is.
        if (comment != wxNOT_FOUND) {
            line = line.Left(comment);
            if (line.empty())
                continue;
        }
        wxString text = line, offsetField, scaleField;
        // The first bar ends the text and the second one ends the offset. What follows is the
        // scale.
        const int bar = line.Find('|');
        if (bar != wxNOT_FOUND) {
            offsetField = line.Mid(bar + 1);
            const int second = offsetField.Find('|');
            if (second != wxNOT_FOUND) {
                scaleField = offsetField.Mid(second + 1);
                offsetField = second > 0 ? offsetField.Left(second - 1) : wxString();
            }
            // The format writes a blank before the bar; whatever stands there is dropped.
            if (bar > 0) {
                text = line.Left(bar - 1);
                text.Trim(true);
            }
        }
        if (!pending.empty()) {
            text = pending + "\n" + text;
            pending.clear();
        }
        // Without an offset the line may go on below, so its text waits in pending. Fields that
        // cannot be read leave the item's own defaults.
        if (!offsetField.empty()) {
            TextItem item(text);
            ReadNumbers(offsetField, item.offset);
            if (!scaleField.empty())
                ReadNumbers(scaleField, item.scale);
            mvCItems.push_back(item);
        } else {
            pending = text;
        }
    }
    // Lines still waiting at the end become one last piece with default offset and scale. A simple
    // text without bars is therefore a single piece, whatever its number of lines.
    if (!pending.empty())
        mvCItems.emplace_back(pending);
}

void FilterText_cls::ReadList()
{
    const wxString path = GetPCData()->mCTextImportLath.mStr;
    // The item list was emptied by MakeTextTexture, so returning here means that no text is shown.
    if (path.empty() || path == "NONE")
        return;
    // Read with the checks of every file a project names (no pipe, folder or device); every
    // line ends in "\n".
    wxString text;
    // An unreadable file also leaves no items. MakeTextTexture still records the build, so the
    // file is not tried again at each draw but when the path, the font or the mode changes.
    if (!AsciiReader_cls().GetStrFullFromFile(path, text))
        return;
    ReadString(text);
}

// Reads the source, measures each piece and, if asked, paints its texture. With textures false no
// texture is created, so the POV-Ray export can get the sizes without touching OpenGL.
void FilterText_cls::MakeTextTexture(bool textures)
{
    FilterTextData_cls* d = GetPCData();
    const bool listMode = d->mCTextImportList.mValue;
    const wxFont font = MakeFont(d->mCTextFontDesc.mStr);
    if (textures)
        mvpCTextures.clear();  // deletes their GL names
    mvCItems.clear();
    if (listMode)
        ReadList();
    else if (!d->mCTextText.mStr.empty())
        ReadString(d->mCTextText.mStr);

    bool failed = false;
    if (!mvCItems.empty()) {
        // A memory DC needs a bitmap selected before it can measure. Nothing is drawn on this one,
        // so its size does not matter.
        wxBitmap scratch(8, 8);
        wxMemoryDC measure(scratch);
        measure.SetFont(font);
        for (size_t i = 0; i < mvCItems.size(); ++i) {
            TextItem& item = mvCItems[i];
            wxCoord w1 = 0, h1 = 0, descent = 0;
            measure.GetTextExtent(item.text.empty() ? wxString(" ") : item.text, &w1, &h1);
            // The descent is the font's, measured on one line (a text of several lines reports
            // the depth of all lines below the first baseline).
            wxCoord w2 = 0, h2 = 0;
            measure.GetTextExtent("Ag", &w2, &h2, &descent);
            wxCoord W = 0, H = 0, lineHeight = 0;
            measure.GetMultiLineTextExtent(item.text, &W, &H, &lineHeight);
            // lineHeight is a divisor below, so a font that reports none falls back to the
            // measured height and at last to 1.
            if (lineHeight <= 0)
                lineHeight = h1 > 0 ? h1 : 1;
            // The picture must have room for all lines, including empty ones, because SetMatrix
            // gives each line the same share of the height.
            if (H < lineHeight * CountLines(item.text))
                H = lineHeight * CountLines(item.text);
            // At least one pixel each way: an empty text still gets a valid texture and a usable
            // width to height ratio.
            item.texWidth = W > 0 ? W : 1;
            item.texHeight = H > 0 ? H : 1;
            // A descent of 6 pixels in a line of 30 gives 0.2. The export uses it to place the
            // baseline above the foot of the line.
            item.descentRatio = static_cast<float>(descent) / static_cast<float>(lineHeight);
            if (!textures)
                continue;
            auto tex = std::make_unique<GLTexture_cls>();
            tex->mWrap = GL_CLAMP_TO_EDGE;
            DrawPiece(*tex->BeginDC(item.texWidth, item.texHeight), item, font);
            tex->EndDC(true);
            // Living textures have different GL names, so two neighbours with the same name show
            // that OpenGL did not create them.
            if (!mvpCTextures.empty() && mvpCTextures.back()->mTexture == tex->mTexture)
                failed = true;
            mvpCTextures.push_back(std::move(tex));
        }
    }
    if (textures)
        ++mnTextureBuilds;
    // An unrecorded build is never current, so the next CheckAndPrepare tries again.
    if (failed) {
        mbBuildRecorded = false;
        return;
    }
    // Only the source in use is noted, and IsBuildCurrent compares the same one. Editing the text
    // while the list file is in use therefore causes no rebuild.
    builtListMode = listMode;
    if (listMode)
        builtListPath = d->mCTextImportLath.mStr;
    else
        builtText = d->mCTextText.mStr;
    builtFont = d->mCTextFontDesc.mStr;
    mbBuildRecorded = true;
    // A build without textures may leave older textures beside new items. The false value here
    // makes the next request for textures rebuild both.
    mbTexturesMade = textures;
}

bool FilterText_cls::IsBuildCurrent(bool textures) const
{
    const FilterTextData_cls* d = static_cast<const FilterTextData_cls*>(mpCData);
    // A build with textures also serves a caller that needs just the sizes, but not the other way
    // round.
    if (!mbBuildRecorded || (textures && !mbTexturesMade))
        return false;
    if (d->mCTextFontDesc.mStr != builtFont || d->mCTextImportList.mValue != builtListMode)
        return false;
    // A list file is compared by its path, not by its contents.
    return builtListMode ? d->mCTextImportLath.mStr == builtListPath : d->mCTextText.mStr == builtText;
}

void FilterText_cls::CheckAndPrepare(bool textures)
{
    if (!IsBuildCurrent(textures))
        MakeTextTexture(textures);
}

void FilterText_cls::FaceCamera(PositionAndDirection_cls& object, const PositionAndDirection_cls& camera)
{
    // The object's local x (its view vector) becomes the camera's right, its local z (its up
    // vector) the direction back to the viewer; its local y is then the camera's up.
    const double* v = camera.mCDirection.mView;
    const double* u = camera.mCDirection.mUp;
    // The cross product of view and up. For view (0, 0, -1) and up (0, 1, 0) it gives right = (1,
    // 0, 0), and the object's up becomes (0, 0, 1), towards the viewer.
    const double right[3] = {v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
    for (int k = 0; k < 3; ++k) {
        object.mCDirection.mView[k] = right[k];
        object.mCDirection.mUp[k] = -v[k];
    }
}

// Multiplies the pose and size of piece i onto the current matrix, so callers push and pop around
// it. Returns the width to height ratio, which the rim needs. GLDrawRealText must have stored
// cameraPose before a camera-facing text is placed with it.
float FilterText_cls::SetMatrix(int i)
{
    FilterTextData_cls* d = GetPCData();
    const TextItem& item = mvCItems[static_cast<size_t>(i)];
    // currentPose is shared by all pieces. The offset is added for GLSetMatrix and taken off
    // again, or each piece would start from the one before.
    double* pos = d->currentPose.mCPosition.mPos;
    for (int k = 0; k < 3; ++k)
        pos[k] += item.offset[k];
    // This has to come before GLSetMatrix, which takes the direction as well as the position from
    // currentPose.
    if (d->mCTextFaceCamera.mValue)
        FaceCamera(d->currentPose, cameraPose);
    d->GLSetMatrix();
    for (int k = 0; k < 3; ++k)
        pos[k] -= item.offset[k];
    // The quad is 2 units high, so half the line count makes each line one unit high. Two lines in
    // 200 x 80 pixels give e = 1 and a = 2.5: a quad 5 wide and 2 high.
    const float e = CountLines(item.text) * 0.5f;
    const float a = item.texHeight > 0 ? static_cast<float>(item.texWidth) / item.texHeight : 1.0f;
    glScalef(item.scale[0] * e * a, item.scale[1] * e, item.scale[2] * e);
    return a;
}

void FilterText_cls::SetBGTexture(int frame)
{
    FilterTextData_cls* d = GetPCData();
    // A format of "NONE" and a format that yields no file for this frame both end at the white
    // texture.
    if (d->mCTexture.mCTexFormat0.mStr != "NONE") {
        const wxString file = d->mCTexture.GetStrTexFile(0, frame);
        if (!file.empty() && file != "NONE") {
            wxImage scratch;
            mpCBGTexture->LoadImage(file, false, scratch);
            glEnable(GL_TEXTURE_2D);
            mpCBGTexture->BindTexture();
            return;
        }
    }
    // No image: the plain background colour (the alpha-clip program always samples a texture).
    BindWhite();
}

void FilterText_cls::BindWhite()
{
    // Made at the first use, when an OpenGL context is current, and kept afterwards. White times
    // the current colour is that colour unchanged.
    if (!mpCWhite) {
        const unsigned char white[4] = {255, 255, 255, 255};
        mpCWhite = std::make_unique<GLTexture_cls>();
        // GL_CLAMP would blend the edges with the transparent border colour.
        mpCWhite->mWrap = GL_CLAMP_TO_EDGE;
        mpCWhite->mMinFilter = mpCWhite->mMagFilter = GL_NEAREST;
        mpCWhite->CopyFromDataRGBA(white, 1, 1);
    }
    glEnable(GL_TEXTURE_2D);
    mpCWhite->BindTexture();
}

// Draws the outline of each piece's background area, using the same scale and shift as
// GLDrawRealText so that the frame lies on the edge of the background.
void FilterText_cls::GLDraw()
{
    FilterTextData_cls* d = GetPCData();
    if (!d->IsVisible())
        return;
    CheckAndPrepare();
    for (size_t i = 0; i < mvpCTextures.size() && i < mvCItems.size(); ++i) {
        glPushMatrix();
        SetMatrix(static_cast<int>(i));
        // The scale is given before the shift, so OpenGL applies the shift first and
        // mCPaintOffsetY is itself scaled by mCPaintScaleY.
        glScalef(d->mCPaintScaleX.mValue, d->mCPaintScaleY.mValue, 1);
        glTranslatef(0, d->mCPaintOffsetY.mValue, 0);
        glBegin(GL_LINE_LOOP);
        glVertex3f(-1, -1, 0), glVertex3f(-1, 1, 0), glVertex3f(1, 1, 0), glVertex3f(1, -1, 0);
        glEnd();
        glPopMatrix();
    }
}

void FilterText_cls::GLDrawRealText(bool isCopy, PositionAndDirection_cls camera)
{
    // The text belongs to the original alone and is not repeated in the copies.
    if (isCopy)
        return;
    // SetMatrix reads this member to turn the text, so it is set before the first piece is placed.
    cameraPose = camera;
    FilterTextData_cls* d = GetPCData();
    if (!d->IsValid())
        return;
    CheckAndPrepare();
    if (mvpCTextures.empty())
        return;

    // Lighting, fog, blending and the depth mask are changed below; the matching glPopAttrib at
    // the end restores them for whatever is drawn next.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (!d->mCTexture.IsFogRecieve())
        glDisable(GL_FOG);
    ShaderCtrl_cls* shader = GLAttribute_cls::mspCShaderCtrl;
    if (shader)
        shader->BeginAlphaClipShaderBasic();

    float colours[3][4];
    for (int k = 0; k < 3; ++k)
        d->mvpCColorCurve[static_cast<size_t>(k)]->GetColor4fNormal(colours[k], 0);
    const float L = ExposureLevel();
    const float sx = d->mCPaintScaleX.mValue, sy = d->mCPaintScaleY.mValue, oy = d->mCPaintOffsetY.mValue;
    // The layers of a piece lie almost in one plane and are drawn again in each exposure pass. If
    // they wrote depth, they could hide each other and the later passes.
    glDepthMask(GL_FALSE);
    // L may have a fraction: 2.5 gives three passes with alpha 1, 1 and 0.5. The first blends over
    // the picture as usual, the others add light to it.
    for (int j = 0; j < L; ++j) {
        glBlendFunc(GL_SRC_ALPHA, j == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        const float alpha = std::min(1.0f, L - j);
        for (auto& c : colours)
            c[3] = alpha;
        for (size_t i = 0; i < mvpCTextures.size() && i < mvCItems.size(); ++i) {
            glPushMatrix();
            const float a = SetMatrix(static_cast<int>(i));
            double m[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, m);
            // The distance of the piece's origin from the eye plane. Type 2 scales by it, which
            // cancels the shrinking by perspective; type 1 scales by its root. At depth 4 the
            // factors are 4 and 2.
            const double depth = std::fabs(m[14]);
            if (d->mCTextAdjustType.mValue == 2)
                glScaled(depth, depth, depth);
            else if (d->mCTextAdjustType.mValue == 1)
                glScaled(std::sqrt(depth), std::sqrt(depth), std::sqrt(depth));
            // Background, rim and text are drawn in this order, as without depth writes the later
            // one lies on top. The background is also set back a little in z.
            if (d->mCPaintBG.mValue) {
                glColor4fv(colours[1]);
                SetBGTexture(0);
                glPushMatrix();
                glScalef(sx, sy, 1);
                glTranslatef(0, oy, 0);
                Quad(-0.001f);
                glPopMatrix();
            }
            // Besides hiding a rim of no height, the test on sy guards the division below.
            if (d->mCPaintRim.mValue && sy != 0) {
                glColor4fv(colours[2]);
                BindWhite();
                // The horizontal bands are 0.05 thick in a quad stretched r times as wide as high.
                // Dividing by r makes the upright bands look equally thick: with r = 2.5, w is
                // 0.02.
                const float r = a * sx / sy;
                const float w = r != 0 ? 0.05f / r : 0.05f;
                glPushMatrix();
                glScalef(sx, sy, 1);
                glTranslatef(0, oy, 0);
                Band(-1, -1, 1, -0.95f);
                Band(-1, 0.95f, 1, 1);
                Band(-1, -1, -1 + w, 1);
                Band(1 - w, -1, 1, 1);
                glPopMatrix();
            }
            glColor4fv(colours[0]);
            glEnable(GL_TEXTURE_2D);
            mvpCTextures[i]->BindTexture();
            Quad(0);
            glPopMatrix();
        }
    }
    glPopMatrix();
    // The shader is ended outside the attribute stack, before glPopAttrib, because a bound program
    // is not something older attribute groups restore.
    if (shader) {
        shader->EndShader(0);
        shader->ClearStatus();
    }
    glPopAttrib();
}

// Writes the texture of one part from the colour curve k: 1 for the background, 2 for the rim. An
// image is used for the background alone.
void FilterText_cls::GetStrPovColorTexture(wxString& out, int k)
{
    FilterTextData_cls* d = GetPCData();
    float c[4];
    d->mvpCColorCurve[static_cast<size_t>(k)]->GetColor4fNormal(c, 0);
    out += GetTab(2) + "texture{\n";
    if (k == 1 && d->mCTexture.mCTexFormat0.mStr != "NONE") {
        const wxString name = FilterData_cls::ChangeCustomNameText(d->GetName(), 0);
        // This name must have been declared by MakeTextureMacro earlier in the scene. Both build
        // it from the same identifier, so they must change together.
        out += GetTab(3) + PovRayCtrl_cls::GetPovIdentifier(this, name) + "_TEXTURE" + GetTab(2) + "}\n";
        return;
    }
    out += GetTab(3) + "pigment{ " + PovColour(c) + "}\n";
    out += GetTab(3) + kUnlitFinish;
    out += GetTab(2) + "}\n";
}

// Called once before the pieces are written, since POV-Ray needs a declaration ahead of its use.
// All pieces then share the texture.
void FilterText_cls::MakeTextureMacro(wxString& out, const float* rgb)
{
    FilterTextData_cls* d = GetPCData();
    const wxString name = FilterData_cls::ChangeCustomNameText(d->GetName(), 0);
    // An image map fills the unit square from 0 to 1. Moving it by -0.5 centres it on the
    // background box, which reaches from -0.5 to 0.5.
    GetStrPovRealObjectTexDeclare(out, PovRayCtrl_cls::GetPovIdentifier(this, name), rgb, 0,
                                  d->mCTexture.GetStrPovFinishOptions(false), "translate<-0.5, -0.5, -0.5>");
}

void FilterText_cls::GetStrPovRealObjectTexDeclare(wxString& out, const wxString& name, const float* rgb, int mapType,
                                                   const wxString& finish, const wxString& transform)
{
    // The pigment is declared first because the texture below refers to it by name.
    out += "#declare " + name + "_PIGMENT=pigment{";
    GetStrPovPigmentImageMap(out, GetPCData()->mCTexture.mCTexFormat0.mStr, true, false, mapType, 1.0f, 1.0f);
    out += "}\n";
    out += "#declare " + name + "_TEXTURE=\n";
    out += "texture {\n" + GetTab(1) + "pigment {" + name + "_PIGMENT}\n";
    // The background colour goes into emission with diffuse at 0, so the image glows by itself and
    // ignores the scene's lights.
    out += GetTab(1) + "finish { emission" + PovOut3fS(rgb, 8) + " diffuse 0 specular 0 " + finish + "}\n";
    out += GetTab(1) + transform + "\n}\n";
}

wxString FilterText_cls::GetPovFontFile()
{
    // The list is shared by all text filters and read when it is still empty.
    if (FontProvider_cls::msVCFontFile.empty())
        FontProvider_cls::ReadFontList("Resource/FontList.txt");
    const wxString desc = GetPCData()->mCTextFontDesc.mStr;
    const wxFont font = MakeFont(desc);
    const wxString file = FontProvider_cls::GetFontFileFromList(font.GetFaceName(), font.GetWeight() == wxFONTWEIGHT_BOLD,
                                                                font.GetStyle() == wxFONTSTYLE_ITALIC);
    if (!file.empty() && wxFileName::FileExists(file))
        return file;
    // POV-Ray stops at a font file it cannot open: the text then takes POV-Ray's own font, and
    // the user learns why it looks different.
    if (mstrReportedFont != desc) {
        // Remembering the description gives one message for each change of font rather than one
        // for each exported frame.
        mstrReportedFont = desc;
        MsgBox(nullptr,
               wxString::Format(_("Resource/FontList.txt gives no existing TrueType file for the font \"%s\" "
                                  "(%s); the POV-Ray text of %s uses POV-Ray's internal font."),
                                desc, file.empty() ? wxString(_("no entry")) : file, GetPCData()->GetName()),
               _("Warning"));
    }
    return wxString();
}

void FilterText_cls::GetStrPovRealText(wxString& out, double t, bool isCopy, PositionAndDirection_cls camera)
{
    if (isCopy)
        return;
    FilterTextData_cls* d = GetPCData();
    // Like the views, an invalid text is left out.
    if (!d->IsValid())
        return;
    double S[3] = {1, 1, 1};
    // Without a scale group, or with fewer than three values in it, the missing factors stay 1.
    if (d->scaleGroup) {
        const std::vector<double> s = d->scaleGroup->CalcInterpolatedValue(t, 0, false);
        for (size_t k = 0; k < 3 && k < s.size(); ++k)
            S[k] = s[k];
    }
    // A zero factor would flatten the text, and POV-Ray cannot invert such a transformation, so
    // nothing is written.
    if (S[0] == 0 || S[1] == 0 || S[2] == 0)
        return;
    // The export may come before any draw: the pieces and their sizes are made here when needed.
    CheckAndPrepare(false);
    // Brings currentPose to time t. The placing of the pieces below reads it, so this comes before
    // the loop.
    d->UpdateCurrentObj(t, 0, SceneObjVisited_cls());

    const wxString fontFile = GetPovFontFile();
    const wxString font = fontFile.empty() ? wxString("internal 1 ") : "ttf " + PovQuote(PovFilePath(fontFile)) + " ";
    // The image texture is declared ahead of the first union that names it, and left out when no
    // background uses it.
    if (d->mCPaintBG.mValue && d->mCTexture.mCTexFormat0.mStr != "NONE") {
        float bg[4];
        d->mvpCColorCurve[1]->GetColor4fNormal(bg, 0);
        MakeTextureMacro(out, bg);
    }
    float text[4];
    d->mvpCColorCurve[0]->GetColor4fNormal(text, 0);
    const float sx = d->mCPaintScaleX.mValue, sy = d->mCPaintScaleY.mValue, oy = d->mCPaintOffsetY.mValue;
    for (const TextItem& item : mvCItems) {
        const int n = CountLines(item.text);
        const float dr = item.descentRatio;
        const float a = item.texHeight > 0 ? static_cast<float>(item.texWidth) / item.texHeight : 1.0f;
        const wxArrayString lines = wxSplit(item.text, '\n', '\0');
        // The lines in one group, which goes with the background box and the rim. A group of one
        // is a plain object: POV-Ray warns of a union with a single member.
        // A box or rim scaled to nothing is not drawn by the view; POV-Ray would warn of the zero
        // scale and draw it at full size.
        const bool flat = a * sx == 0 || sy == 0;
        const bool background = d->mCPaintBG.mValue && !flat;
        const bool rim = d->mCPaintRim.mValue && !flat;
        const size_t parts = 1 + (background ? 1 : 0) + (rim ? 1 : 0);
        // The outer group holds the lines, the background and the rim; the inner one holds the
        // lines alone, so that their shared texture and centring do not touch the other two.
        out += UnionOpen(parts) + wxString("\n") + GetTab(1) + UnionOpen(lines.size()) + "\n";
        for (size_t m = 0; m < lines.size(); ++m) {
            wxString line = lines[m];
            line.Trim(true);
            // Each line one unit high, its baseline the font's descent above the line's foot.
            out += GetTab(1) + "text { " + font + PovQuote(line) + " 0.01, 0 scale " + PovOutf(1 - dr, 4) +
                   " translate <0," + PovOutf(dr - static_cast<float>(m), 4) + ",0>}\n";
        }
        out += GetTab(2) + "texture{\n" + GetTab(3) + "pigment{ " + PovColour(text) + "}\n" + GetTab(3) +
               kUnlitFinish + GetTab(2) + "}\n";
        // Line m covers the heights -m to 1 - m, so n lines reach from 1 - n to 1. Adding 0.5 * n
        // - 1 centres them on 0: for n = 2 the lines already cover -1 to 1 and the shift is 0.
        const float centre[3] = {-0.5f * a * n, 0.5f * n - 1, 0};
        out += GetTab(2) + "translate " + PovOut3f(centre, 4) + "\n" + GetTab(1) + "}\n";
        const float shift[3] = {0, oy, 0};
        // The box has sides of 1, so this gives the size the view's quad has before the piece's
        // own scale: a * sx * n wide and n * sy high.
        const float boxScale[3] = {a * sx * n, n * sy, 1};
        if (background) {
            out += GetTab(1) + "box { <-0.5,-0.5,-0.002>, <0.5,0.5,-0.001>\n";
            // The texture stands before the shift and the scale, which therefore move and stretch
            // the image together with the box.
            GetStrPovColorTexture(out, 1);
            out += GetTab(2) + "translate " + PovOut3f(shift, 4) + "\n";
            out += GetTab(2) + "scale " + PovOut3f(boxScale, 4) + "\n";
            out += GetTab(1) + "}\n";
        }
        if (rim) {
            // Half the view's 0.05, as this box has sides of 1 instead of 2. With a = 2.5 and
            // equal paint scales f is 0.01, which the later stretching turns into the same
            // thickness as the 0.025 above and below.
            const float f = 0.025f / (a * sx / sy);
            // The box cut out reaches beyond the outer one at the front and the back (-0.002 to
            // 0.001 against -0.001 to 0), because surfaces that coincide in a difference leave
            // specks.
            const float lo[3] = {f - 0.5f, -0.475f, -0.002f}, hi[3] = {0.5f - f, 0.475f, 0.001f};
            out += GetTab(1) + "difference {\n";
            out += GetTab(2) + "box { <-0.5,-0.5,-0.001>, <0.5,0.5,0> }\n";
            out += GetTab(2) + "box { " + PovOut3f(lo, 8) + "," + PovOut3f(hi, 8) + "}\n";
            out += GetTab(2) + "translate " + PovOut3f(shift, 4) + "\n";
            out += GetTab(2) + "scale " + PovOut3f(boxScale, 4) + "\n";
            GetStrPovColorTexture(out, 2);
            out += GetTab(1) + "}\n";
        }
        // The piece's own scale and the animated group scale are multiplied. This is written
        // before the pose, since POV-Ray applies transformations in the order in which they stand.
        const float scale[3] = {static_cast<float>(item.scale[0] * S[0]), static_cast<float>(item.scale[1] * S[1]),
                                static_cast<float>(item.scale[2] * S[2])};
        out += GetTab(1) + "scale " + PovOut3f(scale, 4) + "\n";
        double* pos = d->currentPose.mCPosition.mPos;
        // As in SetMatrix, the offset is added to the shared pose just for this piece and taken
        // off after the matrix is written.
        for (int k = 0; k < 3; ++k)
            pos[k] += item.offset[k];
        if (d->mCTextFaceCamera.mValue)
            FaceCamera(d->currentPose, camera);
        d->GetStrPovModelViewMatrix(out);
        for (int k = 0; k < 3; ++k)
            pos[k] -= item.offset[k];
        // Written inside the outer group, so it holds for the lines, the background and the rim
        // together.
        if (!d->mCTextCastShadow.mValue)
            out += GetTab(1) + "no_shadow\n";
        out += "}\n";
    }
}
