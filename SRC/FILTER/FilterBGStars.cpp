// The BG filter's star field: random stars from a private sequence, or stars read from a star
// list file, recorded once per change of their settings into a display list of squares that
// face the centre, and replayed additively as often as the brightness asks.
#include "BASE/AsciiReader.h"
#include "BASE/MsgBox.h"
#include "BASE/MyVector.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

// Turns random numbers or the lines of a star list into Star records, stores them in a display
// list and replays that list. GLDrawStarField is the entry: it compares the settings with those of
// the last build and, if they differ, goes through CompileStars or LoadAndCompileStarField to
// RecordStars. RecordStars picks point sprites if the shader program can be built and squares
// otherwise, and mbStarPoints carries that choice to the drawing. Brightness is not part of the
// list, so changing it needs no rebuild. This generator starts from a fixed state, so the same
// settings give the same sky.
FilterBG_cls::StarRandom::StarRandom() : mR(34)
{
    // The additive feedback generator of the C library's rand() seeded with 1.
    mR[0] = 1;
    // Each start value is 16807 times the one before, modulo 2^31 - 1: 1, 16807, 282475249 and so
    // on. The product needs 64 bits, and a negative remainder is lifted into the positive range.
    for (int i = 1; i < 31; ++i) {
        const long long v = (16807LL * static_cast<int32_t>(mR[i - 1])) % 2147483647LL;
        mR[i] = static_cast<uint32_t>(v < 0 ? v + 2147483647LL : v);
    }
    // The three places after the start values repeat the first three, which fills the ring.
    for (int i = 31; i < 34; ++i)
        mR[i] = mR[i - 31];
    mI = 34;
    // The first 310 results are thrown away to mix the start values.
    for (int i = 34; i < 344; ++i)
        Next();
}

// Gives the next number, from 0 to 2^31 - 1. The unsigned sum may wrap, which is part of the
// method, and dropping its lowest bit keeps the result non-negative as an int.
int FilterBG_cls::StarRandom::Next()
{
    // r[i] = r[i-31] + r[i-3], kept in a ring of the last 34 values.
    const uint32_t v = mR[(mI - 31) % 34] + mR[(mI - 3) % 34];
    mR[mI % 34] = v;
    ++mI;
    return static_cast<int>(v >> 1);
}

// Turns a brightness into opacity and size, for random and listed stars alike. From 0.25 upwards a
// star is opaque; below that it fades, down to 1 / 3.5 = 0.29 at brightness 0.
void FilterBG_cls::StarAppearance(float brightness, float starScale, float& alpha, float& size)
{
    alpha = brightness < 0.25f ? 1.0f / ((0.25f - brightness) * 10.0f + 1.0f) : 1.0f;
    // With starScale 1, brightness 1 gives a size of 3.16. Brightness 0 gives 1.87, because
    // dividing by the root of the opacity spreads a faint star over a larger area.
    const float root = static_cast<float>(std::pow(1.0 + 99.0 * brightness * brightness, 0.25));
    size = root * starScale / std::sqrt(alpha);
}

namespace {
// Moves a direction of any length out to radius bgScale. The small addend keeps a zero vector from
// dividing by zero; it ends at the centre.
void PlaceOnSphere(const float* v, float bgScale, float* p)
{
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k)
        p[k] = v[k] * bgScale / (len + 1e-5f);
}
}  // namespace

// Makes the stars of the random sky. A count of zero or less leaves the list empty. Direction and
// colour depend on the star's index alone, so a different count keeps the shared stars in place
// and changes their brightness.
void FilterBG_cls::MakeRandomStars(int number, float bgScale, float starScale, std::vector<Star>& out)
{
    out.clear();
    if (number <= 0)
        return;
    out.reserve(static_cast<size_t>(number));
    // Chosen by index modulo 6: half of the colours are white, the others yellowish, bluish and
    // reddish.
    static const float colours[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0.9f, 0.8f}, {0.8f, 0.9f, 1}, {1, 0.7f, 0.6f}};
    StarRandom random;
    const float unit = 4.656613e-10f;
    for (int i = 0; i < number; ++i) {
        float v[3];
        // Three draws per star, in x, y, z order. An extra draw anywhere in the loop would move
        // all the stars after it.
        for (float& c : v)
            c = static_cast<float>(random.Next()) * unit - 0.5f;
        const float fraction = static_cast<float>(i) / static_cast<float>(number);
        // The high power makes bright stars rare: halfway through the list the brightness is only
        // about 0.05, and 0.25, where stars become opaque, is reached at about 72 percent.
        const float brightness = static_cast<float>(std::pow(fraction, 4.2));
        Star star;
        StarAppearance(brightness, starScale, star.rgba[3], star.size);
        PlaceOnSphere(v, bgScale, star.pos);
        for (int k = 0; k < 3; ++k)
            star.rgba[k] = colours[i % 6][k];
        out.push_back(star);
    }
}

// Makes a star from each line that starts with five finite numbers; anything after the fifth is
// ignored. A bad line is counted and skipped while the others still load. firstBad counts from 1
// and stays 0 if no line was bad.
void FilterBG_cls::ParseStarList(const std::vector<wxString>& lines, float bgScale, float starScale,
                                 std::vector<Star>& out, int& bad, int& firstBad)
{
    out.clear();
    bad = 0;
    firstBad = 0;
    const double toRad = 3.14159 / 180.0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string text(lines[n].ToAscii());
        const size_t first = text.find_first_not_of(" \t\r\f\v");
        // Blank lines and comments are passed over without counting as bad. A '#' marks a comment
        // only in the first column.
        if (first == std::string::npos || text[0] == '#')
            continue;
        std::istringstream in(text);
        // Numbers in the file use a decimal point, whatever locale the program runs under.
        in.imbue(std::locale::classic());
        double value[5];
        int read = 0;
        while (read < 5 && in >> value[read])
            ++read;
        bool ok = read == 5;
        for (int k = 0; ok && k < 5; ++k)
            ok = std::isfinite(value[k]);
        Star star;
        if (ok) {
            // Longitude and latitude in degrees, with the pole on the z axis: longitude 90 and
            // latitude 0 give very nearly (0, 1, 0).
            const float lon = static_cast<float>(value[0] * toRad), lat = static_cast<float>(value[1] * toRad);
            const float v[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
            // Third value: the magnitude, where a larger number means a fainter star. Magnitude 0
            // gives 4, 5 gives 0.4 and 10 gives 0.04; fading in StarAppearance starts at about
            // magnitude 6.
            const float brightness = static_cast<float>(4.0 * std::pow(10.0, -value[2] / 5.0));
            StarAppearance(brightness, starScale, star.rgba[3], star.size);
            // Listed stars are drawn twice as large as random ones of the same brightness.
            star.size *= 2.0f;
            PlaceOnSphere(v, bgScale, star.pos);
            // The last two values tint the star around a grey of 0.7: a fifth value of 1.5 gives
            // red 0.85, and a fourth of -0.2 gives blue 0.72. The results are not clamped here.
            star.rgba[0] = static_cast<float>(0.7 + 0.1 * value[4]);
            star.rgba[1] = 0.7f;
            star.rgba[2] = static_cast<float>(0.7 - 0.1 * value[3]);
            // A magnitude far outside the sky's range gives no usable square.
            ok = std::isfinite(star.size) && std::isfinite(brightness);
        }
        if (!ok) {
            // True for the first bad line only; n counts from 0 and the reported line number from
            // 1.
            if (bad++ == 0)
                firstBad = static_cast<int>(n) + 1;
            continue;
        }
        out.push_back(star);
    }
}

// Emits the four corners of one star, so it must run between glBegin(GL_QUADS) and glEnd. w points
// from the star to the centre, up is the z axis made perpendicular to it, and right is
// perpendicular to both.
void FilterBG_cls::DrawCenterfacedSquare(float x, float y, float z, float size)
{
    float w[3] = {-x, -y, -z};
    MyVector::Normalize(w, 1.0);
    float up[3] = {0, 0, 1};
    MyVector::Orthogonalize(w, up);
    MyVector::Normalize(up, 1.0);
    float right[3];
    MyVector::GetCrossedVector(w, up, right);
    // Corners of the square whose edge is half the size, in the plane of right and up.
    static const float corner[4][4] = {{0, 1, -0.25f, 0.25f}, {1, 1, 0.25f, 0.25f}, {1, 0, 0.25f, -0.25f}, {0, 0, -0.25f, -0.25f}};
    glNormal3f(0, 0, 0);
    for (const auto& c : corner) {
        glTexCoord2f(c[0], c[1]);
        glVertex3f(x + size * (c[2] * right[0] + c[3] * up[0]), y + size * (c[2] * right[1] + c[3] * up[1]),
                   z + size * (c[2] * right[2] + c[3] * up[2]));
    }
}

namespace {
// Stars as point sprites: one vertex a star instead of four, its square's edge (half the size,
// in texture coordinate 0) turned into pixels by the projection at the star's distance, so that
// the sprite covers what the centre-faced square would.
const char* kStarVertex = R"(#version 120
uniform float uViewportHeight;
void main()
{
    gl_Position = ftransform();
    float edge = 0.5 * gl_MultiTexCoord0.x;
    gl_PointSize = max(1.0, edge * gl_ProjectionMatrix[1][1] * 0.5 * uViewportHeight / gl_Position.w);
    gl_FrontColor = gl_Color;
}
)";
// gl_PointCoord runs from 0 to 1 across the sprite and takes the place of the square's texture
// coordinates. The product with the colour does what GL_MODULATE does for the squares, since a
// bound program bypasses that setting.
const char* kStarFragment = R"(#version 120
uniform sampler2D uSprite;
void main()
{
    gl_FragColor = gl_Color * texture2D(uSprite, gl_PointCoord);
}
)";

// Compiles one shader. On failure the shader is deleted and 0 returned, so the caller has nothing
// to clean up for that stage.
GLuint CompileStage(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// Builds the sprite program at the first call and afterwards repeats the answer. miStarProgram is
// 0 before the attempt, -1 after a failure and the program's name after success.
bool FilterBG_cls::MakeStarProgram()
{
    if (miStarProgram != 0)
        return miStarProgram > 0;
    miStarProgram = -1;  // tried: without GLSL the stars stay squares
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, kStarVertex);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kStarFragment);
    if (vs && fs) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok)
            miStarProgram = static_cast<int>(program);
        else
            glDeleteProgram(program);
    }
    // The shaders can go after linking: a program keeps what is attached to it until it is deleted
    // itself.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    return miStarProgram > 0;
}

// Stores the stars in the display list. An existing list keeps its number and gets new content; a
// number the current context does not know is replaced by a new one.
void FilterBG_cls::RecordStars(const std::vector<Star>& stars)
{
    if (miStarList == 0 || !glIsList(static_cast<GLuint>(miStarList)))
        miStarList = static_cast<int>(glGenLists(1));
    // Settled before the recording starts, because the two kinds of list are not interchangeable:
    // the point list carries sizes that only the shader can interpret.
    mbStarPoints = MakeStarProgram();
    glNewList(static_cast<GLuint>(miStarList), GL_COMPILE);
    if (mbStarPoints) {
        glBegin(GL_POINTS);
        for (const Star& s : stars) {
            glColor4fv(s.rgba);
            // The size travels in texture coordinate 0, where the vertex shader reads it; a point
            // has no use for that coordinate otherwise.
            glTexCoord1f(s.size);
            glVertex3fv(s.pos);
        }
    } else {
        glBegin(GL_QUADS);
        for (const Star& s : stars) {
            glColor4fv(s.rgba);
            DrawCenterfacedSquare(s.pos[0], s.pos[1], s.pos[2], s.size);
        }
    }
    glEnd();
    glEndList();
    ++miStarCompileCount;
    miStarCount = static_cast<int>(stars.size());
    mbStarsBuilt = true;
}

// Builds the random sky from the current settings. With no stars it still records an empty list,
// so an earlier sky disappears.
void FilterBG_cls::CompileStars()
{
    FilterBGData_cls* data = GetPCData();
    std::vector<Star> stars;
    MakeRandomStars(data->mCBGStarNumber.mValue, data->mCBGScale.mValue, data->mCStarScale.mValue, stars);
    RecordStars(stars);
}

// One remembered name serves all the messages: after a first report about a file, a different
// problem with the same file stays silent until another file has been reported.
void FilterBG_cls::ReportStarFile(const wxString& message, const wxString& name)
{
    // Once per file name: a rebuild for another star scale reads the same file again.
    if (name == mStrStarFileReported)
        return;
    mStrStarFileReported = name;
    MsgBox(nullptr, message, GetPCData()->GetName());
}

// Loads the list and recolours the settings panel's text field, but only if the file status has
// changed and a panel exists.
void FilterBG_cls::LoadAndCompileStarField()
{
    const int before = miStarFileStatus;
    LoadStarListFile();
    if (miStarFileStatus != before && mpCGUI)
        static_cast<FilterBGGUI_cls*>(mpCGUI)->UpdateTextCtrlColor();
}

// Reads, parses and records the star list named in the settings. miStarFileStatus becomes -1 for
// no name, 1 for a file not found and 0 after loading. The early returns record nothing, so the
// display list keeps its content.
void FilterBG_cls::LoadStarListFile()
{
    FilterBGData_cls* data = GetPCData();
    const wxString name = data->mCBGStarField.mStr;
    // Set before anything can fail, because GLDrawStarField compares against it to avoid reading a
    // failing file at each frame.
    mStrStarFileTried = name;
    if (name == "NONE") {
        miStarFileStatus = -1;
        return;
    }
    if (!wxFileName::FileExists(name)) {
        miStarFileStatus = 1;
        ReportStarFile(_("Star list not found:") + "\n" + name, name);
        return;
    }
    // Read with the checks of every file a project names (no pipe, folder or device).
    wxString text;
    if (!AsciiReader_cls().GetStrFullFromFile(name, text)) {
        ReportStarFile(_("Can't read the star list:") + "\n" + name, name);
        return;
    }
    std::vector<wxString> lines;
    for (size_t from = 0, nl; (nl = text.find('\n', from)) != wxString::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    std::vector<Star> stars;
    int bad = 0, firstBad = 0;
    ParseStarList(lines, data->mCBGScale.mValue, data->mCStarScale.mValue, stars, bad, firstBad);
    // The good lines are recorded before any bad ones are reported, so a partly damaged list still
    // shows its stars.
    RecordStars(stars);
    mStrLastStarFile = name;
    miStarFileStatus = 0;
    if (bad > 0)
        ReportStarFile(wxString::Format(_("%d lines of the star list without five numbers were skipped (the first is line %d):"),
                                bad, firstBad) +
                   "\n" + name,
               name);
}

// Rebuilds the star list if a setting it depends on has changed, then draws it. The rebuild comes
// first because it also decides, through mbStarPoints, which GL state the drawing needs.
void FilterBG_cls::GLDrawStarField()
{
    FilterBGData_cls* data = GetPCData();
    const int type = static_cast<int>(data->mCStarType.mValue);
    // Random stars do not depend on the file name; a list file is tried once per name (a missing
    // or bad file is reported once, not at every frame).
    const bool changed = !mbStarsBuilt || data->mCBGStarNumber.mValue != miLastStarNumber ||
                         data->mCBGScale.mValue != mfLastBGScale || data->mCStarScale.mValue != mfLastStarScale ||
                         type != miLastStarType || (type != 0 && data->mCBGStarField.mStr != mStrStarFileTried);
    if (changed) {
        if (type != 0)
            LoadAndCompileStarField();
        else
            CompileStars();
        // Stored whether or not the build succeeded, so a failure is not repeated until a setting
        // changes.
        miLastStarNumber = data->mCBGStarNumber.mValue;
        mfLastBGScale = data->mCBGScale.mValue;
        mfLastStarScale = data->mCStarScale.mValue;
        miLastStarType = type;
        // Nothing recorded yet (a list not found): nothing to rebuild until a setting changes.
        mbStarsBuilt = true;
    }
    if (!mpCStarTexture) {
        mpCStarTexture = new GLTexture_cls();
        mpCStarTexture->LoadImage("Texture/Star.png", false, GLTexture_cls::msCImgWorkSpace);
    }
    // Happens when no list has ever been recorded, for example if the first star file was not
    // found. No drawing state has been set yet.
    if (miStarList == 0)
        return;
    glEnable(GL_BLEND);
    // Light is added to what is there, so overlapping stars brighten each other and their order
    // does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    mpCStarTexture->BindTexture();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float brightness = data->mCBGBrightness.mValue;
    if (mbStarPoints) {
        // Read at each draw, since the sprite size depends on the view's height. A star of size 2
        // has edge 1; with a projection factor of 2, a height of 1000 and a distance of 100 it
        // covers 1 * 2 * 0.5 * 1000 / 100 = 10 pixels.
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glUseProgram(static_cast<GLuint>(miStarProgram));
        glUniform1f(glGetUniformLocation(static_cast<GLuint>(miStarProgram), "uViewportHeight"),
                    static_cast<float>(viewport[3]));
        glUniform1i(glGetUniformLocation(static_cast<GLuint>(miStarProgram), "uSprite"), 0);
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
        // Point sprites must be on for gl_PointCoord to vary across a point; the line before lets
        // the shader set the point size.
        glEnable(GL_POINT_SPRITE);
    }
    // Each pass adds the full list, so a fraction counts as a whole pass: 2.5 draws three times
    // and 0 not at all. DrawPasses, used for the images, weakens its last pass instead.
    for (int i = 0; static_cast<float>(i) < brightness; ++i)
        glCallList(static_cast<GLuint>(miStarList));
    if (mbStarPoints) {
        // The program and sprite mode are switched off again so that fixed-function drawing after
        // this is not affected.
        glUseProgram(0);
        glDisable(GL_POINT_SPRITE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
