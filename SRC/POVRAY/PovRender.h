// Render region and animation type of the POV-Ray export. Owned by the export controller.
#pragma once
#include "POVRAY/PovOptions.h"

class TimeCtrl_cls;

class PovRender_cls : public PovOptions_cls {
public:
    PovRayCtrl_cls* owner;
    ConfItemUINT_cls mCAnimationType;  // "PovAnimationType=": 0 sequential, 1 flythrough
    ConfItemUINT_cls mCRegion;         // "PovRenderRegion=": 0 working area, 1 all, 2 custom
    ConfItemINT_cls mCCustomMin;       // "PovRegionCustomMin="
    ConfItemINT_cls mCCustomMax;       // "PovRegionCustomMax="
    ConfItemINT_cls mCAnimNinit;       // "PovRenderAnimNinit="

    explicit PovRender_cls(PovRayCtrl_cls* owner);
    void SetToDefault();
    // First and last frame of the region by the scene clock (null clock: the custom range).
    void GetRenderRegion(int& first, int& last, const TimeCtrl_cls* clock) const;
    // "Calc. Auto": the initial sequence number of the region's first frame, stored in
    // "PovRenderAnimNinit=" (unchanged for an unknown region or without a clock).
    void AutoCalc(const TimeCtrl_cls* clock);
};

class PovAdvanced_cls {
public:
    PovFormat_cls* format;
    ConfItemList_cls list;
    ConfItemINT_cls mCMaxTraceLevel;    // "PovMaxTraceLevel="
    ConfItemFLOAT_cls mCTextureGamma;   // "PovTextureGamma="
    ConfItemFLOAT_cls mCLineWidthBase;  // "PovLineWidthBase="
    ConfItemUINT_cls mCLineType;        // "PovLineType=": 0 jointed, 1 open

    explicit PovAdvanced_cls(PovFormat_cls* format);
    void SetToDefault();
    wxString GetStrPovGlobal() const;
    bool ReadStrLine(const wxString& line) { return list.ReadStrLineAll(line); }
    wxString Serialize() const { return list.SerializeAll(); }
};
