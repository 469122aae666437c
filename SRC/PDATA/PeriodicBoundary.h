// The one periodic box of the program: type, effect, size and three base vectors.
// Read by the interpolation rate workers and by filters; saved in the project file.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <vector>
#include <wx/string.h>

class SnapData_cls;

class PeriodicBoundary_cls {
public:
    PeriodicBoundary_cls();
    ~PeriodicBoundary_cls();
    PeriodicBoundary_cls(const PeriodicBoundary_cls&) = delete;
    PeriodicBoundary_cls& operator=(const PeriodicBoundary_cls&) = delete;

    // The program's instance (owned by the application object); null before it exists.
    static PeriodicBoundary_cls* mspCInstance;
    static PeriodicBoundary_cls* GetPCPeriodic() { return mspCInstance; }

    ConfItemList_cls mCConfItemList;
    ConfItemUINT_cls mCPeriodicType;
    ConfItemUINT_cls mCPeriodicEffect;
    ConfItemFLOATARRAY_cls mCBoxSize;
    ConfItemFLOATARRAY_cls mCBaseVector[3];

    void SetToDefault();
    // Base vector i scaled per axis by the box size.
    void GetBoundaryVector(float* out, int i) const;
    bool IsOrthographic() const;
    // The edges of the cell: the parallelepiped spanned by the boundary vectors from the origin,
    // in the current GL colour and matrix (PeriodicBoundaryGL.cpp).
    void GLDraw() const;
    std::vector<float> GetCenter() const;
    // Sets the base vectors to the extent of the snapshot's particles; nothing without one.
    void AutoCalculate(const SnapData_cls* shown);
    wxString Serialize() const;
    bool ReadStrLine(const wxString& line);

    int GetType() const { return static_cast<int>(mCPeriodicType.mValue); }
    int GetEffect() const { return static_cast<int>(mCPeriodicEffect.mValue); }
};

// Minimal-image helpers shared by the rate workers and the tests.
namespace Periodic {
// The displacement d moved into [-L/2, L/2] by whole box lengths; unchanged when it already
// lies there (both ends inclusive) or when d or L is not finite or L is not positive.
float WrapDisplacement(float d, float L);
// True when d lies outside [-L/2, L/2] for a usable box length.
bool IsJump(float d, float L);
}  // namespace Periodic
