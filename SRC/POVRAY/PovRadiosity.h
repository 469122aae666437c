// Radiosity options: the radiosity block of global_settings and the radiosity lines of the
// option file. Owned by the export controller.
#pragma once
#include "POVRAY/PovOptions.h"

class PovRadiosity_cls : public PovOptions_cls {
public:
    static const char* const msOnOff[2];  // "off", "on"
    PovRayCtrl_cls* owner;
    ConfItemUINT_cls mCType;            // "PovRadiosityType=": 0 none, 1 pretrace only, 2 fully trace
    ConfItemUINT_cls mCReuse;           // "PovRadiosityReuse=": 0 no, 1 save, 2 load
    ConfItemSTR_cls mCPathDir;          // "PovRadiosityPathDir="
    ConfItemINT_cls mCCount;            // "PovRadiosityCount="
    ConfItemFLOAT_cls mCError;          // "PovRadiosityError="
    ConfItemFLOAT_cls mCMinimumReuse;   // "PovRadiosityMinimumReuse="
    ConfItemINT_cls mCRecursionLimit;   // "PovRadiosityRecursionLimit="
    ConfItemINT_cls mCNearestCount;     // "PovRadiosityNearestCount="
    ConfItemFLOAT_cls mCTraceStart;     // "PovRadiosityTraceStrat="
    ConfItemFLOAT_cls mCTraceEnd;       // "PovRadiosityTraceEnd="
    ConfItemBOOL_cls mCZeroAmbient;     // "PovRadiosityZeroAmbient="
    ConfItemBOOL_cls mCMedia;           // "PovRadiosityMedia="
    ConfItemBOOL_cls mCNormal;          // "PovRadiosityNormal="
    ConfItemUINT_cls mCHighReproduce;   // "PovRadHighReproduce="

    explicit PovRadiosity_cls(PovRayCtrl_cls* owner);
    void SetToDefault();
    wxString GetStrPovGlobal() const;
    wxString GetStrPovIni() const;
    bool IsRadiosityFormatOK() const;
    // The rows the panel shows: row 1 always; 2, 3, 4, 8, 9, 10 with radiosity on; the tweak
    // rows 5, 6, 7 only with radiosity on and "PovTweaks=" 1.
    bool IsRowShown(int row) const;
};
