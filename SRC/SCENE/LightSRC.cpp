// One light source: defaults, geometry, OpenGL set-up and the project block; the light set and
// through it the views and the project reader use it.
#include "SCENE/LightSRC.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamUndo.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/Sphere.h"
#include "SCENE/LightSRCCtrl.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {
// Turns one light's keyed pose and settings into OpenGL light state, a gizmo and project text.
// Both set-up methods go through PlaceGLLight, which takes the place from GetLightInfo and the
// brightness from GetStrength, then sets fading and the spot cone; the caller writes the ambient,
// diffuse and specular colours afterwards. Without an expression the place comes from currentPose,
// so UpdateCurrentObj has to run before lights are placed for a new time. OpenGL passes positions
// and spot directions through the modelview matrix current at the call, so the view transform must
// be loaded first.
const wxString kStrength[1] = {"Strength"};
}  // namespace

// Each setting is registered under the light's own name, so light 1 stores its type as
// "LightSRC1Type=" and several lights can share a project section without clashing keys. Changing
// a name or key stops existing project text from matching it.
LightSRC_cls::LightSRC_cls(LightSRCCtrl_cls* ctrl, int i, const wxString& name)
    : SceneObj_cls(name, true, true), index(i),
      strengthGroup(new ParamGroup_cls(name + " Strength", 1, kStrength, 0x106, false)), controller(ctrl)
{
    pickId = 10 + i;
    strengthGroup->mpCSceneObj = this;
    confList.Add(&type, name + "Type=", "3");
    confList.Add(&spotAngle, name + "SpotAngle=", "35");
    confList.Add(&fade, name + "Fade=", "0");
    confList.Add(&fadeDistance, name + "FadeDistance=", "1");
    confList.Add(&enable, name + "Enable=", "1");
    confList.Add(&castShadow, name + "CastShadow=", "1");
    confList.Add(&lightArea, name + "LightArea=", "0");
    confList.Add(&drawObject, name + "DrawObject=", "0");
    confList.Add(&objectType, name + "ObjectType=", "0");
    confList.Add(&lightAreaSize, name + "LightAreaSize=", "0.2");
    confList.Add(&lightAreaQuality, name + "LightAreaQuality=", "5");
    confList.Add(&targetMode, name + "Target=", "0");
    // Light 1 stands opposite light 0 at a tenth of its strength; both face the origin.
    const double c = 2.82842712;
    // Only index 1 is special: lights 2 to 6 start exactly where light 0 does, at full strength.
    // Both places lie sqrt(4 + 4 + 8) = 4 from the origin.
    if (i == 1) {
        SetInitValueTrans(-2, -2, -c);
        SetInitValueRot(0, -45, 45);
    } else {
        SetInitValueTrans(2, 2, c);
        SetInitValueRot(0, 45, 225);
    }
    SetInitValueScale(0.05, 0.05, 0.05);
    const double strength = i == 1 ? 0.1 : 1.0;
    // The starting strength is a default and not a user's edit, so undo recording is muted around
    // it.
    ParamUndo::Mute(true);
    strengthGroup->SetKeyFrame(&strength, true, -1, -1);
    ParamUndo::Mute(false);
    // The time line shows and the project stores the placement, scale and strength together.
    rootGroup->mvpCChild.push_back(strengthGroup);
    // The pose is computed last, once the initial translation, rotation and scale are set, so
    // currentPose is usable before the first frame.
    UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
}

// This body runs before the base destructor, while rootGroup can still be reached.
LightSRC_cls::~LightSRC_cls()
{
    // The root lists the strength group; it goes first so the root never points at it dead.
    auto& children = rootGroup->mvpCChild;
    children.erase(std::remove(children.begin(), children.end(), strengthGroup), children.end());
    delete strengthGroup;
}

// An expression on the group wins over its keys. Only on that path is a time of exactly -1
// replaced by the current index; the key interpolation receives t unchanged.
double LightSRC_cls::GetStrength(double t) const
{
    if (strengthGroup->mCExpression.mValue)
        return strengthGroup->GetExpressionValue(t == -1 ? Parameters_cls::msCurrentDoubleIndex : t, -1, 0, false)[0];
    return strengthGroup->mvCParam[0].GetInterpolatedValue(t, -1, false);
}

// The result is built in stages: place or direction, area jitter, then data box. The angles come
// from the copy a, taken after the jitter but before the box, so the box moves the position and
// leaves the angles alone. position receives four floats; angles may be null.
void LightSRC_cls::GetLightInfo(double t, int sample, float* position, float* angles, bool directional,
                                const std::vector<SceneObj_cls*>& frames, const LightDataBox_cls* dataBox) const
{
    double v[4];
    if (directional) {
        GetVDirectionVector(t, 0, v);
        v[3] = 0;
    } else if (translateGroup->mCExpression.mValue) {
        EvalGroup3(translateGroup, t, -1, 0, v);
        v[3] = 1;
    } else {
        // This pose is the one left by the last update and does not depend on t, whereas the
        // expression above is evaluated at t.
        for (int k = 0; k < 3; ++k)
            v[k] = currentPose.mCPosition.mPos[k];
        v[3] = 1;
    }
    // An area light spreads its samples over its area; sample 0 is its own place.
    if (lightArea.mValue && sample > 0 && sample < Halton_cls::mcNumPoints) {
        const double b = lightAreaSize.mValue;
        // Subtracting 0.5 centres the spread on the light: with an area size of 0.2, a table value
        // of 0.75 gives a shift of 0.2 * 0.25 = 0.05 and one of 0.25 gives -0.05.
        const double hx = msAHaltonX[sample] - 0.5, hy = msAHaltonY[sample] - 0.5, hz = msAHaltonZ[sample] - 0.5;
        // A parallel light is shifted only along the up and right axes of its pose, across its
        // direction; the other types spread along all three world axes.
        if (type.mValue == PARALLEL_LIGHT) {
            const Direction_cls& d = currentPose.mCDirection;
            for (int k = 0; k < 3; ++k)
                v[k] += b * (hy * d.mUp[k] + hx * d.mRight[k]);
        } else {
            v[0] += b * hx;
            v[1] += b * hy;
            v[2] += b * hz;
        }
    }
    for (int k = 0; k < 4; ++k)
        position[k] = static_cast<float>(v[k]);
    float a[3] = {position[0], position[1], position[2]};
    if (SceneObj_cls* box = dataBox ? dataBox->Placing() : nullptr) {
        if (dataBox->hasMatrix) {
            // Data coordinates to the world, as the particles: a direction (w 0) only turns.
            const double* m = dataBox->matrix;
            // Each output component needs all the old coordinates, so they are copied before
            // position is overwritten.
            const double p[4] = {position[0], position[1], position[2], position[3]};
            for (int k = 0; k < 3; ++k)
                position[k] = static_cast<float>(m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2] + m[12 + k] * p[3]);
        } else {
            box->CalcGlobalPosition(position, t, dataBox->anchor, 0, 0);
        }
    }
    if (!angles)
        return;
    // The frames work on the same vector one after another in list order; null entries are
    // skipped.
    for (SceneObj_cls* frame : frames)
        if (frame)
            frame->CalcRelativeVector(a, t, 0, 0);
    // Adding 180 turns the azimuth to look from the light back to the origin and brings atan2's
    // range to 0 ... 360, while the elevation keeps the light's own side. Light 0's default place
    // (2, 2, 2.83) gives 45 + 180 = 225 and an elevation of 45, the same values as its initial
    // rotation.
    angles[0] = static_cast<float>(std::atan2(a[1], a[0]) * 180 / 3.14159 + 180);
    angles[1] = static_cast<float>(std::atan2(a[2], std::sqrt(a[0] * a[0] + a[1] * a[1])) * 180 / 3.14159);
}

// OpenGL divides a positional light by constant + linear * r + quadratic * r * r at distance r, so
// both fading modes halve it at r = fadeDistance; the doubling in PlaceGLLight restores the set
// strength there. With fadeDistance 2 and r 4, mode 1 leaves 2 / (1 + 2) = 0.67 of the strength
// and mode 2 leaves 2 / (1 + 4) = 0.4. All three factors are written each time because the slot
// keeps those of its last light.
void LightSRC_cls::GLSetAttenuation(int glLight) const
{
    const float d = fadeDistance.mValue;
    switch (fade.mValue) {
    case 0:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 0);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 0);
        break;
    case 1:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 1 / d);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 0);
        break;
    case 2:
        glLightf(glLight, GL_CONSTANT_ATTENUATION, 1);
        glLightf(glLight, GL_LINEAR_ATTENUATION, 0);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, 1 / (d * d));
        break;
    // An unknown mode leaves the slot's previous attenuation in place.
    default:
        break;
    }
}

void LightSRC_cls::GLSetSpotEffect(int glLight, double t) const
{
    // A cutoff of 180 is OpenGL's value for no cone. It has to be written, since the slot may
    // still hold the cutoff of a spot light.
    if (type.mValue != SPOT_LIGHT) {
        glLightf(glLight, GL_SPOT_CUTOFF, 180);
        return;
    }
    float dir[3] = {0, 0, -1};
    if (targetMode.mValue == 0 || targetMode.mValue == 1) {
        double d[3];
        GetVDirectionVector(t, 0, d);
        // The direction vector points towards the light, while OpenGL wants the way the light
        // shines, hence the sign change.
        for (int k = 0; k < 3; ++k)
            dir[k] = static_cast<float>(-d[k]);
    }
    const float black[4] = {0, 0, 0, 0};
    // OpenGL measures the cutoff from the axis to the edge, so the default of 35 opens a cone 70
    // degrees wide.
    glLightf(glLight, GL_SPOT_CUTOFF, static_cast<float>(spotAngle.mValue));
    glLightfv(glLight, GL_SPOT_DIRECTION, dir);
    // Both set-ups write their own ambient colour after this call; setting it before would lose it
    // here for spot lights.
    glLightfv(glLight, GL_AMBIENT, black);
    glLightf(glLight, GL_SPOT_EXPONENT, 0);
}

namespace {
// Steps shared by both set-ups: position, attenuation, spot; gives the light's colour.
void PlaceGLLight(const LightSRC_cls& light, int gl, double t, int sample, float* colour, const LightDataBox_cls* box)
{
    float position[4];
    static const std::vector<SceneObj_cls*> kNoFrames;  // no allocation per light and pass
    // Only a parallel light is requested as a direction; its w of 0 makes OpenGL treat it as
    // infinitely far away. Spot and cylinder lights get a real position.
    light.GetLightInfo(t, sample, position, nullptr, light.type.mValue == LightSRC_cls::PARALLEL_LIGHT, kNoFrames,
                       box);
    float s = static_cast<float>(light.GetStrength(t));
    // Makes up for the attenuation of one half at fadeDistance; nearer the light the brightness
    // rises towards twice the set strength.
    if (light.fade.mValue != 0)
        s *= 2;
    colour[0] = colour[1] = colour[2] = s;
    colour[3] = 0;
    glLightfv(gl, GL_POSITION, position);
    light.GLSetAttenuation(gl);
    light.GLSetSpotEffect(gl, t);
}
}  // namespace

// slot is the OpenGL light to fill and need not be this light's index: GLSetSingleDiffuse puts any
// light into slot 0. A disabled light returns without touching OpenGL, so the caller must have
// switched the slot off beforehand. The ambient part is plain white whatever the strength.
void LightSRC_cls::GLSetLightSourceComp(int slot, double t, int sample, bool ambientOn, bool diffuseOn,
                                        const LightDataBox_cls* box) const
{
    if (!enable.mValue)
        return;
    const int gl = LightSRCCtrl_cls::GetLightType(slot);
    glEnable(gl);
    float colour[4];
    PlaceGLLight(*this, gl, t, sample, colour, box);
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    glLightfv(gl, GL_AMBIENT, ambientOn ? white : black);
    glLightfv(gl, GL_DIFFUSE, diffuseOn ? colour : black);
    glLightfv(gl, GL_SPECULAR, diffuseOn ? colour : black);
}

// Works on the slot of the light's own index, and unlike GLSetLightSourceComp it switches that
// slot off and blackens it when the light is unused or disabled. Only index 0 supplies ambient, so
// it is not added once per light.
void LightSRC_cls::GLSetLightSource(double t, int sample, bool use, int shadowType, const LightDataBox_cls* box) const
{
    const int gl = LightSRCCtrl_cls::GetLightType(index);
    const float black[4] = {0, 0, 0, 0};
    if (!use || !enable.mValue) {
        glDisable(gl);
        glLightfv(gl, GL_AMBIENT, black);
        glLightfv(gl, GL_DIFFUSE, black);
        glLightfv(gl, GL_SPECULAR, black);
        return;
    }
    glEnable(gl);
    float colour[4];
    PlaceGLLight(*this, gl, t, sample, colour, box);
    const float white[4] = {1, 1, 1, 0};
    glLightfv(gl, GL_AMBIENT, index == 0 ? white : black);
    // Under these shadow types a shadow-casting light 0 loses its diffuse and specular parts but
    // keeps the ambient set above.
    if (index == 0 && (shadowType == 1 || shadowType == 2) && castShadow.mValue)
        colour[0] = colour[1] = colour[2] = colour[3] = 0;
    glLightfv(gl, GL_DIFFUSE, colour);
    glLightfv(gl, GL_SPECULAR, colour);
}

// The end marker has two dashes where section lines have three, so a reader looking for "---" does
// not take it for a new section.
wxString LightSRC_cls::Serialize() const
{
    // The root's text holds its children: Translate, Rotation, Scale and Strength.
    return wxString::Format("---LightSRC %d\n", index) + confList.SerializeAll() + rootGroup->Serialize() +
           strengthGroup->Serialize() + "--LightSRCEnd\n";
}

// Reads the settings first, then the group blocks. On return line holds the first line not used
// up, from which the caller carries on; an empty line tells it that the stream ended.
void LightSRC_cls::ReadStrLine(std::wistream& in, wxString& line)
{
    bool more = false;
    while ((more = ReadStreamLine(in, line))) {
        if (line.Contains("ParamGroup=") || line.StartsWith("---") || line.StartsWith("--LightSRCEnd"))
            break;
        confList.ReadStrLineAll(line);
    }
    if (!more) {
        line.clear();
        return;
    }
    // Group blocks, in any order, until the light's end marker or the next section; the marker
    // stays in line. Older projects wrote the groups one by one without the root.
    for (;;) {
        wxString head = line;
        // Trailing blanks would defeat the exact comparison with the end marker.
        head.Trim(true);
        if (head == "--LightSRCEnd" || head.StartsWith("---"))
            return;
        // The first group that accepts the line ends the search. A line that none accepts is
        // dropped, so unknown content does not stop the reading.
        for (ParamGroup_cls* g : {rootGroup, translateGroup, rotationGroup, scaleGroup, strengthGroup})
            if (g->ReadStrLine(in, line))
                break;
        if (!ReadStreamLine(in, line)) {
            line.clear();
            return;
        }
    }
}

// Each setting goes through the undo list as its own command pair, so a caller that wants a single
// undo step must open a block around the call, as RemoveLight does.
void LightSRC_cls::CopyFromP(LightSRC_cls* from)
{
    auto set = [](auto* target, auto value, int bits) {
        using T = std::remove_reference_t<decltype(*target)>;
        // The undo command captures the old value when it is built, so the pair must exist before
        // ExecCurrent writes the new one. Both values are cast to the target's own type.
        GCUndoList.PushNewCommand(new CommandSetValue_cls(target, static_cast<T>(value), bits),
                                  new CommandSetValue_cls(target, static_cast<T>(*target), bits));
        GCUndoList.ExecCurrent();
    };
    CopyFromP_SceneObj(from);
    set(&type.mValue, from->type.mValue, 0);
    set(&fade.mValue, from->fade.mValue, 0);
    set(&spotAngle.mValue, from->spotAngle.mValue, updateBits);
    set(&fadeDistance.mValue, from->fadeDistance.mValue, 0);
    set(&enable.mValue, from->enable.mValue, 0);
    set(&castShadow.mValue, from->castShadow.mValue, 0);
    set(&lightArea.mValue, from->lightArea.mValue, 0);
    set(&drawObject.mValue, from->drawObject.mValue, 0);
    set(&objectType.mValue, from->objectType.mValue, 0);
    set(&lightAreaSize.mValue, from->lightAreaSize.mValue, 0);
    set(&lightAreaQuality.mValue, from->lightAreaQuality.mValue, 0);
    strengthGroup->CopyFromP(from->strengthGroup);
}

void LightSRC_cls::GLDrawRealObj()
{
    if ((type.mValue != POINT_LIGHT && type.mValue != SPOT_LIGHT) || !drawObject.mValue)
        return;
    Sphere_cls* sphere = GLDrawSphere_cls::mspCSphereLink;
    if (!sphere)
        return;
    // GLSetMatrix changes the current matrix, so it is saved here to keep one light's placement
    // from carrying over to the next.
    glPushMatrix();
    GLSetMatrix();
    sphere->InitializeIfNot();
    sphere->Draw(3, 3);
    glPopMatrix();
}

// Needs the view's modelview matrix to be current. Lighting stays disabled on return; in a pick
// pass a selected light returns before its rings are drawn.
void LightSRC_cls::GLDraw(bool picking)
{
    if (!IsVisible())
        return;
    glDisable(GL_LIGHTING);
    double M[16];
    currentPose.GetGLMatrix(M);
    float T[16];
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, T);
    // In the transposed layout element 11 is the z translation, negative in front of the eye, so d
    // is positive there. The aim line without a target and the rings scale with it.
    const double d = -T[11];  // eye-space depth of the current origin
    glEnable(GL_LINE_STIPPLE);
    glColor4f(0.7f, 0.7f, 0.2f, 1.0f);
    if (picking) {
        glDisable(GL_LINE_STIPPLE);
        // A selected light is being moved: its handles take the pick instead.
        if (IsSelected())
            return;
    } else {
        const double* p = currentPose.mCPosition.mPos;
        glLineStipple(1, 0xF0F0);
        // The drop line joins the light to the point below or above it on the plane z = 0, which
        // makes its height readable.
        glBegin(GL_LINES);
        glVertex3d(p[0], p[1], 0);
        glVertex3d(p[0], p[1], p[2]);
        glEnd();
        if (type.mValue != POINT_LIGHT) {
            glLineStipple(1, 0xFF00);
            // Without a target the aim line follows the pose's own x axis; with target 1 it ends
            // at the origin.
            if (targetMode.mValue == 0) {
                glPushMatrix();
                glMultMatrixd(M);
                glBegin(GL_LINES);
                glVertex3d(0, 0, 0);
                glVertex3d(0.2 * d, 0, 0);
                glEnd();
                glPopMatrix();
            } else if (targetMode.mValue == 1) {
                glBegin(GL_LINES);
                glVertex3d(p[0], p[1], p[2]);
                glVertex3d(0, 0, 0);
                glEnd();
            }
        }
        glDisable(GL_LINE_STIPPLE);
    }
    // Rings facing the viewer at a constant size on screen.
    glPushMatrix();
    double R[16];
    for (int i = 0; i < 16; ++i)
        R[i] = M[i];
    // T lists the view matrix row by row while R is read column by column, so this copies the
    // transposed rotation. For a view without scale that is the inverse and cancels the view's
    // turn, leaving the rings flat to the screen; R keeps the light's translation from M.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            R[c * 4 + r] = T[c * 4 + r];
    glMultMatrixd(R);
    glScaled(0.02 * d, 0.02 * d, 0.02 * d);
    constexpr double kDeg = 3.14159 / 180;
    glBegin(GL_LINES);
    // GL_LINES joins the 36 points in pairs, giving 18 separate dashes for the outer ring. The
    // inner strip runs to 360 inclusive so that it closes.
    for (int a = 0; a < 360; a += 10)
        glVertex3d(std::cos(a * kDeg), std::sin(a * kDeg), 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int a = 0; a <= 360; a += 10)
        glVertex3d(0.7 * std::cos(a * kDeg), 0.7 * std::sin(a * kDeg), 0);
    glEnd();
    glPopMatrix();
    if (!picking)
        GLDrawPath();
}
