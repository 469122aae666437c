// Per-view projection settings (block "Panel<n>Camera") with the user's Lua expression for the
// near and far planes, and the camera description handed to the POV-Ray exporter.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaBase.h"
#include "VIEW/PositionAndDirection.h"
#include <istream>

class GLCameraProperty_cls : public LuaBase_cls {
public:
    ConfItemList_cls mCConfItemList;
    ConfItemFLOAT_cls mCPersAngle;
    ConfItemFLOAT_cls mCOrthoScale;
    ConfItemFLOAT_cls mCDepthMin;
    ConfItemFLOAT_cls mCDepthMax;
    ConfItemSTR_cls mCExpression;

    explicit GLCameraProperty_cls(unsigned view = 0);
    void SetTag(const wxString& tag) { mCConfItemList.SetTag(tag); }
    void Serialize(wxString& text) const { mCConfItemList.SerializeAllWithTag(text); }
    bool ReadStrLine(std::wistream& stream, const wxString& line)
    {
        return mCConfItemList.ReadStrLineAllWithTag(stream, line);
    }
    // Near and far of this frame: the expression's two results, or the stored planes when it
    // fails. A failing text is reported once, not on every frame.
    void GetMinAndMax(float& minOut, float& maxOut, float t, double nt);

private:
    wxString mStrLastFailed;
};

class CameraStructure_cls {
public:
    PositionAndDirection_cls mCPose;
    Position_cls mCAnchor;
    float mAngle;
    bool mbFishEye, mbEquirectangular, mbSphericalFishEye, mbOrthographic;

    CameraStructure_cls(const PositionAndDirection_cls& pose, const Position_cls& anchor, float angle, bool fishEye,
                        bool orthographic, bool equirectangular, bool sphericalFishEye)
        : mCPose(pose), mCAnchor(anchor), mAngle(angle), mbFishEye(fishEye), mbEquirectangular(equirectangular),
          mbSphericalFishEye(sphericalFishEye), mbOrthographic(orthographic)
    {
    }
    CameraStructure_cls(const CameraStructure_cls&) = default;
    wxString GetPovStrCameraType() const;
    float GetAngleOverride(float angle) const { return mbSphericalFishEye || mbEquirectangular ? 360.0f : angle; }
};
