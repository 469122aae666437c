// The option objects of the POV-Ray export: option-file lines of the format, radiosity, photon,
// focal-blur and advanced texts, and their settings in the controller's project block.
#include "PARAM/TimeCtrl.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "PovTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {
using povtest::Std;

// One controller serves all cases and tests here, and settings stay in it between them. Each case
// therefore begins with SetToDefault, and the tests that change settings end with it; without
// that, results would depend on the order of running.
PovRayCtrl_cls& Ctrl()
{
    static PovRayCtrl_cls ctrl;
    return ctrl;
}

// Uses the same line reader as the round trip below, so the cases also check the key names.
// Nothing is reported back: a key that is not taken shows only as an unexpected text.
void Set(const char* line) { Ctrl().ReadStrLine(line); }

PositionAndDirection_cls Camera(double x, double y, double z)
{
    // Looking along +z.
    return PositionAndDirection_cls(x, y, z, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0);
}

const std::vector<povtest::TextCase>& Cases()
{
    static const std::vector<povtest::TextCase> cases = {
        {"format defaults", [] { Ctrl().SetToDefault(); return Ctrl().mpCFormat->GetStrPovFormat("/w/POV/povsnap0003.ini", 0); },
         "width=640\nheight=480\nDISPLAY=on\nPause_When_Done=off\nVersion=3.7\nDisplay_Gamma=1\nFile_Gamma=1\n"
         "Render_Block_Size=48\nRender_Pattern=3\nBounding_Method=2\nAntialias=0\nJitter=0\nOutput_File_Type=N\n"
         "Output_Alpha=0\nInput_File_Name=\"povsnap0003.pov\"\nOutput_File_Name=\"povsnap0003\"\n"},
        {"format antialias, 16 bit, absolute", [] { Ctrl().SetToDefault(); Set("PovAntialias=1"); Set("PovOutputFomat=2");
             // Output format 2 adds Bits_Per_Color=16 and keeps type N. Bounding method 0 drops
             // its line, while antialias and jitter, once on, add their detail lines. With the
             // absolute switch the input and output names keep the folder of the ini path;
             // otherwise only the file name is left.
             Set("PovFileAbsolute=1"); Set("PovJitter=1"); Set("PovBoundingMethod=0"); Set("PovDisplay=0");
             return Ctrl().mpCFormat->GetStrPovFormat("/w/POV/povsnap0003.ini", 0); },
         "width=640\nheight=480\nDISPLAY=off\nPause_When_Done=off\nVersion=3.7\nDisplay_Gamma=1\nFile_Gamma=1\n"
         "Render_Block_Size=48\nRender_Pattern=3\nAntialias=1\nAntialias_Threshold=0.150000\nAntialias_Depth=3\n"
         "Jitter=1\nJitter_Amount=1.000000\nBits_Per_Color=16\nOutput_File_Type=N\nOutput_Alpha=0\n"
         "Input_File_Name=\"/w/POV/povsnap0003.pov\"\nOutput_File_Name=\"/w/POV/povsnap0003\"\n"},
        {"format jpeg, flythrough left", [] { Ctrl().SetToDefault(); Set("PovOutputFomat=5"); Set("PovAnimationType=1");
             // The second argument 1 stands for the left eye: the output becomes FlythroughL,
             // while the input keeps the name of the frame's ini. The Mid leaves out the head of
             // the text, which the cases above already pin.
             const wxString s = Ctrl().mpCFormat->GetStrPovFormat("/w/POV/povanim0001L.ini", 1);
             return s.Mid(s.Find("Output_File_Type")); },
         "Output_File_Type=J\nCompression=95\nOutput_Alpha=0\nInput_File_Name=\"povanim0001L.pov\"\n"
         "Output_File_Name=\"FlythroughL\"\n"},
        {"radiosity off", [] { Ctrl().SetToDefault(); return Ctrl().mpCRadiosity->GetStrPovGlobal() + Ctrl().mpCRadiosity->GetStrPovIni(); }, ""},
        {"radiosity pretrace only", [] { Ctrl().SetToDefault(); Set("PovRadiosityType=1"); return Ctrl().mpCRadiosity->GetStrPovGlobal(); },
         "\tradiosity {\n\t\talways_sample off\n\t\tpretrace_start 0.080000\n\t\tpretrace_end 0.040000\n\t\tcount 35\n"
         "\t\tnearest_count 5\n\t\terror_bound 1.800000\n\t\tminimum_reuse 0.015000\n\t\trecursion_limit 3\n"
         "\t\tnormal on\n\t}\n\tambient_light 0\n"},
        {"radiosity save without a path", [] { Ctrl().SetToDefault(); Set("PovRadiosityType=2"); Set("PovRadiosityReuse=1");
             return Ctrl().mpCRadiosity->GetStrPovIni(); },
         "Radiosity_To_File=on\nRadiosity_Vain_Pretrace=off\nHigh_Reproducibility=off\n"},
        {"radiosity load, relative", [] { Ctrl().SetToDefault(); Set("PovRadiosityType=2"); Set("PovRadiosityReuse=2");
             // The cache path is written relative to the working folder, so /tmp seen from / is
             // ./tmp. The working folder is a setting too, and the next SetToDefault puts it back
             // to POV, which ProjectBlockRoundTrip expects.
             Set("PathPovWork=/"); Set("PovRadiosityPathDir=/tmp"); Set("PovRadHighReproduce=1");
             return Ctrl().mpCRadiosity->GetStrPovIni(); },
         "Radiosity_File_Name=\"./tmp\"\nRadiosity_From_File=on\nRadiosity_Vain_Pretrace=off\nHigh_Reproducibility=on\n"},
        {"photons off", [] { Ctrl().SetToDefault(); wxString s = Ctrl().mpCPhotons->GetStrPovGlobal();
             // With photons off, neither the global block nor the per-object switches write
             // anything, even with both flags true.
             Ctrl().GetStrPovPhotonSetting(s, 0.5, 0.5, 0.5, true, true); return s; }, ""},
        {"photons on", [] { Ctrl().SetToDefault(); Set("PovPhotonsType=1"); return Ctrl().mpCPhotons->GetStrPovGlobal(); },
         "\tphotons {\n\t\tcount 20000\t\tautostop 0\t\tjitter 0.4\t\tmax_trace_level 5\t}\n"},
        {"photon switches opaque", [] { Ctrl().SetToDefault(); Set("PovPhotonsType=1"); wxString s;
             Ctrl().GetStrPovPhotonSetting(s, 1.0, 0.05f, 0.1f, true, false); return s; },
         "\tphotons{ target off reflection off refraction off collect off }\n"},
        {"photon switches refraction", [] { Ctrl().SetToDefault(); Set("PovPhotonsType=1"); wxString s;
             // The numbers sit near the limits: refraction is on at 0.9 and off at 0.91 in the
             // next case, and reflection is off for 0.05 and 0.1 above but on for 0.1 and 0.1
             // here. The last flag differs too, and target and collect go with it.
             Ctrl().GetStrPovPhotonSetting(s, 0.9f, 0.1f, 0.1f, true, true); return s; },
         "\tphotons{ target on reflection on refraction on collect on }\n"},
        {"photon switches 0.91", [] { Ctrl().SetToDefault(); Set("PovPhotonsType=1"); wxString s;
             Ctrl().GetStrPovPhotonSetting(s, 0.91f, 0.f, 0.f, true, false); return s; },
         "\tphotons{ target off reflection off refraction off collect off }\n"},
        {"focal blur quality 0", [] { Ctrl().SetToDefault(); Set("PovFocalBlurQuality=0"); wxString s;
             Ctrl().mpCFocalBlur->GetStrPovFocalBlurParameters(s); return s; },
         "\tblur_samples 3\n\tconfidence 0.984375\n\tvariance 1/64\n"},
        {"focal blur quality 4", [] { Ctrl().SetToDefault(); Set("PovFocalBlurQuality=4"); wxString s;
             // In both quality cases the confidence is 1 minus the variance: 1 - 1/64 = 0.984375
             // for quality 0, and 1 - 1/3200 = 0.9996875 here, printed with six decimals.
             Ctrl().mpCFocalBlur->GetStrPovFocalBlurParameters(s); return s; },
         "\tblur_samples 128\n\tconfidence 0.999687\n\tvariance 1/3200\n"},
        {"focal blur off", [] { Ctrl().SetToDefault(); wxString s; Ctrl().mpCFocalBlur->GetStrPovFocalBlurExpression(s);
             return s + Ctrl().mpCFocalBlur->GetPovStrFocalBlur(Camera(1, 2, 3), Position_cls(), 5); }, ""},
        {"focal blur camera, distance", [] { Ctrl().SetToDefault(); Set("PovFocalBlur=1"); Set("PovFocalBlurScale=2");
             // Location type 3 puts the focus at the focus distance along the view: z 3 + the
             // default 1 = 4. The blur scale of 2 gives aperture 0.2.
             Set("PovFocusLocationType=3"); return Ctrl().mpCFocalBlur->GetPovStrFocalBlur(Camera(1, 2, 3), Position_cls(), 5); },
         "\taperture 0.200000\n\tblur_samples 8\n\tconfidence 0.992188\n\tvariance 1/128\n\tfocal_point <1.0000,2.0000,4.0000>\n"},
        {"focal blur camera, stereo focus", [] { Ctrl().SetToDefault(); Set("PovFocalBlur=1"); Set("PovFocusLocationType=2");
             // Type 2 takes the focus length from the last argument instead, z 3 + 5 = 8.
             const wxString s = Ctrl().mpCFocalBlur->GetPovStrFocalBlur(Camera(1, 2, 3), Position_cls(), 5);
             return s.Mid(s.Find("focal_point")); },
         "focal_point <1.0000,2.0000,8.0000>\n"},
        {"focal blur template, distance", [] { Ctrl().SetToDefault(); Set("PovFocalBlur=1"); Set("PovFocusLocationType=3");
             // The template is given no camera position, so it writes the focal point as an
             // expression over Camera_Translate and tgt3, left for POV-Ray to work out.
             wxString s; Ctrl().mpCFocalBlur->GetStrPovFocalBlurExpression(s); return s.Mid(s.Find("\tfocal_point")); },
         "\tfocal_point <Camera_Translate_x,Camera_Translate_y,Camera_Translate_z> + tgt3 * 1.000000\n"},
        {"focal blur template, stereo focus", [] { Ctrl().SetToDefault(); Set("PovFocalBlur=1"); Set("PovFocusLocationType=2");
             // Stereo focus has no focal_point line in the template. The result is cut down to one
             // word, so the case checks only that the line is missing.
             wxString s; Ctrl().mpCFocalBlur->GetStrPovFocalBlurExpression(s); return wxString(s.Find("focal_point") < 0 ? "none" : "some"); },
         "none"},
        {"advanced", [] { Ctrl().SetToDefault(); return Ctrl().mpCAdvanced->GetStrPovGlobal(); }, "\tmax_trace_level 12\n"},
    };
    return cases;
}
}  // namespace

TEST(PovOptions, ExactTexts) { povtest::ExpectTexts(Cases()); }

TEST(PovOptions, SameBytesUnderGermanLocale) { povtest::ExpectSameUnderGermanLocale(Cases()); }

TEST(PovOptions, FocalBlurSamplesAndPasses)
{
    PovFocalBlur_cls& fb = *Ctrl().mpCFocalBlur;
    const float x[5] = {-0.3f, -0.1f, 0.1f, 0.3f, -0.26f};
    const float y[5] = {-0.357143f, -0.214286f, -0.071429f, 0.071429f, 0.357143f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(fb.mAfSampleX[i], x[i], 1e-6) << i;
        EXPECT_NEAR(fb.mAfSampleY[i], y[i], 1e-6) << i;
    }
    // The samples must stay inside a disc of radius 0.5, hence the squared limit of 0.25.
    for (int i = 0; i < PovFocalBlur_cls::SAMPLES; ++i)
        EXPECT_LE(fb.mAfSampleX[i] * fb.mAfSampleX[i] + fb.mAfSampleY[i] * fb.mAfSampleY[i], 0.25f);
    Ctrl().SetToDefault();
    const PositionAndDirection_cls cam = Camera(1, 2, 3);
    // Blur is off by default, so the camera position must come back unchanged, and the next line
    // asks for exact equality.
    PositionAndDirection_cls same = fb.GetModifiedPos(cam, Position_cls(), 0, 5);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(same.mCPosition.mPos[k], cam.mCPosition.mPos[k]);
    // With blur on, a pass turns the camera about the focal point: its distance to it stays.
    Set("PovFocalBlur=1");
    Set("PovFocalBlurScale=5");
    Set("PovFocusLocationType=3");
    Set("PovFocusDistance=4");
    const PositionAndDirection_cls moved = fb.GetModifiedPos(cam, Position_cls(), 1, 5);
    // The focal point: camera z 3 plus focus distance 4 along the view.
    const double f[3] = {1, 2, 7};
    double d = 0, moveSq = 0;
    for (int k = 0; k < 3; ++k) {
        d += (moved.mCPosition.mPos[k] - f[k]) * (moved.mCPosition.mPos[k] - f[k]);
        moveSq += (moved.mCPosition.mPos[k] - cam.mCPosition.mPos[k]) * (moved.mCPosition.mPos[k] - cam.mCPosition.mPos[k]);
    }
    EXPECT_NEAR(std::sqrt(d), 4.0, 1e-6);
    // Without this check a camera that had not moved would also pass, since its distance is 4
    // already.
    EXPECT_GT(moveSq, 0.0);
    Ctrl().SetToDefault();
}

// Every option setting, "PovTweaks=" too, is written into the controller's project block and
// read back; the tweak rows of the radiosity panel follow "PovTweaks=".
TEST(PovOptions, ProjectBlockRoundTrip)
{
    PovRayCtrl_cls& c = Ctrl();
    c.SetToDefault();
    for (const char* l : {"PovTweaks=1", "PovRadiosityType=2", "PovRadiosityCount=99", "PovPhotonsType=1",
                          "PovFocusLocation=1 2 3", "PovCameraWidth=1024", "PovLineType=1", "PovRenderRegion=2",
                          "PovRadiosityPathDir=/a b/c.rca"})
        Set(l);
    EXPECT_TRUE(c.mpCRadiosity->IsRowShown(5));
    wxString block;
    c.Serialize(block);
    const std::string text = Std(block);
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind("-BeginConfItemPovRayScene\n", 0), 0u) << text;
    EXPECT_NE(text.find("PovTweaks=1\n"), std::string::npos);
    // The executable and the working folder are the user's: configuration block only.
    EXPECT_EQ(text.find("PathPov"), std::string::npos);
    EXPECT_EQ(Std(c.SerializeForConfigure()),
              "-BeginConfItemPovRayConfigure\nPathPovRay=/usr/bin/povray\nPathPovWork=POV\n-EndConfItem\n");
    // 13 is the length of the end marker with its newline. The loop below needs that newline: it
    // hands a line over only on reaching one, so an unended last line would be lost.
    EXPECT_EQ(text.substr(text.size() - 13), "-EndConfItem\n");
    // Defaults go back in first, so the values checked below can only have come from the block.
    c.SetToDefault();
    EXPECT_FALSE(c.mpCRadiosity->IsRowShown(5));
    wxString line;
    for (wxUniChar ch : block) {
        if (ch == '\n') {
            c.ReadStrLine(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    EXPECT_EQ(c.GetPovTweaks(), 1u);
    EXPECT_TRUE(c.mpCRadiosity->IsRowShown(5));
    EXPECT_TRUE(c.mpCRadiosity->IsRowShown(7));
    // Row 11 stays hidden even with the tweaks on, so the switch does not simply show all rows.
    EXPECT_FALSE(c.mpCRadiosity->IsRowShown(11));
    EXPECT_EQ(c.mpCRadiosity->mCCount.mValue, 99);
    EXPECT_EQ(Std(c.mpCRadiosity->mCPathDir.GetItemStr()), "/a b/c.rca");
    EXPECT_EQ(c.mpCPhotons->mCType.mValue, 1u);
    EXPECT_EQ(c.mpCFocalBlur->mCLocation.mValues[2], 3.f);
    EXPECT_EQ(c.mpCFormat->mCWidth.mValue, 1024);
    EXPECT_EQ(c.mpCAdvanced->mCLineType.mValue, 1u);
    EXPECT_EQ(c.mpCRender->mCRegion.mValue, 2u);
    wxString again;
    c.Serialize(again);
    // Writing again must give the same bytes, which also covers written settings that have no
    // check of their own above.
    EXPECT_EQ(Std(again), text);
    c.SetToDefault();
}

TEST(PovOptions, RenderRegionAndInitialNumber)
{
    // The clock runs from 0 to 100 with a work area of 10 to 40. The default region reads the work
    // area, region 1 the whole range and region 2 the custom limits.
    TimeCtrl_cls clock;
    clock.miTimeMaxFrame = 100;
    clock.miTimeWorkAreaMin = 10;
    clock.miTimeWorkAreaMax = 40;
    clock.miTimeWorkAreaSubMin = 0;
    PovRender_cls& r = *Ctrl().mpCRender;
    Ctrl().SetToDefault();
    int first = -1, last = -1;
    r.GetRenderRegion(first, last, &clock);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 40);
    r.AutoCalc(&clock);
    EXPECT_EQ(r.mCAnimNinit.mValue, 10);
    Set("PovRenderRegion=1");
    r.GetRenderRegion(first, last, &clock);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 100);
    r.AutoCalc(&clock);
    EXPECT_EQ(r.mCAnimNinit.mValue, 0);
    Set("PovRenderRegion=2");
    Set("PovRegionCustomMin=31");
    Set("PovRegionCustomMax=60");
    clock.miTimeAnimStep = 2;
    clock.miTimeAnimInterp = 3;
    r.GetRenderRegion(first, last, &clock);
    EXPECT_EQ(first, 31);
    EXPECT_EQ(last, 60);
    r.AutoCalc(&clock);
    // The initial number counts output frames: 31 / 2 = 15 whole steps, times 3 interpolated
    // frames = 45. The integer division comes first; multiplying first would give 93 / 2 = 46.
    EXPECT_EQ(r.mCAnimNinit.mValue, 45);
    Ctrl().SetToDefault();
}
