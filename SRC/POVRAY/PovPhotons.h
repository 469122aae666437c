// Photon options: the photons block of global_settings and each object's photon switches.
#pragma once
#include "POVRAY/PovOptions.h"

class PovPhotons_cls : public PovOptions_cls {
public:
    ConfItemUINT_cls mCType;      // "PovPhotonsType=": 0 no photons, 1 use photons
    ConfItemINT_cls mCCount;      // "PovPhotonsCount=", thousands
    ConfItemINT_cls mCMaxTrace;   // "PovPhotonsMaxTrace="

    PovPhotons_cls();
    void SetToDefault();
    wxString GetStrPovGlobal() const;
    wxString GetStrPovIni() const { return wxString(); }
    void GetStrPovPhotonSetting(wxString& text, double alpha, double reflectMin, double reflectMax, bool target,
                                bool collect) const;
};
