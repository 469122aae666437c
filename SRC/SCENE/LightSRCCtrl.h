// The light set: the seven light sources of the scene and how many of them are in use. The main
// object owns it and writes and reads its project section; the views light and shadow with it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "SCENE/LightSRC.h"
#include <istream>
#include <vector>
#include <wx/string.h>

class Parameters_cls;

class FrameMain_cls;
class wxWindow;

class LightSRCCtrl_cls {
public:
    static constexpr int kLights = 7;
    int updateBits = 0x106;
    int mSelectedLight = 0;
    ConfItemList_cls mCConfList;
    ConfItemINT_cls lightNumber;  // lights 0 ... lightNumber - 1 are in use
    LightSRC_cls* lights[kLights];
    wxWindow* mpCDialog = nullptr;

    LightSRCCtrl_cls();
    ~LightSRCCtrl_cls();
    LightSRCCtrl_cls(const LightSRCCtrl_cls&) = delete;
    LightSRCCtrl_cls& operator=(const LightSRCCtrl_cls&) = delete;
    // The program's light set (the one the main object made); the views' light passes use it.
    static LightSRCCtrl_cls* mspCInstance;

    void UpdateTLShown();
    void SelectLight(int index);
    // One more light in use (at most seven), chosen; one undo step.
    void AddLight();
    // Takes the chosen light out of use, the following ones moving down one place; one undo step.
    // Needs at least one light in use.
    void RemoveLight();
    int GetLightNumber() const;
    static int GetLightType(int i);
    int GetNumberLightEnabled() const;
    // Lights in use that are enabled and cast shadows, and the first of them (0 when none).
    int GetNumberLightWithShadow() const;
    int GetFirstShadowedLight() const;
    int GetFirstValidLight() const;
    void GetLightInfo(double t, float* position, float* angles, int light, int sample, bool directional,
                      const std::vector<SceneObj_cls*>& frames = {}, const LightDataBox_cls* dataBox = nullptr) const;

    // Look-ups and lists over the lights (parents, undo commands, scripts).
    Parameters_cls* GetPCParamFromID(const wxString& id) const;
    SceneObj_cls* GetPCLightsFromGroupLabel(const wxString& label) const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLink() const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLinkSub() const;
    std::vector<wxString> GetVstrLights() const;
    ParamGroup_cls* GetRootGroup(int i) const { return lights[i]->rootGroup; }

    // Per frame: the poses of the lights in use, parents followed.
    void UpdateCurrentObj(double t);
    void CheckReferenceLoop();
    void UpdateParentTag();
    // The gizmos of the lights in use under their pick names 10 ... 16, and their spheres.
    void GLDraw(bool picking);
    void GLDrawRealObj();

    // OpenGL light passes of the views.
    void GLDisableAllLight() const;
    void SetNonShadowLight(double t, int sample, const LightDataBox_cls* dataBox = nullptr) const;
    void SetBasicLight(double t, int sample, int shadowType, const LightDataBox_cls* dataBox = nullptr) const;
    void GLSetSingleDiffuse(int light, double t, int sample, const LightDataBox_cls* dataBox = nullptr) const;

    void SetToDefault();
    wxString Serialize() const;
    // The light_source blocks of the lights in use at time t, in index order (LightSRCPov.cpp).
    wxString GetStrPovLights(double t, const LightDataBox_cls* dataBox = nullptr) const;
    // Reads the section when line is "---AllLightSource"; also the empty settings block that
    // older projects hold.
    void ReadStrLine(std::wistream& stream, const wxString& line);
    // Why the last section read was refused or clamped (empty when it was fine).
    wxString mStrReadMessage;

    void InitGUI(FrameMain_cls* frame);
    // The editor follows the lights after a change made elsewhere (undo, a project read).
    void UpdateItems(bool all);
    // ---- Class-wide hook: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // Selects a scene object by its pick name on the time line and for the move tool.
    static void (*msfnSelectObject)(int pickName);
    void OpenWindow(wxWindow* caller);
};
