// The one multi-part renderer of wide-angle views (fish-eye, cube-corner fish-eye, cylindrical
// panorama, equirectangular, dual and spherical fish-eye) and its output meshes. The views drive
// it from their paint pipeline: prepare the part buffers, draw the scene once per part, gather.
#pragma once
#include "VIEW/FBO.h"
#include "VIEW/GLPerspective.h"
#include "VIEW/PositionAndDirection.h"
#include <memory>

class FishEye_cls {
public:
    int mPartSize = 2048;
    int mOutputWidth = 0, mOutputHeight = 0;
    std::unique_ptr<FBO_cls> mpCFBO[6];
    std::unique_ptr<FBO_cls> mpCFBOEnsemble[6];
    int mFishEyeAngle = -1;
    unsigned mFishEyeLists[4] = {};
    unsigned mCubeCornerLists[4] = {};
    unsigned mERLists[6] = {};
    bool mbERListsMade = false;
    unsigned mDualLists[6] = {};
    bool mbDualListsMade = false;
    unsigned mSphericalLists[6] = {};
    bool mbSphericalListsMade = false;

    // The process's one instance, through which the views reach it (made on first use).
    static FishEye_cls* GetPCFishEye();
    static void DeleteFishEye();

    // Part counts, view angles and camera turns by multi-panel mode (geometry minus one).
    static int GetPartCount(int mode);
    static double GetPartViewAngle(int mode, double viewAngle);
    // Pitch the paint pipeline gives the view camera before a cube-corner frame.
    static constexpr double kCubeCornerPitch = -35.2643;
    static constexpr double kCubeCornerAngle = 126.8698;
    static constexpr double kPull = 0.9325151443481445;  // tan 45 / tan 47

    FishEye_cls() = default;
    ~FishEye_cls();
    FishEye_cls(const FishEye_cls&) = delete;
    FishEye_cls& operator=(const FishEye_cls&) = delete;

    FBO_cls* GetPCFBO(bool ensemble, int index) const;
    void MakeFishEyePrepare(int outW, int outH, int partSize, int colourDepth, int count, bool ensemble);
    void MakeFishEyeProcessFH(int index, const PositionAndDirection_cls& camera, const GLPerspective_cls& projection,
                              int mode, bool depthTexture, bool clear, bool ensemble);
    void SetPerspectiveAndViewport(int index, const PositionAndDirection_cls& camera,
                                   const GLPerspective_cls& projection, int mode);
    void MakeFishEyeProcessLH(int index, bool ensemble, bool gamma, int pass, int passes);
    bool MakeStencilMaskForParts(int index, int mode);

    void GatherFishEye(double angle, bool additive, int w, int h, int eye, bool showDepth, bool cubeCorner);
    void GatherCylinder(double angle, bool additive, int w, int h, int eye, bool showDepth);
    void GatherEquirectangular(bool additive, int w, int h, int eye, bool showDepth);
    void GatherDualFishEye(bool additive, int w, int h, int eye, bool showDepth);
    void GatherSphericalFishEye(bool additive, int w, int h, int eye, bool showDepth);

    static void ModifyForFishEye(PositionAndDirection_cls& camera, int index);
    static void ModifyForCylinder(PositionAndDirection_cls& camera, int index);
    static void ModifyForEquirectangular(PositionAndDirection_cls& camera, int index);
    static void ModifyForCubeCorner(PositionAndDirection_cls& camera, int index);
    void SetUptoViewport(GLPerspective_cls& projection, PositionAndDirection_cls& camera, int index, int mode);
    static void ModifyByDomeTilt(PositionAndDirection_cls&) {}

    static void MakeStencilBegin();
    static void MakeStencilEnd();
    static void MakeCirclePatternOnStencil();
    static void MakePanoramaMaskPatternOnStencil(double f);

    // --- output meshes
    // Polar (azimuthal equidistant) place of direction D for a field of F degrees: the whole
    // field fills the disc of radius 0.5.
    static void MapFishEye(const double* d, double field, double& x, double& y);
    // Longitude and latitude in radians to the band x in [-0.5, 0.5], y in [-0.25, 0.25].
    static void MapEquirectangular(double longitude, double latitude, double& x, double& y);
    // Horizontal and vertical angle in degrees for a panorama of field F.
    static void MapCylinder(double horizontal, double vertical, double field, double& x, double& y);
    // Longitude (to the right) and latitude of an output-frame direction, radians.
    static void DirectionToLonLat(const double* d, double& longitude, double& latitude);
    // Texture coordinate of a 94-degree part for a place on its 90-degree face.
    static double AdjustUV(double a) { return (2.0 * a - 1.0) * kPull * 0.5 + 0.5; }
    static void AdjustUVB(double& a, double& b, double& c, double& d);
    // The part camera's view, up and right in the output frame (+x right, +y up, +z view).
    static void GetPartBasis(int mode, int index, double* view, double* up, double* right);
    // Output-frame direction shown at texture place (s, t) of a part buffer (plain, not pulled).
    static void GetPartDirection(int mode, int index, double s, double t, double* d);

    static void DrawDomeTexSegment(double u, double vA, double vB, double xA, double xB, double yA, double yB,
                                   double zA, double zB, double field);
    static void DrawDomeTexSegmentB(double uA, double uB, double vA, double vB, double xA, double xB, double yA,
                                    double yB, double zA, double zB, double field);
    void MakeLists(double angle);
    void MakeListsER();
    void MakeListsDual();
    void MakeListsSpherical();

private:
    void DeleteLists(unsigned* lists, int n);
    void GatherGLSetting(bool additive, int w, int h);
    void GatherBegin(bool additive, int eye, bool blendOver, bool shader);
    void GatherEnd(bool shader);
    void BindPart(int index, bool showDepth);
    void DrawPartLists(const unsigned* lists, int n, bool showDepth);
    void DrawPanoramaMesh(int index, double f);
};
