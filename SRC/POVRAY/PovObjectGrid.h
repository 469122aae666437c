// POV-Ray text of the grid filter's line grids: square grids in an axis plane, the far walls of a
// cube and concentric rings; each straight line is one TUBEFIN call. Used by FilterGrid_cls.
#pragma once
#include "POVRAY/PovSerialize.h"
#include "VIEW/PositionAndDirection.h"
#include <wx/string.h>

class PovObjectGrid_cls : public PovSerialize_cls {
public:
    // Put in front of every TUBEFIN line and of the "no_shadow" line.
    wxString mstrLinePrefix;

    // Square grids in the plane z = pos, y = pos or x = pos, lo to hi on both axes in n steps.
    void GetStrPovBasicGridZ(wxString& out, double lo, double hi, int n, double pos, float r);
    void GetStrPovBasicGridY(wxString& out, double lo, double hi, int n, double pos, float r);
    void GetStrPovBasicGridX(wxString& out, double lo, double hi, int n, double pos, float r);
    // The three walls of the cube lo..hi on the side the camera looks towards.
    void GetStrPovBasicGridCubic(wxString& out, double lo, double hi, int n, float r, PositionAndDirection_cls pose);
    // Concentric tori (radius lo..hi in n steps, not below 0) turned into the x-y plane.
    void GetStrPovGridCircular(wxString& out, double lo, double hi, int n, float r, PositionAndDirection_cls pose);
    // An averaged texture of one colour and "no_shadow".
    void GetStrPovTexture(wxString& out, const float rgba[4]);

    // More steps than this are written as this many (a huge count would make a huge scene).
    static constexpr int kMaxSteps = 100000;

private:
    // One TUBEFIN line; none when both ends print alike (POV-Ray refuses a zero-length cylinder).
    void Tube(wxString& out, const float a[3], const float b[3], float r);
    template <class Fn>
    static void ForEachValue(double lo, double hi, int n, Fn fn);
};
