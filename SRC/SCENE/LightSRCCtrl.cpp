// The light set: the seven lights, their OpenGL passes for the views and the project section.
#include "SCENE/LightSRCCtrl.h"
#include "BASE/InputStream.h"
#include "BASE/MsgBox.h"
#include "SCENE/LightSRCGUI.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include <GL/gl.h>
#include <algorithm>

// Keeps seven light objects for the whole life of the set and uses lightNumber as the count in
// use, so adding or removing a light changes the count and copies settings but creates or frees no
// object. UpdateCurrentObj refreshes the poses that the gizmos and light passes read afterwards.
// Light can be split over passes: SetBasicLight gives the ambient and the lights without shadows,
// and GLSetSingleDiffuse gives one light without ambient, so ambient is not counted twice when
// passes are summed. The chosen light is -1 when no light is in use.
LightSRCCtrl_cls* LightSRCCtrl_cls::mspCInstance = nullptr;

// All seven lights are built although two are in use by default. The instance pointer is set
// first, so it is already valid while the lights are constructed, but the lights array is not yet
// filled then.
LightSRCCtrl_cls::LightSRCCtrl_cls()
{
    mspCInstance = this;
    mCConfList.Add(&lightNumber, "LightNumber=", "2");
    for (int i = 0; i < kLights; ++i)
        lights[i] = new LightSRC_cls(this, i, wxString::Format("LightSRC%d", i));
    UpdateTLShown();
}

LightSRCCtrl_cls::~LightSRCCtrl_cls()
{
    // Another set may have taken over the pointer since, so it is cleared only while it still
    // points here.
    if (mspCInstance == this)
        mspCInstance = nullptr;
    for (LightSRC_cls* l : lights)
        delete l;
}

// Resets only the count and the choice: the lights keep their own settings, and the time line
// follows at the next UpdateTLShown.
void LightSRCCtrl_cls::SetToDefault()
{
    lightNumber.mValue = 2;
    mSelectedLight = 0;
}

// The raw setting can lie outside the array, for instance while a project is being read, so loops
// over the lights in use take their bound from here: 9 gives 7 and -1 gives 0.
int LightSRCCtrl_cls::GetLightNumber() const
{
    return std::clamp(static_cast<int>(lightNumber.mValue), 0, kLights);
}

// To be called after each change of the count. The flags of all seven lights are set first, then a
// single call on light 0's group applies them.
void LightSRCCtrl_cls::UpdateTLShown()
{
    for (int i = 0; i < kLights; ++i)
        lights[i]->rootGroup->SetShownOnTLRecursive(i < GetLightNumber());
    lights[0]->rootGroup->HideAndShowOnTL();
}

void LightSRCCtrl_cls::SelectLight(int index)
{
    // An index that is not in use leaves the choice as it was, but the editor is still
    // reconnected.
    if (index >= 0 && index < GetLightNumber())
        mSelectedLight = index;
    // A light picked in a view becomes the editor's chosen light.
    if (mpCDialog)
        static_cast<LightSRCGUI_cls*>(mpCDialog)->ReconnectParam();
}

void LightSRCCtrl_cls::AddLight()
{
    // With two lights in use, the count becomes 3 and light 2 is chosen. At seven nothing is
    // pushed on the undo list, and only the displays are refreshed.
    const int n = lightNumber.mValue;
    if (n >= 0 && n < kLights) {
        // The new light is the one that was at index n, with whatever settings it last had.
        GCUndoList.OpenBlock("");
        GCUndoList.PushNewCommand(new CommandSetValue_cls(&lightNumber.mValue, n + 1, updateBits),
                                  new CommandSetValue_cls(&lightNumber.mValue, n, updateBits));
        GCUndoList.ExecCurrent();
        // The old choice is stored in the undo command here, before ExecCurrent overwrites it.
        GCUndoList.PushNewCommand(new CommandSetValue_cls(&mSelectedLight, n, updateBits),
                                  new CommandSetValue_cls(&mSelectedLight, mSelectedLight, updateBits));
        GCUndoList.ExecCurrent();
        GCUndoList.CloseBlock("");
    }
    if (mpCDialog)
        static_cast<LightSRCGUI_cls*>(mpCDialog)->ReconnectParam();
    UpdateTLShown();
}

namespace {
// Builds the undo command from the target's present value, so the pair has to be made before it is
// executed.
template <typename T>
void PushSet(T* target, T value, int bits)
{
    GCUndoList.PushNewCommand(new CommandSetValue_cls(target, value, bits), new CommandSetValue_cls(target, *target, bits));
    GCUndoList.ExecCurrent();
}
}  // namespace

void LightSRCCtrl_cls::RemoveLight()
{
    // The choice can be -1 or lie past the count, and neither names a light to remove, so nothing
    // is changed then.
    const int n = lightNumber.mValue;
    if (n < 1 || n > kLights || mSelectedLight < 0 || mSelectedLight >= n)
        return;
    GCUndoList.OpenBlock("");
    // Going upwards, each light is copied down before it is itself overwritten. The loop runs over
    // all seven and not just those in use, so settings kept by unused lights move down too. With
    // light 1 chosen, lights 1 to 5 take the settings of 2 to 6, and light 6 keeps its own.
    for (int i = mSelectedLight; i < kLights - 1; ++i)
        lights[i]->CopyFromP(lights[i + 1]);
    PushSet(&lightNumber.mValue, n - 1, updateBits);
    // Only removing the last light in use moves the choice: with n = 3 and light 2 chosen it
    // becomes 1, while light 1 would stay chosen and show its successor. Removing the only light
    // gives -1.
    if (n == mSelectedLight + 1)
        PushSet(&mSelectedLight, n - 2, updateBits);
    GCUndoList.CloseBlock("");
    if (mpCDialog)
        static_cast<LightSRCGUI_cls*>(mpCDialog)->ReconnectParam();
    UpdateTLShown();
}

// Maps 1 ... 6 to their own OpenGL light and everything else, 0 and out-of-range values included,
// to GL_LIGHT0.
int LightSRCCtrl_cls::GetLightType(int i)
{
    return i >= 1 && i <= 6 ? GL_LIGHT0 + i : GL_LIGHT0;
}

int LightSRCCtrl_cls::GetNumberLightEnabled() const
{
    int n = 0;
    for (int i = 0; i < GetLightNumber(); ++i)
        n += lights[i]->enable.mValue ? 1 : 0;
    return n;
}

int LightSRCCtrl_cls::GetNumberLightWithShadow() const
{
    int n = 0;
    for (int i = 0; i < GetLightNumber(); ++i)
        n += lights[i]->enable.mValue && lights[i]->castShadow.mValue ? 1 : 0;
    return n;
}

// A result of 0 can mean light 0 or no light at all; GetNumberLightWithShadow tells the two apart.
int LightSRCCtrl_cls::GetFirstShadowedLight() const
{
    for (int i = 0; i < GetLightNumber(); ++i)
        if (lights[i]->enable.mValue && lights[i]->castShadow.mValue)
            return i;
    return 0;
}

// Returns -1 when no light in use is enabled, which matches no index in the callers' loops, so no
// light is then given the ambient part.
int LightSRCCtrl_cls::GetFirstValidLight() const
{
    for (int i = 0; i < GetLightNumber(); ++i)
        if (lights[i]->enable.mValue)
            return i;
    return -1;
}

// The index is clamped to the seven lights and not to those in use, so 9 answers for light 6 and
// an unused light still gives a result.
void LightSRCCtrl_cls::GetLightInfo(double t, float* position, float* angles, int light, int sample,
                                    bool directional, const std::vector<SceneObj_cls*>& frames,
                                    const LightDataBox_cls* dataBox) const
{
    lights[std::clamp(light, 0, kLights - 1)]->GetLightInfo(t, sample, position, angles, directional, frames, dataBox);
}

// Searches unused lights as well, so a parameter can still be found after its light was taken out
// of use.
Parameters_cls* LightSRCCtrl_cls::GetPCParamFromID(const wxString& id) const
{
    for (LightSRC_cls* l : lights)
        if (Parameters_cls* p = l->rootGroup->GetPCParamFromID(id))
            return p;
    return nullptr;
}

// Unlike the search by id, this finds only lights in use; null means that no label matched.
SceneObj_cls* LightSRCCtrl_cls::GetPCLightsFromGroupLabel(const wxString& label) const
{
    for (int i = 0; i < GetLightNumber(); ++i)
        if (lights[i]->rootGroup->mstrLabel == label)
            return lights[i];
    return nullptr;
}

// The pointers lead into the lights themselves and stay valid as long as the set does, but the
// list's length is that of the count at the time of the call.
std::vector<PositionAndDirection_cls*> LightSRCCtrl_cls::GetVpCObjectPositionLink() const
{
    std::vector<PositionAndDirection_cls*> poses;
    for (int i = 0; i < GetLightNumber(); ++i)
        poses.push_back(&lights[i]->currentPose);
    return poses;
}

std::vector<PositionAndDirection_cls*> LightSRCCtrl_cls::GetVpCObjectPositionLinkSub() const
{
    std::vector<PositionAndDirection_cls*> poses;
    for (int i = 0; i < GetLightNumber(); ++i)
        poses.push_back(&lights[i]->nextPose);
    return poses;
}

std::vector<wxString> LightSRCCtrl_cls::GetVstrLights() const
{
    std::vector<wxString> names;
    for (int i = 0; i < GetLightNumber(); ++i)
        names.push_back(lights[i]->rootGroup->mstrLabel);
    return names;
}

// Each light starts with an empty visited record, so following one light's parents does not affect
// the next.
void LightSRCCtrl_cls::UpdateCurrentObj(double t)
{
    for (int i = 0; i < GetLightNumber(); ++i)
        lights[i]->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
}

void LightSRCCtrl_cls::CheckReferenceLoop()
{
    for (int i = 0; i < GetLightNumber(); ++i)
        lights[i]->CheckReferenceLoop(false, nullptr);
}

void LightSRCCtrl_cls::UpdateParentTag()
{
    // A group may have no header on the time line, in which case there is nothing to update.
    for (int i = 0; i < GetLightNumber(); ++i)
        if (ParamGroupGUI_cls* header = lights[i]->rootGroup->mpCParamGroupGUI)
            header->UpdateParentTag();
}

void LightSRCCtrl_cls::GLDraw(bool picking)
{
    for (int i = 0; i < GetLightNumber(); ++i) {
        // The name is pushed and popped around each light so that a hit reports that light alone.
        // OpenGL ignores these calls outside selection mode.
        glPushName(lights[i]->pickId);
        lights[i]->GLDraw(picking);
        glPopName();
    }
}

void LightSRCCtrl_cls::GLDrawRealObj()
{
    // The spheres are drawn plain white without light or texture; saving all attributes gives the
    // caller its own state back.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < GetLightNumber(); ++i)
        lights[i]->GLDrawRealObj();
    glPopAttrib();
}

// Clears the colours as well as the enable flags, so a slot that is enabled again without new
// colours adds no light.
void LightSRCCtrl_cls::GLDisableAllLight() const
{
    const float black[4] = {0, 0, 0, 0};
    for (int i = 0; i < kLights; ++i) {
        glDisable(GL_LIGHT0 + i);
        glLightfv(GL_LIGHT0 + i, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, black);
        glLightfv(GL_LIGHT0 + i, GL_SPECULAR, black);
    }
}

// Lights everything in one pass, shadow casters included. The slots are cleared first because a
// disabled light leaves its slot untouched, and only the first enabled light brings ambient, so it
// is counted once.
void LightSRCCtrl_cls::SetNonShadowLight(double t, int sample, const LightDataBox_cls* box) const
{
    GLDisableAllLight();
    const int first = GetFirstValidLight();
    for (int i = 0; i < GetLightNumber(); ++i)
        lights[i]->GLSetLightSourceComp(i, t, sample, i == first, true, box);
}

// Sets the part of the light that needs no shadow test. If light 0 casts shadows and light 1 does
// not, slot 0 gives ambient alone and slot 1 its full diffuse and specular.
void LightSRCCtrl_cls::SetBasicLight(double t, int sample, int shadowType, const LightDataBox_cls* box) const
{
    for (int i = 0; i < kLights; ++i)
        glDisable(GL_LIGHT0 + i);
    const int d = GetFirstValidLight();
    if (d >= 0) {
        glEnable(GL_LIGHT0 + d);
        lights[d]->GLSetLightSourceComp(d, t, sample, true, !lights[d]->castShadow.mValue, box);
    }
    // Light 0 gets here only when it is disabled or not in use, so it is switched off and its
    // white ambient is not added to that of light d. With no enabled light, every slot ends up
    // off.
    for (int i = 0; i < kLights; ++i)
        if (i != d)
            lights[i]->GLSetLightSource(t, sample, i < GetLightNumber() && !lights[i]->castShadow.mValue, shadowType,
                                        box);
}

// Always fills slot 0, whatever the light's index, so the pass has one fixed OpenGL light to work
// with. An index outside the array or a disabled light leaves all lights off.
void LightSRCCtrl_cls::GLSetSingleDiffuse(int light, double t, int sample, const LightDataBox_cls* box) const
{
    GLDisableAllLight();
    if (light >= 0 && light < kLights)
        lights[light]->GLSetLightSourceComp(0, t, sample, false, true, box);
}

// Only the lights in use are written, in index order, which is also how the reader numbers them;
// settings kept by unused lights are not saved.
wxString LightSRCCtrl_cls::Serialize() const
{
    wxString text = "---AllLightSource\n" + mCConfList.SerializeAll();
    for (int i = 0; i < GetLightNumber(); ++i)
        text += lights[i]->Serialize();
    return text + "---AllLightSourceEnd\n";
}

void LightSRCCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& lineIn)
{
    // Every line of a project comes here: one that opens no section is passed over at once.
    if (lineIn.length() < 3 || lineIn[0] != '-')
        return;
    wxString head = lineIn;
    head.Trim(true);
    // Older projects hold an empty settings block for the lights; it carries nothing to read.
    if (head == "-BeginConfItemAllLightSource") {
        wxString l;
        while (ReadStreamLine(stream, l) && !l.StartsWith("-EndConfItem")) {
        }
        return;
    }
    if (head != "---AllLightSource")
        return;
    mStrReadMessage.clear();
    wxString line;
    bool more = false;
    // The count and other settings come before the first line holding "---". That line stays in
    // line for the block loop below.
    while ((more = ReadStreamLine(stream, line))) {
        if (line.Contains("---"))
            break;
        mCConfList.ReadStrLineAll(line);
    }
    // The value is checked before any light is read, so later code finds a count that fits the
    // array. A count of 9 is reported and becomes 7.
    if (lightNumber.mValue < 0 || lightNumber.mValue > kLights) {
        mStrReadMessage = wxString::Format("The project asks for %d light sources; at most %d are used.\n",
                                           int(lightNumber.mValue), kLights);
        lightNumber.mValue = std::clamp(static_cast<int>(lightNumber.mValue), 0, kLights);
    }
    // Blocks fill lights 0, 1, 2 ... in file order whatever number they carry.
    int k = 0;
    // The count and the blocks are independent: fewer blocks than the count leave the remaining
    // lights with the settings they had. Lines that belong to no block are passed over.
    while (more) {
        wxString l = line;
        l.Trim(true);
        if (l == "---AllLightSourceEnd")
            break;
        if (l.Contains("---LightSRC")) {
            if (k < kLights) {
                lights[k++]->ReadStrLine(stream, line);
                continue;  // line holds the first line after the block
            }
            // An earlier message is kept, so a wrong count is reported in preference to surplus
            // blocks, and the surplus is reported once.
            if (mStrReadMessage.empty())
                mStrReadMessage = wxString::Format("The project holds more than %d light sources; the rest is skipped.\n",
                                                   kLights);
        }
        more = ReadStreamLine(stream, line);
        if (line.empty() && !more)
            break;
    }
    // more is false only when the stream ended before the closing line was met.
    if (!more && mStrReadMessage.empty())
        mStrReadMessage = "The light source section of the project ends early.\n";
    UpdateTLShown();
    // The count read may be smaller than before, so the choice is pulled back to the last light in
    // use, or to -1 when there is none.
    if (mSelectedLight >= GetLightNumber())
        mSelectedLight = GetLightNumber() - 1;
    if (!mStrReadMessage.empty())
        MsgBox(nullptr, mStrReadMessage, "Light Source");
}

void (*LightSRCCtrl_cls::msfnSelectObject)(int) = nullptr;

void LightSRCCtrl_cls::UpdateItems(bool)
{
    auto* dialog = static_cast<LightSRCGUI_cls*>(mpCDialog);
    // Every paint asks for this: a hidden editor is brought up to date when it opens.
    if (!dialog || !dialog->IsShown())
        return;
    // Undo can lower the count without touching the choice, so the choice is corrected before the
    // editor is rebuilt from it.
    if (mSelectedLight >= GetLightNumber())
        mSelectedLight = GetLightNumber() - 1;
    dialog->RemakeIconList(-2);
    dialog->ReconnectParam();
}

void LightSRCCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The editor is made on first opening, with the main window as its parent.
}

// The editor is created once and then only shown again, so its lists are refreshed on each opening
// to catch changes made while it was hidden.
void LightSRCCtrl_cls::OpenWindow(wxWindow* caller)
{
    auto* dialog = static_cast<LightSRCGUI_cls*>(mpCDialog);
    if (!dialog) {
        dialog = new LightSRCGUI_cls(this, caller, wxDefaultPosition, wxDefaultSize);
        mpCDialog = dialog;
        // The main window destroys its children; forget the editor then.
        dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& e) {
            // Destroy events of child controls travel up to the dialog as well, so the pointer is
            // dropped only when the dialog itself is going.
            if (e.GetEventObject() == dialog)
                mpCDialog = nullptr;
            // Skipping lets other handlers see the event too.
            e.Skip();
        });
    }
    if (mSelectedLight >= GetLightNumber())
        mSelectedLight = GetLightNumber() - 1;
    dialog->RemakeIconList(-2);
    dialog->ReconnectParam();
    dialog->Show(true);
    dialog->Raise();
}
