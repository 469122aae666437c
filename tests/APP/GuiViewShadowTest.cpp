// Lights and shadows of the real main window's views (under Xvfb): a project's lights over a
// sphere on the ground, the shadow pass and its types and colour from the draw-option page, and
// two shadow-casting lights.
#include "GuiViewFixture.h"

using namespace guiview;

namespace {
// A light section as a project holds it: one parallel light that falls at 45 degrees towards -x
// (rotation pitch 45, yaw 180), enabled or not, casting shadows or not.
wxString OneFallingLightSection(bool enable, bool castShadow)
{
    wxString group = "-ParamGroup=LightSRC0 Rotation\ndimension=3\nlink=1\nexpression=0\nshy=0\n"
                     "strExpression=return x,y,z\nStart\n";
    const char* names[3] = {"x", "y", "z"};
    const int values[3] = {0, 45, 180};
    for (int k = 0; k < 3; ++k)
        group += wxString::Format("Parameter_%s\ntimeDepend=1\nperiodic=0\nitemnum 1\n0 0 %d 0 0 \n", names[k], values[k]);
    return wxString("---AllLightSource\nLightNumber=1\n---LightSRC 0\nLightSRC0Type=3\n") + "LightSRC0Enable=" +
           (enable ? "1" : "0") + "\nLightSRC0CastShadow=" + (castShadow ? "1" : "0") + "\n" + group +
           "--LightSRCEnd\n---AllLightSourceEnd\n";
}
}  // namespace

// The views' scene for shadows: a small sphere (type 0, radius 0.25) at (-0.5, 0, 0) over the
// top of a large one (type 1, radius 20) whose top at z = -1 is the ground, loaded and ready.
class GuiViewShadow : public GuiView {
protected:
    void LoadSphereOverGround()
    {
        {
            GrammerBase_cls& g = mMain->mpCDataLoader->GetGrammer();
            g.SetDataType(0);
            g.SetHeaderGrammer({0, 1});
            g.SetBodyGrammer({0, 7});
            mMain->mpCDataLoader->mReadAsSequence = 1;
            mMain->mpCDataLoader->SetLoadInfo();
            for (int f = 0; f < 2; ++f) {
                FILE* out = std::fopen(mDir.File(wxString::Format("shade%04d.dat", f).ToStdString()).c_str(), "wb");
                const float t = static_cast<float>(f), small[3] = {-0.5f, 0, 0}, ground[3] = {-1.5f, 0, -21};
                const int32_t n = 2, type0 = 0, type1 = 1;
                std::fwrite(&t, 4, 1, out);
                std::fwrite(&n, 4, 1, out);
                std::fwrite(small, 4, 3, out);
                std::fwrite(&type0, 4, 1, out);
                std::fwrite(ground, 4, 3, out);
                std::fwrite(&type1, 4, 1, out);
                std::fclose(out);
            }
            mMain->mpCDataLoader->OpenDataFile(wxString::FromUTF8(mDir.File("shade0000.dat")));
        }
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        ASSERT_NE(seq->GetPCGLDrawData(), nullptr);
        ASSERT_NE(seq->GetPCGLDrawData()->GetShadowVolume(), nullptr);
        GLAttribute_cls::mspCDrawOptionLink->mCClassify.mValue = 1;  // each type with its own material
        const char* radius[2] = {"0.25", "20"};
        for (int t = 0; t < 2; ++t) {
            GLAttribute_cls* a = seq->GetPCGLAttribute(t);
            const wxString p = a->mStrPrefix;
            wxString text = "-BeginConfItem" + p + "GLAttrib\n" + p + wxString::Format("DrawType=%d\n", GLAttribute_cls::DRAW_SPHERE) +
                            p + "RadiusType=1\n" + p + "RadiusFactorForConst=" + radius[t] + "\n" + p + "CastShadow=" +
                            (t == 0 ? "1" : "0") + "\n" + p + "LightRecieve=1 1 1 1 1 1 1\n-EndConfItem\n";
            std::wistringstream in(text.ToStdWstring());
            std::wstring line;
            while (std::getline(in, line))
                a->ReadStrLine(in, line);
            ASSERT_EQ(a->GetDrawType(), GLAttribute_cls::DRAW_SPHERE);
        }
        MainGLCanvas_cls* v = View(0);
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { v->RefreshEX(true); }));
    }
    // Chooses a shadow type in the draw-option page's "Shadow" list, as the list's own event.
    void ChooseShadowType(unsigned type)
    {
        DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
        auto* list = static_cast<wxComboBox*>(gui->mpCPanel->GetPCwxWindow(gui->miShadow + 1));
        list->SetSelection(int(type));
        wxCommandEvent e(wxEVT_COMMAND_COMBOBOX_SELECTED, list->GetId());
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
        Pump(2);
    }
};

TEST_F(GuiViewShadow, TheProjectsLightsLightTheViewAndDriveItsShadowPass)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    MainGLCanvas_cls* v = View(0);
    ShadowVolume_cls::msCShadowType.mValue = 1;

    // Paints after reading the light section; gives the brightness (r + g + b) of the lit top of
    // the ground beside the small sphere, where gluProject puts it.
    auto paint = [&](const wxString& lightSection) {
        mMain->ReadProjectText(lightSection);
        drawer->GetShadowVolume()->mbUsed = false;
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        EXPECT_TRUE(v->mbParticlesReady);
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        const int b = picture.BrightnessAt(-1.5, 1, -1.025);
        EXPECT_GE(b, 0) << "the ground beside the sphere is in the picture";
        return b;
    };
    const int dark = paint(OneFallingLightSection(false, true));
    EXPECT_EQ(v->GetShadowLightCount(), 0) << "a disabled light casts no shadow";
    EXPECT_FALSE(drawer->GetShadowVolume()->mbUsed);
    const int lit = paint(OneFallingLightSection(true, false));
    EXPECT_EQ(v->GetShadowLightCount(), 0);
    EXPECT_FALSE(drawer->GetShadowVolume()->mbUsed) << "no shadow pass without a casting light";
    EXPECT_GT(lit, dark + 60) << "the project's light lights the ground";
    const int shadowed = paint(OneFallingLightSection(true, true));
    EXPECT_EQ(v->GetShadowLightCount(), 1);
    EXPECT_TRUE(drawer->GetShadowVolume()->mbUsed) << "the casting light runs the drawer's shadow pass";
    // The drawer got the light's direction of travel, down and towards -x, and its angles.
    EXPECT_EQ(drawer->miLightIndex, 0);
    EXPECT_NEAR(drawer->mdLightVector[0], -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(drawer->mdLightVector[1], 0, 1e-5);
    EXPECT_NEAR(drawer->mdLightVector[2], -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(drawer->mdLightParam[0], 180, 1e-2);
    EXPECT_NEAR(drawer->mdLightParam[1], 45, 1e-2);
    EXPECT_NEAR(shadowed, lit, 6) << "outside the shadow the ground stays lit";
    // The shadow itself: the light travels down and towards -x at 45 degrees, so the small sphere
    // at (-0.5, 0, 0) shades the ground at (-1.5, 0, -1). Without shadows that place is lit; with
    // the stencil shadow it keeps only the ambient part ("ShadowType=" 1) or takes the shadow colour
    // (black by default, "ShadowType=" 4).
    auto centre = [&](unsigned type) {
        ShadowVolume_cls::msCShadowType.mValue = type;
        mMain->ReadProjectText(OneFallingLightSection(true, true));
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        return picture.BrightnessAt(-1.5, 0, -1.0);
    };
    const int unshaded = centre(0), ambientOnly = centre(1), painted = centre(4);
    EXPECT_GT(unshaded, 300) << "without shadows the place is lit";
    EXPECT_LT(ambientOnly, unshaded / 2) << "the shadow keeps only the ambient light";
    EXPECT_LT(painted, 10) << "the shadow colour paints the shadowed pixels";
    ShadowVolume_cls::msCShadowType.mValue = 0;
}

// The shadow settings from the draw-option page of the real window: "Shadow Volume" chosen in
// its "Shadow" list darkens the ground where the sphere's shadow falls (analytically at
// (-1.5, 0, -1)), "No Shadow" lights it again; "Q./Length" is enabled only with shadows, the shadow
// colour button and opacity field show from "Show Shadow" on and edit the shadow colour curve.
TEST_F(GuiViewShadow, ShadowsChosenOnTheDrawOptionPageDarkenTheShadowedPlace)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* p = gui->mpCPanel;
    ASSERT_NE(ShadowVolume_cls::mspCColor, nullptr);
    EXPECT_EQ(gui->mpCShadowColor->GetPCColorCurve(), ShadowVolume_cls::mspCColor) << "linked by the window";
    auto pick = [&](unsigned type) {
        ChooseShadowType(type);
        EXPECT_EQ(ShadowVolume_cls::msCShadowType.mValue, type);
        EXPECT_EQ(p->GetPCwxWindow(gui->miQLength + 1)->IsEnabled(), type != 0);
        EXPECT_EQ(gui->mpCShadowColor->IsShown(), type > 1);
        mMain->ReadProjectText(OneFallingLightSection(true, true));
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        DrawnPicture picture;
        EXPECT_TRUE(picture.Read(v));
        return picture.BrightnessAt(-1.5, 0, -1.0);
    };
    const int unshaded = pick(0), shaded = pick(1);
    EXPECT_GT(unshaded, 300) << "without shadows the place is lit";
    EXPECT_LT(shaded, unshaded / 2) << "the shadow keeps only the ambient light";
    EXPECT_GT(pick(0), 300);

    // "Show Shadow": the opacity field edits the shadow colour's alpha, one undo step.
    pick(2);
    auto* opacity = static_cast<wxTextCtrl*>(p->GetPCwxWindow(gui->miShadowOpacity));
    EXPECT_TRUE(opacity->IsShown());
    GCUndoList.Clear();
    opacity->ChangeValue("0.5");
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(opacity->GetId());
    enter.SetEventObject(opacity);
    opacity->GetEventHandler()->ProcessEvent(enter);
    Pump(2);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[3], 0.5f);
    GCUndoList.UndoCurrent();
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[3], 1.0f);
    pick(0);
}

// Tests that send real X input run alone on the display.
class GuiSerialViewShadow : public GuiViewShadow {};

// The shadow colour button of the draw-option page takes a click on its colour part with the
// pointer: with "Mark Shadow" the shadowed ground takes the colour picked there.
TEST_F(GuiSerialViewShadow, ShadowColourButtonTakesAClickOnItsColour)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    DrawOptionGUI_cls* gui = mMain->mpCDrawOption->mpCGUI;
    ASSERT_NE(gui, nullptr);
    ChooseShadowType(4);  // "Mark Shadow": the shadowed pixels take the shadow colour
    ASSERT_EQ(ShadowVolume_cls::msCShadowType.mValue, 4u);
    ASSERT_TRUE(gui->mpCShadowColor->IsShown());
    pointer::PickColour(gui->mpCShadowColor, {0.8f, 0.1f, 0.2f}, "Shadow colour", [this] { Pump(2); });
    EXPECT_EQ(gui->mpCShadowColor->GetPCColorCurve(), ShadowVolume_cls::mspCColor);
    mMain->ReadProjectText(OneFallingLightSection(true, true));
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    DrawnPicture picture;
    ASSERT_TRUE(picture.Read(v));
    const unsigned char* shadowed = picture.At(-1.5, 0, -1.0);
    ASSERT_NE(shadowed, nullptr);
    EXPECT_NEAR(shadowed[0], 204, 3) << "the shadow colour's red";
    EXPECT_NEAR(shadowed[1], 26, 3);
    EXPECT_NEAR(shadowed[2], 51, 3);
    ShadowVolume_cls::msCShadowType.mValue = 0;
}

namespace {
// Parallel lights of strength 0.4 that fall at 45 degrees, towards -x (yaw 180) or +x (yaw 0),
// as a project holds them.
struct FallingLight {
    bool enable, castShadow;
    int yaw;
};
wxString FallingLightsSection(const std::vector<FallingLight>& lights)
{
    wxString text = wxString::Format("---AllLightSource\nLightNumber=%d\n", int(lights.size()));
    for (size_t i = 0; i < lights.size(); ++i) {
        text += wxString::Format("---LightSRC %d\nLightSRC%dType=3\nLightSRC%dEnable=%d\nLightSRC%dCastShadow=%d\n", int(i),
                                 int(i), int(i), lights[i].enable ? 1 : 0, int(i), lights[i].castShadow ? 1 : 0);
        text += wxString::Format("-ParamGroup=LightSRC%d Rotation\ndimension=3\nlink=1\nexpression=0\nshy=0\n"
                                 "strExpression=return x,y,z\nStart\n",
                                 int(i));
        const char* names[3] = {"x", "y", "z"};
        const int values[3] = {0, 45, lights[i].yaw};
        for (int k = 0; k < 3; ++k)
            text += wxString::Format("Parameter_%s\ntimeDepend=1\nperiodic=0\nitemnum 1\n0 0 %d 0 0 \n", names[k], values[k]);
        // Both at 0.4, so that two of them and the ambient light stay below white (light 1
        // starts at a tenth).
        text += wxString::Format("-ParamGroup=LightSRC%d Strength\ndimension=1\nlink=1\nexpression=0\nshy=0\n"
                                 "strExpression=return x\nStart\nParameter_Strength\ntimeDepend=1\nperiodic=0\n"
                                 "itemnum 1\n0 0 0.4 0 0 \n",
                                 int(i));
        text += "--LightSRCEnd\n";
    }
    return text + "---AllLightSourceEnd\n";
}
}  // namespace

// Two shadow-casting lights on a view drawn off screen: each light's own shadow takes only that
// light away, so each shadowed place keeps the other light, as bright as that light alone makes
// it. Each light's shadow is found where casting it alone darkens the ground most.
TEST_F(GuiViewShadow, TwoShadowCastingLightsEachTakeOnlyTheirOwnLightAway)
{
    ASSERT_NO_FATAL_FAILURE(LoadSphereOverGround());
    MainGLCanvas_cls* v = View(0);
    v->mCShowNavigator.mValue = false;
    v->mCShowMessage.mValue = false;
    // Drawn off screen: the stereo controller on, with the eye at the camera ("No Parallax").
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    struct Guard {
        StereoGram_cls* s;
        ~Guard()
        {
            s->SetToDefault();
            ShadowVolume_cls::msCShadowType.mValue = 0;
        }
    } guard{stereo};
    ASSERT_TRUE(stereo->mCConfList.ReadStrLineAll("StereogramType=1"));
    ShadowVolume_cls::msCShadowType.mValue = 1;
    int w = 0, h = 0;
    // The brightness (r + g + b) of every pixel after reading the light section.
    auto picture = [&](const std::vector<FallingLight>& lights) {
        mMain->ReadProjectText(FallingLightsSection(lights));
        EXPECT_TRUE(PaintAndWait(v, [&] { Pump(2); }));
        EXPECT_TRUE(v->IsDrawingOffscreen());
        std::vector<unsigned char> rgb;
        EXPECT_TRUE(ReadLastPaint(v, rgb, w, h));
        std::vector<int> b(rgb.size() / 3);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
        return b;
    };
    const std::vector<int> unshaded = picture({{true, false, 180}, {true, false, 0}});
    const std::vector<int> leftAlone = picture({{true, false, 180}, {false, false, 0}});
    const std::vector<int> rightAlone = picture({{false, false, 180}, {true, false, 0}});
    // The centre of a light's shadow on the ground: the middle of the pixels below the small
    // sphere (whose own dark side is left out) that it darkens by 40 or more.
    const double sphereBottom[3] = {-0.5, 0, -0.3};
    const int below = int(LensPixel(v->mCCamera, v->mCPerspective.mViewAngle, v->mCPerspective.mNear,
                                    v->mCPerspective.mFar, w, h, sphereBottom)[1]);
    ASSERT_GT(below, 20);
    auto shadowOf = [&](const std::vector<int>& cast) {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < below; ++y)
            for (int x = 0; x < w; ++x)
                if (unshaded[size_t(y) * w + x] - cast[size_t(y) * w + x] >= 40)
                    sx += x, sy += y, n += 1;
        EXPECT_GT(n, 20) << "the light casts a shadow";
        return n > 0 ? size_t(std::lround(sy / n)) * w + size_t(std::lround(sx / n)) : size_t(0);
    };
    const size_t shadowLeft = shadowOf(picture({{true, true, 180}, {true, false, 0}}));
    const size_t shadowRight = shadowOf(picture({{true, false, 180}, {true, true, 0}}));
    ASSERT_NE(shadowLeft, shadowRight);
    const std::vector<int> both = picture({{true, true, 180}, {true, true, 0}});
    EXPECT_EQ(v->GetShadowLightCount(), 2);
    EXPECT_LT(both[shadowLeft], unshaded[shadowLeft] - 40) << "the light towards -x is taken away at its shadow";
    EXPECT_LT(both[shadowRight], unshaded[shadowRight] - 40) << "the light towards +x is taken away at its shadow";
    EXPECT_NEAR(both[shadowLeft], rightAlone[shadowLeft], 24) << "the light towards +x still lights the first shadow";
    EXPECT_NEAR(both[shadowRight], leftAlone[shadowRight], 24) << "the light towards -x still lights the second shadow";
}
