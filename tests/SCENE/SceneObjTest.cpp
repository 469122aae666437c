// Placed scene objects without a display: poses with parents and loops, frame conversions, and
// the camera, anchor and light project blocks read back and bounded by their section ends.
#include "PARAM/ParamGroup.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/SceneObj.h"
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {
// Objects found by their root group's label, as the main object finds parents.
std::map<wxString, SceneObj_cls*> gObjects;

// The scene objects find their parents through a static lookup function. This fixture replaces it
// with a search in a map that the tests fill themselves.
class SceneObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        gObjects.clear();
        // The lambda captures nothing, since the map is a global, so it can be stored as a plain
        // function. An unknown label gives null, which means no parent.
        SceneObj_cls::msfnGetSceneObjFromGroupLabel = [](const wxString& label) -> SceneObj_cls* {
            auto it = gObjects.find(label);
            return it == gObjects.end() ? nullptr : it->second;
        };
    }
    void TearDown() override
    {
        // The objects were locals of the test body and are already gone here, so the map's
        // pointers must not be followed, just dropped.
        SceneObj_cls::msfnGetSceneObjFromGroupLabel = nullptr;
        gObjects.clear();
    }
    // Gives the object its three start values and registers it by label. The map keeps a bare
    // pointer, so the object must outlive later lookups, and a second object with the same label
    // replaces the first.
    static void Place(SceneObj_cls& o, const double* t, const double* r, const double* s)
    {
        o.SetInitValueTrans(t[0], t[1], t[2]);
        o.SetInitValueRot(r[0], r[1], r[2]);
        o.SetInitValueScale(s[0], s[1], s[2]);
        gObjects[o.GetLabel()] = &o;
    }
};

void ExpectVec(const double* got, double x, double y, double z, double tol, const char* what)
{
    EXPECT_NEAR(got[0], x, tol) << what;
    EXPECT_NEAR(got[1], y, tol) << what;
    EXPECT_NEAR(got[2], z, tol) << what;
}
}  // namespace

TEST_F(SceneObjects, DefaultCameraLooksAtTheOriginWithItsLens)
{
    CameraPath_cls camera;
    // The pose has to be computed before it is read. The visited set is passed in new for each
    // outer call, so an earlier walk cannot cut this one short.
    EXPECT_TRUE(camera.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
    const Direction_cls& d = camera.currentPose.mCDirection;
    // From (-3, 0, 3) the origin lies along (3, 0, -3), which is (0.7071, 0, -0.7071) at unit
    // length. The tolerance of 1e-4 fits the four digits written here.
    ExpectVec(d.mView, 0.7071, 0, -0.7071, 1e-4, "view");
    ExpectVec(d.mUp, 0.7071, 0, 0.7071, 1e-4, "up");
    ExpectVec(camera.currentPose.mCPosition.mPos, -3, 0, 3, 1e-12, "position");
    // The facing vector is the reverse of the view, pointing from the target back to the camera.
    const std::vector<double> back = camera.GetVDirectionVector(-1, 0);
    ExpectVec(back.data(), -0.7071, 0, 0.7071, 1e-4, "facing vector");
    EXPECT_FLOAT_EQ(camera.viewAngle, 35);
    EXPECT_FLOAT_EQ(camera.clipMin, 0.03f);
    EXPECT_FLOAT_EQ(camera.clipMax, 5000);
    EXPECT_EQ(camera.pickId, 0);
    // The camera never has a parent: its list holds only its own three keys.
    EXPECT_EQ(camera.confList.SerializeAll(), "CameraGeometry=0\nFishEyeOffset=0.000000\nCareraLookAnchor=0\n");
}

TEST_F(SceneObjects, ParentPassesPositionAndScaleNotRotation)
{
    const double parentT[3] = {0, 5, 0}, parentR[3] = {0, 0, 90}, two[3] = {2, 2, 2};
    const double childT[3] = {1, 0, 0}, zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    struct Case {
        bool useParentScale;
        double scale;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SceneObj_cls parent("Parent", true, true), child("Child", true, true);
        Place(parent, parentT, parentR, two);
        Place(child, childT, zero, one);
        child.parentObjectName.mStr = "Parent";
        child.useParentScale.mValue = c.useParentScale;
        ASSERT_TRUE(child.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
        // The parent's scale acts on the child's offset in both cases: 2 * (1, 0, 0) + (0, 5, 0) =
        // (2, 5, 0). Had the quarter turn been applied as well, the child would stand at (0, 7,
        // 0). The flag changes just the child's own scale.
        ExpectVec(child.currentPose.mCPosition.mPos, 2, 5, 0, 1e-12, "child position");
        ExpectVec(child.currentPose.mCPosition.mScale, c.scale, c.scale, c.scale, 1e-12, "child scale");
        // The parent's quarter turn does not reach the child: its view stays +X.
        ExpectVec(child.currentPose.mCDirection.mView, 1, 0, 0, 1e-9, "child view");
        // Both objects die at the end of this pass, so their pointers leave the map first.
        gObjects.clear();
    }
}

TEST_F(SceneObjects, OwnLabelAsParentAndLoopsAreCut)
{
    const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1}, at[3] = {1, 2, 3}, two[3] = {2, 2, 2};
    SceneObj_cls a("A", true, true), b("B", true, true);
    Place(a, at, zero, one);
    Place(b, zero, zero, two);
    a.parentObjectName.mStr = "A";
    ASSERT_TRUE(a.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
    ExpectVec(a.currentPose.mCPosition.mPos, 1, 2, 3, 1e-12, "own label is no parent");

    // A -> B -> A: B is computed as if it had no parent, A from B; both are flagged.
    a.parentObjectName.mStr = "B";
    b.parentObjectName.mStr = "A";
    ASSERT_TRUE(a.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
    ExpectVec(b.currentPose.mCPosition.mPos, 0, 0, 0, 1e-12, "B without parent");
    // B stands at zero with scale 2, so A becomes 2 * (1, 2, 3) + 0 = (2, 4, 6).
    ExpectVec(a.currentPose.mCPosition.mPos, 2, 4, 6, 1e-12, "A from B");
    // The check is run on both objects, since a flag says that the object itself lies on the loop.
    a.CheckReferenceLoop(false, nullptr);
    b.CheckReferenceLoop(false, nullptr);
    EXPECT_TRUE(a.referenceLoop);
    EXPECT_TRUE(b.referenceLoop);

    // C -> A -> B -> A: the loop above C does not hold C; C's walk ends without flagging it.
    SceneObj_cls c("C", true, true);
    Place(c, zero, zero, one);
    c.parentObjectName.mStr = "A";
    c.CheckReferenceLoop(false, nullptr);
    EXPECT_FALSE(c.referenceLoop);
    EXPECT_TRUE(c.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
}

// The pose's axes equal those of turning view +X, up +Z by yaw, pitch and roll in turn.
TEST_F(SceneObjects, DirectionMatchesTheStepwiseTurns)
{
    // The rows hold roll, pitch and yaw in that order. They cover single turns, mixed turns, a yaw
    // beyond half a circle and a pitch close to vertical, where the angles are hard to recover.
    const double cases[][3] = {{0, 45, 0}, {30, 0, 0}, {20, -35, 130}, {-75, 60, -200}, {10, 0, 30}, {0, 89, 45}};
    for (const auto& r : cases) {
        Direction_cls stepwise;
        const double view[3] = {1, 0, 0}, up[3] = {0, 0, 1};
        stepwise.Setv(view, up);
        stepwise.NormalizeAndOrthogonalize();
        // Three separate calls fix the order of the turns: yaw first, then pitch, then roll about
        // the axes already turned.
        stepwise.RotateYPR(r[2], 0, 0);
        stepwise.RotateYPR(0, r[1], 0);
        stepwise.RotateYPR(0, 0, r[0]);
        // Recomputes the angles from the turned axes, so that they can be compared with those of
        // the direct calculation below.
        stepwise.UpdateYPR(true);
        const Direction_cls d = SceneObj_cls::DirectionFromRotation(r);
        ExpectVec(d.mView, stepwise.mView[0], stepwise.mView[1], stepwise.mView[2], 1e-9, "view");
        ExpectVec(d.mUp, stepwise.mUp[0], stepwise.mUp[1], stepwise.mUp[2], 1e-9, "up");
        ExpectVec(d.mRight, stepwise.mRight[0], stepwise.mRight[1], stepwise.mRight[2], 1e-9, "right");
        EXPECT_NEAR(d.mRoll, stepwise.mRoll, 1e-6);
        EXPECT_NEAR(d.mPitch, stepwise.mPitch, 1e-6);
    }
}

TEST_F(SceneObjects, RelativeVectorUndoesGlobalVector)
{
    const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1}, turn[3] = {20, -35, 130};
    SceneObj_cls o("O", true, true);
    Place(o, zero, turn, one);
    float v[3] = {0.3f, -1.2f, 2.5f};
    o.CalcGlobalVector(v, -1, 0, 0);
    // Checks first that the vector really moved. Otherwise two functions that do nothing would
    // pass the round trip.
    EXPECT_GT(std::fabs(v[0] - 0.3f), 0.1f);
    o.CalcRelativeVector(v, -1, 0, 0);
    EXPECT_NEAR(v[0], 0.3f, 1e-5);
    EXPECT_NEAR(v[1], -1.2f, 1e-5);
    EXPECT_NEAR(v[2], 2.5f, 1e-5);
    float w[3] = {1, 2, 3};
    o.CalcRelativeVector(w, -1, 7, 0);  // an unknown order code turns nothing
    // Exact comparison is right here, because a vector that is not turned goes through no
    // arithmetic that could round it.
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 2);
    EXPECT_EQ(w[2], 3);
    // The global vector of (1, 0, 0) is the pose's view vector.
    ASSERT_TRUE(o.UpdateCurrentObj(-1, 0, SceneObjVisited_cls()));
    float x[3] = {1, 0, 0};
    o.CalcGlobalVector(x, -1, 0, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(x[k], o.currentPose.mCDirection.mView[k], 1e-5) << k;
}

TEST_F(SceneObjects, CameraAndAnchorBlocksStopAtTheirSectionEnd)
{
    CameraPath_cls camera;
    AnchorPath_cls anchor;
    const double at[3] = {0.25, -0.5, 0.75};
    anchor.translateGroup->SetKeyFrame(at, 3);
    const wxString anchorText = anchor.Serialize();
    AnchorPath_cls other;
    // An empty camera block directly followed by the anchor's: the anchor keys still arrive.
    std::wistringstream in((wxString("CameraGeometry=2\n") + anchorText + "---AllLightSource\n").ToStdWstring());
    wxString line = "---CameraPath";
    camera.ReadStrLine(in, line);
    EXPECT_EQ(camera.cameraGeometry.mValue, 2);
    // The header that stopped the camera has already been taken from the stream. It comes back in
    // line, and the next reader needs it from there.
    EXPECT_EQ(line, "---AnchorPath");
    other.ReadStrLine(in, line);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(other.translateGroup->mvCParam[k].GetInterpolatedValue(-1, -1, false), at[k]) << k;

    // The scale is kept with the other groups; the next section's header is left over.
    CameraPath_cls written;
    const double lens[3] = {60, 0.1, 100}, scale[3] = {2, 2, 2};
    written.propertyGroup->SetKeyFrame(lens, 3);
    written.scaleGroup->SetKeyFrame(scale, 3);
    written.lookAnchor.mValue = true;
    const wxString text = written.Serialize();
    ASSERT_TRUE(text.StartsWith("---CameraPath\n"));
    // The first line is cut off because a reader is called after its header has been consumed. A
    // foreign header is added to check where the reading stops.
    std::wistringstream in2((text.AfterFirst('\n') + "---LightSRC 0\n").ToStdWstring());
    CameraPath_cls read;
    line = "---CameraPath";
    read.ReadStrLine(in2, line);
    EXPECT_EQ(line, "---LightSRC 0");
    EXPECT_TRUE(read.lookAnchor.mValue);
    // Comparing the whole text covers every written setting at once, including those not checked
    // one by one.
    EXPECT_EQ(read.Serialize(), text);
    read.UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
    EXPECT_FLOAT_EQ(read.viewAngle, 60);
    EXPECT_DOUBLE_EQ(read.currentPose.mCPosition.mScale[0], 2);
}

TEST_F(SceneObjects, CameraReadsPropertyBeforeTranslate)
{
    CameraPath_cls written;
    const double where[3] = {1, 2, 3}, lens[3] = {50, 0.5, 50};
    written.translateGroup->SetKeyFrame(where, 3);
    written.propertyGroup->SetKeyFrame(lens, 3);
    // The property group is put ahead of the translate group on purpose. Reading must recognise a
    // group by its own header and not by its position.
    const wxString text = "CameraGeometry=1\n" + written.propertyGroup->Serialize() +
                          written.translateGroup->Serialize() + "---AnchorPath\n";
    std::wistringstream in(text.ToStdWstring());
    CameraPath_cls read;
    wxString line = "---CameraPath";
    read.ReadStrLine(in, line);
    EXPECT_EQ(line, "---AnchorPath");
    EXPECT_EQ(read.translateGroup->Serialize(), written.translateGroup->Serialize());
    EXPECT_EQ(read.propertyGroup->Serialize(), written.propertyGroup->Serialize());
}

TEST_F(SceneObjects, LightBlockKeepsScaleAndReadsOlderBlocks)
{
    LightSRCCtrl_cls set;
    LightSRC_cls* light = set.lights[0];
    EXPECT_EQ(light->pickId, 10);
    // The time line shows Translate, Rotation, Scale and Strength under the light's folder.
    ASSERT_EQ(light->rootGroup->mvpCChild.size(), 4u);
    // The order of the children matters as well as their number, so the last one is checked to be
    // the strength group.
    EXPECT_EQ(light->rootGroup->mvpCChild[3], light->strengthGroup);
    const double scale[3] = {0.5, 0.25, 0.125};
    light->scaleGroup->SetKeyFrame(scale, 3);
    light->type.mValue = LightSRC_cls::SPOT_LIGHT;
    light->parentObjectName.mStr = "Camera Path";
    const wxString text = light->Serialize();
    LightSRCCtrl_cls other;
    // The light's header line is dropped, as a caller would have read it already. The reader stops
    // at the end mark and leaves it in line.
    std::wistringstream in(text.AfterFirst('\n').ToStdWstring());
    wxString line;
    other.lights[0]->ReadStrLine(in, line);
    EXPECT_EQ(line, "--LightSRCEnd");
    EXPECT_EQ(std::string(other.lights[0]->Serialize().utf8_str()), std::string(text.utf8_str()));
    EXPECT_EQ(other.lights[0]->parentObjectName.mStr, "Camera Path");

    // An older block (groups one by one, no scale, no root) still reads, scale untouched.
    const wxString old = "LightSRC0Type=0\n" + light->translateGroup->Serialize() + light->rotationGroup->Serialize() +
                         light->strengthGroup->Serialize() + "--LightSRCEnd\n";
    LightSRCCtrl_cls third;
    std::wistringstream in2(old.ToStdWstring());
    // On entry line still holds the end mark of the first read. The new block must be read from
    // the stream all the same.
    third.lights[0]->ReadStrLine(in2, line);
    EXPECT_EQ(third.lights[0]->type.mValue, 0);
    EXPECT_EQ(third.lights[0]->translateGroup->Serialize(), light->translateGroup->Serialize());
    // The block has no scale, so the default of 0.05 must remain and not the 0.5 set on the light
    // it was written from.
    EXPECT_DOUBLE_EQ(third.lights[0]->scaleGroup->mvCParam[0].GetInterpolatedValue(-1, -1, false), 0.05);
}

TEST_F(SceneObjects, LightFollowsItsParentAndListsOnlyLightsInUse)
{
    LightSRCCtrl_cls set;
    AnchorPath_cls anchor;
    gObjects[anchor.GetLabel()] = &anchor;
    // All lights are registered, not just those in use, so the tests below on which lights count
    // do not depend on the map.
    for (int i = 0; i < LightSRCCtrl_cls::kLights; ++i)
        gObjects[set.lights[i]->GetLabel()] = set.lights[i];
    const double at[3] = {0, 0, 4};
    anchor.translateGroup->SetKeyFrame(at, 3);
    LightSRC_cls* light = set.lights[0];
    light->type.mValue = LightSRC_cls::POINT_LIGHT;
    light->parentObjectName.mStr = "Anchor";
    // The places must be brought up to date before GetLightInfo, since the anchor was moved after
    // the set was built.
    set.UpdateCurrentObj(-1);
    float position[4], angles[2];
    set.GetLightInfo(-1, position, angles, 0, 0, false);
    EXPECT_FLOAT_EQ(position[0], 2);
    // The light's own height of 2.828 is added to the anchor's 4, while x stays 2 because the
    // anchor is not moved sideways.
    EXPECT_FLOAT_EQ(position[2], static_cast<float>(2.82842712 + 4));
    EXPECT_FLOAT_EQ(position[3], 1);
    EXPECT_EQ(set.GetVstrLights(), (std::vector<wxString>{"LightSRC0", "LightSRC1"}));
    EXPECT_EQ(set.GetVpCObjectPositionLink().size(), 2u);
    // The list holds addresses of the lights' own poses, so a caller sees later updates without
    // asking again.
    EXPECT_EQ(set.GetVpCObjectPositionLink()[0], &light->currentPose);
    // Lights not in use are no parents.
    EXPECT_EQ(set.GetPCLightsFromGroupLabel("LightSRC5"), nullptr);
    EXPECT_EQ(set.GetPCLightsFromGroupLabel("LightSRC1"), set.lights[1]);
    // A parameter is found by its name even for a light that is not in use, unlike the parent
    // lookup above.
    EXPECT_NE(set.GetPCParamFromID("LightSRC6 Strength Strength"), nullptr);
}

TEST_F(SceneObjects, AreaLightJittersByHaltonRowsExceptSampleZero)
{
    LightSRCCtrl_cls set;
    LightSRC_cls* light = set.lights[0];
    light->type.mValue = LightSRC_cls::POINT_LIGHT;
    light->lightArea.mValue = true;
    light->lightAreaSize.mValue = 0.2f;
    set.UpdateCurrentObj(-1);
    float p0[4], p5[4];
    set.GetLightInfo(-1, p0, nullptr, 0, 0, false);
    set.GetLightInfo(-1, p5, nullptr, 0, 5, false);
    // Sample 0 must give the exact place, so an image made from a single sample is not shifted.
    EXPECT_FLOAT_EQ(p0[0], 2);
    const float* h[3] = {Halton_cls::msAHaltonX, Halton_cls::msAHaltonY, Halton_cls::msAHaltonZ};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p5[k] - p0[k], 0.2 * (h[k][5] - 0.5), 1e-6) << k;
}

// The POV-Ray placement text, letter for letter: scale, the rotations of the order code around
// the pivot, translate, then the parent's scale and place; a parent chain that comes back stops.
TEST_F(SceneObjects, PovModelViewText)
{
    // The turn has 10 degrees about x and 30 about z. Order code 5 writes z before x and code 0
    // the reverse, and the zero turn about y gives no line.
    const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1}, turn[3] = {10, 0, 30}, two[3] = {2, 2, 2};
    SceneObj_cls o("O", true, true);
    Place(o, zero, turn, one);
    struct Case {
        // An empty pivot leaves out the pair of translate lines around the rotations. With code 6
        // no rotation is written, but the pair still is.
        std::vector<double> pivot;
        int order;
        const char* text;
    } cases[] = {
        {{}, 5, "\trotate<0.0000,0.0000,30.0000>\n\trotate<10.0000,0.0000,0.0000>\n"},
        {{}, 0, "\trotate<10.0000,0.0000,0.0000>\n\trotate<0.0000,0.0000,30.0000>\n"},
        {{1, 2, 3}, 5,
         "\ttranslate -<1.0000,2.0000,3.0000>\n\trotate<0.0000,0.0000,30.0000>\n\trotate<10.0000,0.0000,0.0000>\n"
         "\ttranslate +<1.0000,2.0000,3.0000>\n"},
        {{1, 2, 3}, 6, "\ttranslate -<1.0000,2.0000,3.0000>\n\ttranslate +<1.0000,2.0000,3.0000>\n"},
    };
    for (const Case& c : cases) {
        // The text starts with a word of its own to show that the function appends and does not
        // overwrite.
        wxString out = "kept ";
        o.GetStrPovModelView(out, -1, c.pivot, c.order, 0);
        EXPECT_EQ(std::string(out.utf8_str()), std::string("kept ") + c.text) << c.order;
    }
    // Nothing for an object in its own place; scale and translate for a parent.
    SceneObj_cls still("Still", true, true), parent("P", true, true);
    Place(still, zero, zero, one);
    const double at[3] = {0.5, -1, 0};
    Place(parent, at, zero, two);
    wxString none;
    // With no shift, no turn, a scale of 1 and no parent, nothing at all is written.
    still.GetStrPovModelView(none, -1, {}, 0, 0);
    EXPECT_TRUE(none.empty());
    still.parentObjectName.mStr = "P";
    wxString child;
    still.GetStrPovModelView(child, -1, {}, 0, 0);
    EXPECT_EQ(std::string(child.utf8_str()), "\tscale<2.0000,2.0000,2.0000>\n\ttranslate<0.5000,-1.0000,0.0000>\n");
    // A loop P -> Still -> P writes each once, even when the loop flag was never set.
    parent.parentObjectName.mStr = "Still";
    wxString loop;
    still.GetStrPovModelView(loop, -1, {}, 0, 0);
    // The walk goes from Still to P and meets Still again, where it ends. The text is therefore
    // the same as without the loop.
    EXPECT_EQ(std::string(loop.utf8_str()), "\tscale<2.0000,2.0000,2.0000>\n\ttranslate<0.5000,-1.0000,0.0000>\n");
    // Small values keep their digits instead of reading 0.
    const double tiny[3] = {0.00002, 0, 0};
    SceneObj_cls small("Small", true, true);
    Place(small, tiny, zero, one);
    wxString smallText;
    small.GetStrPovModelView(smallText, -1, {}, 0, 0);
    // Four decimals would turn 0.00002 into 0.0000, so this component gets more digits while the
    // zeros beside it keep four.
    EXPECT_EQ(std::string(smallText.utf8_str()), "\ttranslate<0.00002,0.0000,0.0000>\n");
}

TEST_F(SceneObjects, PovModelViewMatrixOfTheDefaultCamera)
{
    CameraPath_cls camera;
    // The matrix is written from the current pose, so the pose is computed first.
    camera.UpdateCurrentObj(-1, 0, SceneObjVisited_cls());
    wxString out;
    camera.GetStrPovModelViewMatrix(out);
    // The rows tell where the x, y and z axes go, followed by the shift. The first row is the
    // camera's view, the third its up vector and the last its place, as in the default camera
    // test.
    EXPECT_EQ(std::string(out.utf8_str()),
              "\tmatrix <\n\t\t0.7071,0.0000,-0.7071,\n\t\t0.0000,1.0000,0.0000,\n\t\t0.7071,0.0000,0.7071,\n"
              "\t\t-3.0000,0.0000,3.0000>\n");
}
