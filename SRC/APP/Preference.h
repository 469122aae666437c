// The store of user preferences: mouse bindings (block "PREF_MOUSE") and switches and limits
// for loading, sorting, drawing and OpenGL (block "PREF_PARAM"). Owned by the main window,
// reached through the registry; components read an item's value by its key.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "WIDGET/DialogEXKey.h"
#include <istream>

class FrameMain_cls;
class Shortcut_cls;
class wxWindow;

// A dialog-owning component: its window (the preferences dialog) is built by InitGUI and
// opened through the toolkit's OpenWindow, which refreshes it from the items first.
class Preference_cls : public DialogControl_cls {
public:
    FrameMain_cls* mpCFrameMain = nullptr;
    Shortcut_cls* mpCShortcut = nullptr;

    ConfItemList_cls mCConfListMouse;
    ConfItemUINT_cls mCGyration;
    ConfItemBOOLARRAY_cls mCGyrationMod;
    ConfItemBOOL_cls mCGyrationInvert;
    ConfItemUINT_cls mCZoom;
    ConfItemBOOLARRAY_cls mCZoomMod;
    ConfItemBOOL_cls mCZoomInvert;
    ConfItemUINT_cls mCCenter;
    ConfItemBOOLARRAY_cls mCCenterMod;
    ConfItemUINT_cls mCItem;
    ConfItemBOOLARRAY_cls mCItemMod;
    ConfItemUINT_cls mCMenu;
    ConfItemBOOLARRAY_cls mCMenuMod;
    ConfItemUINT_cls mCHitTest;
    ConfItemBOOLARRAY_cls mCHitTestMod;
    ConfItemUINT_cls mCInnertia;
    ConfItemBOOLARRAY_cls mCInnertiaMod;
    ConfItemUINT_cls mCMButtonEmulate;

    ConfItemList_cls mCConfListParam;
    ConfItemUINT_cls mCSortType;
    ConfItemUINT_cls mCGzQuality;
    ConfItemUINT_cls mCDownsizeType;
    ConfItemUINT_cls mCCachedSort;
    ConfItemUINT_cls mCShadowVolumeType;
    ConfItemUINT_cls mCUpdateOrderType;
    ConfItemUINT_cls mCUseFBO;
    ConfItemUINT_cls mCUseQuadBuffer;
    ConfItemUINT_cls mCGLDepthBit;
    ConfItemUINT_cls mCForceRefresh;
    ConfItemUINT_cls mCBlendType;
    ConfItemINT_cls mCIOThread;
    ConfItemINT_cls mCUseShader;
    ConfItemUINT_cls mCUseTextureAlpha;
    ConfItemUINT_cls mCUseDisplayList;
    ConfItemINT_cls mCDisplayListMax;
    ConfItemUINT_cls mCBeforeInterp;
    ConfItemUINT_cls mCBillboardMulti;
    ConfItemINT_cls mCBillboardBufferMax;
    ConfItemINT_cls mCVertexArrayMax;
    ConfItemINT_cls mCSwitchForDebug;

    Preference_cls();
    Preference_cls(const Preference_cls&) = delete;
    Preference_cls& operator=(const Preference_cls&) = delete;

    void SetToDefaultMouse(int templateIndex);
    void SetToDefaultParam();

    void ModulateBTN(bool* mods, bool* buttons) const;
    bool IsMouse4Gyration(const bool* mods, const bool* buttons) const;
    bool IsMouse4Zoom(const bool* mods, const bool* buttons) const;
    bool IsMouse4MoveCenter(const bool* mods, const bool* buttons) const;
    bool IsMouse4MoveItem(const bool* mods, const bool* buttons) const;
    bool IsMouse4Menu(const bool* mods, const bool* buttons) const;
    bool IsMouse4HitTest(const bool* mods, const bool* buttons) const;
    bool IsMouse4Innertia(const bool* mods, const bool* buttons) const;
    int GetFBODepth() const;

    void Serialize(wxString& text) const;
    wxString SerializeForConfigure() const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
    // The two loose lines the views need before they exist (read from the configuration file).
    void ReadStartupLine(const wxString& line);

    void InitGUI(FrameMain_cls* frame) override;
    void UpdateItems(bool all) override;
    void UpdateShortcutItems();

    // Values that index arrays or size buffers are pulled into their valid range after a read.
    void ClampValues();
    // Hands the values other components use to them: the reader slot count, the gzip level of
    // saves, the drawn snapshot's downsizing, the drawers' switches. Done after every read, at
    // construction and after every commit in the dialog.
    void ApplyToConsumers() const;

private:
    bool TestLoose(const ConfItemUINT_cls& button, const ConfItemBOOLARRAY_cls& mod,
                   const bool* mods, const bool* buttons) const;
    bool TestExact(const ConfItemUINT_cls& button, const ConfItemBOOLARRAY_cls& mod,
                   const bool* mods, const bool* buttons) const;
};
