// POV-Ray export and render controller: its settings, the six option objects, and the POV-Ray text
// of particles, colour-mapped textures and tube macros. The main object owns the one instance.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "POVRAY/PovSerialize.h"
#include <istream>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

class FrameMain_cls;
class wxWindow;
class GLAttribute_cls;
class PDataBlock_cls;
class PovFormat_cls;
class PovRadiosity_cls;
class PovRender_cls;
class PovPhotons_cls;
class PovAdvanced_cls;
class PovFocalBlur_cls;
struct PovParticleListData;

class PovRayCtrl_cls : public PovSerialize_cls {
public:
    static PovRayCtrl_cls* mspCThis;

    ConfItemList_cls mCConfList;      // the project block's tag
    ConfItemList_cls mCConfListUser;  // per user (configuration block): "PathPovRay=", "PathPovWork="
    ConfItemList_cls mCConfListPath;  // "FilePovSnap=", "FilePovAnim="
    ConfItemList_cls mCConfListOption;  // "PovTweaks=", "UseCommonSceneFile="
    ConfItemSTR_cls mCPathPovRay;
    ConfItemSTR_cls mCPathPovWork;
    ConfItemSTR_cls mCFilePovSnap;
    ConfItemSTR_cls mCFilePovAnim;
    ConfItemUINT_cls mCPovTweaks;
    ConfItemBOOL_cls mCUseCommonSceneFile;

    // The export's background include files: the flag is set to 0 at the start of every export,
    // so that the first BG filter of the export forgets the files of the last one; each BG filter
    // of constant placement then writes its own file once per export (filter name, file name).
    int miBGSharedFile = 0;
    std::vector<std::pair<wxString, wxString>> mvBGSharedFiles;

    // Tab depth of object references and the translate text of the copy being written.
    int miObjectIndent = 0;
    wxString mstrCopyTranslate;

    PovAdvanced_cls* mpCAdvanced;
    PovFocalBlur_cls* mpCFocalBlur;
    PovFormat_cls* mpCFormat;
    PovRadiosity_cls* mpCRadiosity;
    PovRender_cls* mpCRender;
    PovPhotons_cls* mpCPhotons;

    wxWindow* mpCDialog = nullptr;

    PovRayCtrl_cls();
    ~PovRayCtrl_cls();
    PovRayCtrl_cls(const PovRayCtrl_cls&) = delete;
    PovRayCtrl_cls& operator=(const PovRayCtrl_cls&) = delete;
    void SetToDefault();
    // The project block: paths, options, then the radiosity, render, photons, focal blur, format
    // and advanced settings.
    void Serialize(wxString& out) const;
    void ReadStrLine(const wxString& line);
    wxString SerializeForConfigure() const;
    bool StartExportPovAnim(int) { return false; }
    void ProcessRenderPovAnim() {}
    void InitGUI(FrameMain_cls* frame);
    void UpdateItems(bool all) {}
    void OpenWindow(wxWindow* caller);

    bool IsFastColor() const;
    bool IsFileAbsolute() const;
    unsigned GetPovTweaks() const { return mCPovTweaks.mValue; }
    // The working directory with a trailing "/"; absolute asks for the full path even when the
    // project writes relative names.
    wxString GetWorkingDirWithSep(bool absolute) const;

    // Colour-mapped textures of particle types (material colours: ambient, diffuse, specular).
    static void GetStrPovTexColorMap(wxString& out, const wxString& tab, const float colors[3][4], float roughness,
                                     const wxString& finishExtra, const wxString& afterFinish,
                                     GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapFast(wxString& out, const wxString& tab, const float colors[3][4],
                                         float roughness, const wxString& finishExtra, const wxString& afterFinish,
                                         GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapGL(wxString& out, const wxString& tab, const float colors[3][4], float roughness,
                                       const wxString& finishExtra, const wxString& afterFinish,
                                       GLAttribute_cls* attribute, bool filterAlpha, bool clrMod);
    static void GetStrPovTexColorMapPigment(wxString& out, const wxString& tab, bool filterAlpha,
                                            GLAttribute_cls* attribute, int curve, bool clrMod);
    // The curve that colours a fast-mode colour-mapped texture: ambient, else diffuse, else specular.
    static int GetFastColorCurve(const GLAttribute_cls* attribute);

    // Particle macros SP0 ... SP3 and the particle list of the drawn snapshot.
    void GetStrPovParticleMacro(wxString& out, double time, GLAttribute_cls** attributes);
    // The macros of every type a list line can call, whether a drawn snapshot exists or not.
    void GetStrPovParticleMacros(wxString& out, double time, GLAttribute_cls** attributes);
    wxString GetPovMacroSphereVariousColor(int type, const float colors[3][4], bool constantRadius, float size,
                                           float roughness, GLAttribute_cls* attribute, bool clrMod,
                                           const wxString& translateScale, const wxString& scale);
    wxString GetPovMacroSphereVariousAlpha(int type, const float colors[3][4], bool constantRadius, float size,
                                           float roughness, GLAttribute_cls* attribute, bool clrMod,
                                           const wxString& translateScale, const wxString& scale);
    wxString GetPovMacroSphereConstColor(int type, const float colors[3][4], bool constantRadius, float size,
                                         float roughness, GLAttribute_cls* attribute, bool clrMod,
                                         const wxString& translateScale, const wxString& scale);
    void GetStrPovParticleMacroObject(wxString& out, int objectIndex, double time, const wxString& transform,
                                      bool clrMod);
    void GetStrPovParticle(wxString& out, PDataBlock_cls* block, GLAttribute_cls** attributes, double time);
    // The same list as ASCII parts in order (head, the workers' texts, tail), for a writer that
    // streams them to the file one after another instead of joining a copy of the whole list.
    void GetStrPovParticleParts(std::vector<std::string>& parts, GLAttribute_cls** attributes);
    wxString GetStrPovParticleObject(const wxString& name) const;
    void GetPovMacroTubeColor(wxString& out) const;
    void GetStrPovPhotonSetting(wxString& out, double alpha, double reflectMin, double reflectMax, bool target,
                                bool collect) const;

    // Per-type values of the drawn snapshot for the list writer; false without a snapshot.
    static bool GetParticleListData(PovParticleListData& d, GLAttribute_cls** attributes, bool fastColor);
    // The per-type decisions alone (list-writer form), as the macros see them.
    static void GetParticleTypeData(PovParticleListData& d, GLAttribute_cls** attributes, bool fastColor);
};
