// The preference store: the two tagged blocks, mouse-binding tests and the values the
// configuration file carries.
#include "APP/Preference.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/ShadowVolume.h"
#include "DRAW/ZSort.h"
#include "APP/PreferenceGUI.h"
#include "APP/FrameMain.h"
#include "APP/Shortcut.h"
#include "BASE/UseGZ.h"
#include "DATAIO/ThreadFileReader.h"
#include "PDATA/SnapData.h"
#include "VIEW/MainGLCanvas.h"
#include <algorithm>
#include <atomic>

namespace {
// Button and modifier choices index four-entry arrays; 3 is "Not Assigned".
constexpr uint32_t kNotAssigned = 3;
// Reads the choice without changing the item. A larger stored value, such as 7, counts as 3, so
// the result can index the four-entry arrays even before ClampValues has run.
uint32_t Choice(const ConfItemUINT_cls& item)
{
    return std::min<uint32_t>(item.mValue, kNotAssigned);
}
void ClampInt(ConfItemINT_cls& item, int32_t low, int32_t high)
{
    item.mValue = std::clamp(item.mValue, low, high);
}

// The gzip writer asks for the quality from any thread; it reads this mirror.
std::atomic<unsigned> gGzQuality{0};
// Plain function, so that it can be handed over as the quality source. The acquire load pairs with
// the release store in ApplyToConsumers.
unsigned GzQuality()
{
    return gGzQuality.load(std::memory_order_acquire);
}
}  // namespace

// Both lists are filled before the values are handed out, so the consumers already agree with the
// defaults when no file is ever read.
Preference_cls::Preference_cls()
{
    mCConfListMouse.SetTag("PREF_MOUSE");
    mCConfListParam.SetTag("PREF_PARAM");
    SetToDefaultMouse(0);
    SetToDefaultParam();
    ApplyToConsumers();
}

// The consumers keep copies in static members, so changing an item has no effect on them until
// this runs again. A second store object would overwrite the same statics.
void Preference_cls::ApplyToConsumers() const
{
    ThreadFileReader_cls::msIOThreadCount.store(mCIOThread.mValue, std::memory_order_release);
    // The level is stored before the source is registered, so a writer that asks at once gets the
    // preference and not the initial 0.
    gGzQuality.store(mCGzQuality.mValue, std::memory_order_release);
    UseGZ_cls::SetGZQualitySource(GzQuality);
    SnapData_cls::msPrefDownsizeType.store(static_cast<int>(mCDownsizeType.mValue), std::memory_order_release);
    ZSort_cls::SetPrefSortType(static_cast<int>(mCSortType.mValue));
    GLDrawData_cls::msPrefUseDisplayList = static_cast<int>(mCUseDisplayList.mValue);
    GLDrawData_cls::msPrefDisplayListMax = mCDisplayListMax.mValue;
    GLDrawData_cls::msPrefBeforeInterp = static_cast<int>(mCBeforeInterp.mValue);
    GLDrawData_cls::msPrefCachedSort = static_cast<int>(mCCachedSort.mValue);
    GLDrawData_cls::msPrefSwitchForDebug = mCSwitchForDebug.mValue;
    BillboardThreaded_cls::msPrefBillboardMulti = static_cast<int>(mCBillboardMulti.mValue);
    BillboardThreaded_cls::msPrefBillboardBufferMax = static_cast<int>(mCBillboardBufferMax.mValue);
    BillboardThreaded_cls::msPrefVertexArrayMax = static_cast<int>(mCVertexArrayMax.mValue);
    ShadowVolume_cls::msShadowVolumeType = static_cast<int>(mCShadowVolumeType.mValue);
    MainGLCanvas_cls::msPrefUpdateOrderType = static_cast<int>(mCUpdateOrderType.mValue);
}

// Template 0 or 1 fills the list anew. Any other index returns after the clearing, with no item
// added back.
void Preference_cls::SetToDefaultMouse(int templateIndex)
{
    mCConfListMouse.Clear();
    if (templateIndex != 0 && templateIndex != 1)
        return;
    // Buttons count 0 left, 1 middle, 2 right, and the three flags are Shift, Ctrl, Alt. Under
    // template 0 the left button alone is gyration, with Shift item, with Ctrl innertia and with
    // both center. Under template 1 gyration is on the middle button, which left plus Alt also
    // gives, as the emulation value is 2.
    bool t0 = templateIndex == 0;
    ConfItemList_cls& l = mCConfListMouse;
    l.Add(&mCGyration, "GUI_GYRATION=", t0 ? "0" : "1");
    l.Add(&mCGyrationMod, "GUI_GYRATION_MOD=", "0 0 0");
    l.Add(&mCGyrationInvert, "GUI_GYRATION_INVERT=", "0");
    l.Add(&mCZoom, "GUI_ZOOM=", "1");
    l.Add(&mCZoomMod, "GUI_ZOOM_MOD=", t0 ? "0 0 0" : "0 1 0");
    l.Add(&mCZoomInvert, "GUI_ZOOM_INVERT=", t0 ? "0" : "1");
    l.Add(&mCCenter, "GUI_CENTER=", t0 ? "0" : "1");
    l.Add(&mCCenterMod, "GUI_CENTER_MOD=", t0 ? "1 1 0" : "1 0 0");
    l.Add(&mCItem, "GUI_ITEM=", "0");
    l.Add(&mCItemMod, "GUI_ITEM_MOD=", t0 ? "1 0 0" : "0 0 0");
    l.Add(&mCMenu, "GUI_MENU=", "2");
    l.Add(&mCMenuMod, "GUI_MENU_MOD=", t0 ? "0 0 0" : "1 0 0");
    l.Add(&mCHitTest, "GUI_HITTEST=", "2");
    l.Add(&mCHitTestMod, "GUI_HITTEST_MOD=", t0 ? "1 0 0" : "0 0 0");
    l.Add(&mCInnertia, "GUI_INNERTIA=", "0");
    l.Add(&mCInnertiaMod, "GUI_INNERTIA_MOD=", "0 1 0");
    l.Add(&mCMButtonEmulate, "GUI_MBUTTON_EMULATE=", "2");
}

// The key strings belong to the saved text, so their spelling, OREDER and BELND included, must
// stay as it is for existing files to be read.
void Preference_cls::SetToDefaultParam()
{
    ConfItemList_cls& l = mCConfListParam;
    l.Clear();
    l.Add(&mCSortType, "PREF_SORT_TYPE=", "0");
    l.Add(&mCGzQuality, "PREF_GZ_QUALITY=", "0");
    l.Add(&mCDownsizeType, "PREF_DOWNSIZE_TYPE=", "0");
    l.Add(&mCCachedSort, "PREF_CACHED_SORT=", "0");
    l.Add(&mCShadowVolumeType, "PREF_SHADOW_VOLUME_TYPE=", "1");
    l.Add(&mCUpdateOrderType, "PREF_UPDATE_OREDER_TYPE=", "0");
    l.Add(&mCUseFBO, "PREF_USE_FBO=", "1");
    l.Add(&mCUseQuadBuffer, "PREF_USE_QUADBUFFER=", "1");
    l.Add(&mCGLDepthBit, "PREF_GL_DEPTH_BIT=", "0");
    l.Add(&mCForceRefresh, "PREF_FORCE_REFRESH=", "0");
    l.Add(&mCBlendType, "PREF_BELND_TYPE=", "0");
    l.Add(&mCIOThread, "PREF_IO_THREAD=", "1");
    l.Add(&mCUseShader, "PREF_USE_SHADER=", "1");
    l.Add(&mCUseTextureAlpha, "PREF_USE_TEXTURE_ALPHA=", "1");
    l.Add(&mCUseDisplayList, "PREF_USE_DISPLAYLIST=", "0");
    l.Add(&mCDisplayListMax, "PREF_DISPLAYLIST_MAX=", "10000000");
    l.Add(&mCBeforeInterp, "PREF_BEFORE_INTERP=", "1");
    l.Add(&mCBillboardMulti, "PREF_BILLBOARD_MULTI=", "0");
    l.Add(&mCBillboardBufferMax, "PREF_BILLBOARD_BUFFER_MAX=", "400000");
    l.Add(&mCVertexArrayMax, "PREF_VERTEX_ARRAY_MAX=", "20000");
    l.Add(&mCSwitchForDebug, "PREF_SWITCH_FOR_DEBUG=", "0");
}

// Rewrites the caller's arrays and so has to run before the IsMouse4 tests. With emulation 2, left
// plus Alt becomes the middle button with no modifier. The array mods needs a fourth entry that is
// false: it is read when the emulation is not assigned, and then nothing is converted.
void Preference_cls::ModulateBTN(bool* mods, bool* buttons) const
{
    uint32_t e = Choice(mCMButtonEmulate);
    if (buttons[0] && mods[e]) {
        buttons[0] = false;
        buttons[1] = true;
    }
    // The modifier is cleared even when the left button is up, so right plus Alt reaches the tests
    // as plain right.
    if (e < kNotAssigned)
        mods[e] = false;  // the fourth entry stays false
}

// The modifier used for emulation has to be up here, whatever the binding stores for it. With
// emulation on Shift, a binding of "1 0 0" matches its button with no modifier held.
bool Preference_cls::TestLoose(const ConfItemUINT_cls& button, const ConfItemBOOLARRAY_cls& mod,
                               const bool* mods, const bool* buttons) const
{
    uint32_t b = Choice(button);
    // The unassigned case is tested first, so buttons is not read at index 3 and needs three
    // entries.
    if (b == kNotAssigned || !buttons[b])
        return false;
    uint32_t e = Choice(mCMButtonEmulate);
    for (uint32_t i = 0; i < 3; ++i) {
        bool wanted = i == e ? false : mod.mValues[i];
        if (mods[i] != wanted)
            return false;
    }
    return true;
}

// Compares all three modifiers as stored, the emulation one included. A binding that asks for that
// one does not match once ModulateBTN has cleared it.
bool Preference_cls::TestExact(const ConfItemUINT_cls& button, const ConfItemBOOLARRAY_cls& mod,
                               const bool* mods, const bool* buttons) const
{
    uint32_t b = Choice(button);
    if (b == kNotAssigned || !buttons[b])
        return false;
    for (int i = 0; i < 3; ++i)
        if (mods[i] != mod.mValues[i])
            return false;
    return true;
}

bool Preference_cls::IsMouse4Gyration(const bool* m, const bool* b) const
{
    return TestLoose(mCGyration, mCGyrationMod, m, b);
}
bool Preference_cls::IsMouse4Zoom(const bool* m, const bool* b) const
{
    return TestExact(mCZoom, mCZoomMod, m, b);
}
bool Preference_cls::IsMouse4MoveCenter(const bool* m, const bool* b) const
{
    return TestLoose(mCCenter, mCCenterMod, m, b);
}
bool Preference_cls::IsMouse4MoveItem(const bool* m, const bool* b) const
{
    return TestLoose(mCItem, mCItemMod, m, b);
}
bool Preference_cls::IsMouse4Menu(const bool* m, const bool* b) const
{
    return TestExact(mCMenu, mCMenuMod, m, b);
}
bool Preference_cls::IsMouse4HitTest(const bool* m, const bool* b) const
{
    return TestLoose(mCHitTest, mCHitTestMod, m, b);
}
bool Preference_cls::IsMouse4Innertia(const bool* m, const bool* b) const
{
    return TestLoose(mCInnertia, mCInnertiaMod, m, b);
}

// Any value other than 1 gives 8; the default of 1 gives 16.
int Preference_cls::GetFBODepth() const
{
    return mCUseFBO.mValue == 1 ? 16 : 8;
}

void Preference_cls::Serialize(wxString& text) const
{
    mCConfListMouse.SerializeAllWithTag(text);
    mCConfListParam.SerializeAllWithTag(text);
}

// These lines stand outside the tagged blocks. ReadStartupLine takes back the quad buffer and
// depth bit lines.
wxString Preference_cls::SerializeForConfigure() const
{
    return mCUseFBO.Serialize() + mCUseQuadBuffer.Serialize() + mCGLDepthBit.Serialize() +
           mCIOThread.Serialize() + mCForceRefresh.Serialize();
}

void Preference_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    bool read = mCConfListMouse.ReadStrLineAllWithTag(stream, line);
    // The call stands left of the "or" so that the second list is offered the line even when the
    // first one took it.
    read = mCConfListParam.ReadStrLineAllWithTag(stream, line) || read;
    // Only the two blocks: the loose lines a project or the configuration file carries are not
    // read here (the view canvases take two of them at start-up, ReadStartupLine).
    if (read) {
        // Clamping comes first, so a thread count of 9 in a file reaches the reader as 4.
        ClampValues();
        ApplyToConsumers();
    }
}

// Neither value is clamped or handed to a consumer, so nothing follows the reading.
void Preference_cls::ReadStartupLine(const wxString& line)
{
    mCUseQuadBuffer.ReadStrLine(line);
    mCGLDepthBit.ReadStrLine(line);
}

void Preference_cls::ClampValues()
{
    for (ConfItemUINT_cls* choice : {&mCGyration, &mCZoom, &mCCenter, &mCItem, &mCMenu,
                                     &mCHitTest, &mCInnertia, &mCMButtonEmulate})
        choice->mValue = Choice(*choice);
    // 3 is the last of the four sort choices in the dialog.
    mCSortType.mValue = std::min<uint32_t>(mCSortType.mValue, 3);
    ClampInt(mCIOThread, 1, 4);  // reader slots
    ClampInt(mCBillboardBufferMax, 1, 100000000);
    ClampInt(mCVertexArrayMax, 1, 100000000);
    // Unlike the two buffer limits above, this one may be 0.
    ClampInt(mCDisplayListMax, 0, 2000000000);
}

void Preference_cls::InitGUI(FrameMain_cls* frame)
{
    // Set before the dialog is built, because its constructor reaches the shortcuts and the memory
    // figures through this pointer. Later calls keep the existing dialog.
    mpCFrameMain = frame;
    if (frame)
        mpCShortcut = frame->mpCShortcut;
    if (!mpCDialog)
        mpCDialog = new PreferenceGUI_cls(this, frame);
}

void Preference_cls::UpdateItems(bool)
{
    // The cast gives null while no dialog exists, so a call before InitGUI does nothing.
    if (auto* gui = dynamic_cast<PreferenceGUI_cls*>(mpCDialog))
        gui->UpdateAll();
}

void Preference_cls::UpdateShortcutItems()
{
    // A project or configuration read replaces the bindings: the dialog's list shows them anew.
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(mpCDialog);
    // The frame's current shortcut object is preferred to the pointer copied in InitGUI, which
    // serves when there is no frame or the frame has none.
    Shortcut_cls* shortcuts = mpCFrameMain && mpCFrameMain->mpCShortcut ? mpCFrameMain->mpCShortcut : mpCShortcut;
    if (gui && gui->mpCShortcutList && shortcuts)
        shortcuts->UpdateListItem(gui->mpCShortcutList, -1);
}
