// Photon options: global block and per-object switches.
#include "POVRAY/PovPhotons.h"

// Holds the photon settings and writes them as the global photons block and as a switch line per
// object; with type 0 both writers add nothing.
PovPhotons_cls::PovPhotons_cls() { SetToDefault(); }

void PovPhotons_cls::SetToDefault()
{
    list.Clear();
    list.Add(&mCType, "PovPhotonsType=", "0");
    list.Add(&mCCount, "PovPhotonsCount=", "20");
    list.Add(&mCMaxTrace, "PovPhotonsMaxTrace=", "5");
}

wxString PovPhotons_cls::GetStrPovGlobal() const
{
    if (mCType.mValue == 0) return wxString();
    // The setting counts thousands: 20 writes "count 20000". The long long factor keeps the
    // product from overflowing int.
    return "\tphotons {\n" + wxString::Format("\t\tcount %lld", 1000LL * mCCount.mValue) + "\t\tautostop 0" +
           "\t\tjitter 0.4" + wxString::Format("\t\tmax_trace_level %d", mCMaxTrace.mValue) + "\t}\n";
}

void PovPhotons_cls::GetStrPovPhotonSetting(wxString& text, double alpha, double reflectMin, double reflectMax,
                                            bool target, bool collect) const
{
    if (mCType.mValue == 0) return;
    const bool reflection = reflectMin >= 0.1 || reflectMax >= 0.2;
    const bool refraction = alpha <= 0.9;
    const auto v = [](bool b) { return b ? "on " : "off "; };
    // An object that neither reflects nor refracts is no target, even if asked: alpha 0.95 with
    // reflections 0 and 0.1 writes "target off".
    text += wxString("\tphotons{ ") + "target " + v(target && (reflection || refraction)) + "reflection " +
            v(reflection) + "refraction " + v(refraction) + "collect " + v(collect) + "}\n";
}
