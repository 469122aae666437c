// The BG filter in POV-Ray scenes: star spheres, fish-eye domes, a textured sphere or a sky sphere
// with the colour-curve gradient. A background of constant placement goes once per export into an
// include file of its own in the working directory. Called by the World controller per scene.
#include "APPEARANCE/ColorCurve.h"
#include "BASE/FileCheker.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovRayCtrl.h"
#include <algorithm>
#include <cmath>
#include <wx/filefn.h>
#include <wx/intl.h>

namespace {
// Indent for nested scene text; the callers pass the nesting depth, from 1 to 5.
wxString T(int n) { return PovSerialize_cls::GetTab(n); }

// Decides whether the background may live in a shared include file. A missing group counts as
// constant, and one moving group is enough to say no. Only the placement is looked at, not
// brightness, images or stars.
bool IsPlacementConstant(const FilterBGData_cls* data)
{
    for (const ParamGroup_cls* g : {data->translateGroup, data->rotationGroup, data->scaleGroup})
        if (g && !g->IsConstant())
            return false;
    return true;
}
}  // namespace

// Builds the file name from the filter's name, with an underscore for each character outside ASCII
// letters, digits, underscore and hyphen: "Sky 1/a" gives "CommonSky_1_a.pov". Different names can
// therefore give the same result ("a b" and "a_b"), which GetStrPovBG sorts out.
wxString FilterBG_cls::GetPovIncludeName(const wxString& filterName)
{
    wxString safe;
    for (wxUniChar c : filterName) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        safe += keep ? c : wxUniChar('_');
    }
    return "Common" + safe + ".pov";
}

// Writes one background into the scene text. A sky sphere is complete by itself and returns early.
// The other kinds need their macro or functions first and then the union from GetStrPovBGMain,
// either in place or through an #include of the shared file.
void FilterBG_cls::GetStrPovBG(wxString& out, double time, PovRayCtrl_cls* pov)
{
    FilterBGData_cls* data = GetPCData();
    // A switched-off background is not part of the picture, on screen or in POV-Ray.
    if (!data->IsValid())
        return;
    const unsigned type = data->mCBGType.mValue;
    if (type == 2) {
        GetStrPovSkySphere(out, time);
        return;
    }
    // The definitions go into the scene itself and not into the shared file. They have to stand
    // before the #include, because the included union calls SP, DOMEA and DOMEB.
    if (type == 0)
        GetStrPovMacroForStars(out);
    else if (type == 1 && data->mCBGMappingType.mValue == 0)
        GetStrPovMacroForFishEye(out);
    if (!pov)
        pov = PovRayCtrl_cls::mspCThis;
    // The first background of an export forgets the files of the last one, whichever kind it is:
    // a constant background after a moving one writes its file again, with its present settings.
    if (pov && pov->mbCommonBGWritten == 0)
        pov->mvBGSharedFiles.clear();
    // Set for backgrounds written in place as well, so the list of files is cleared at most once
    // while the flag stays up. Sky spheres have returned above and leave it alone.
    if (pov)
        pov->mbCommonBGWritten = 1;
    if (!IsPlacementConstant(data) || !pov) {
        // Moving, or no export controller to keep the shared file: the text goes in place.
        GetStrPovBGMain(out, time);
        return;
    }
    // Looks the filter up by its raw name. A hit means that an earlier call has written the file,
    // so this one adds no more than the #include line.
    wxString fileName;
    for (const auto& written : pov->mvBGSharedFiles)
        if (written.first == data->GetName())
            fileName = written.second;
    if (fileName.empty()) {
        // Two names may sanitise alike: each background keeps a file of its own.
        fileName = GetPovIncludeName(data->GetName());
        // Tries suffixes until the name is free. With "Sky 1" already holding CommonSky_1.pov, a
        // filter called "Sky_1" gets CommonSky_1_2.pov at n = 2. The loop ends because the list is
        // finite and each n gives another name.
        for (int n = 2;; ++n) {
            bool taken = false;
            for (const auto& written : pov->mvBGSharedFiles)
                taken = taken || written.second == fileName;
            if (!taken)
                break;
            fileName = GetPovIncludeName(data->GetName() + wxString::Format("_%d", n));
        }
        // Registered before the file is saved, so a failed save is reported once and later calls
        // that find the entry neither write nor report again.
        pov->mvBGSharedFiles.emplace_back(data->GetName(), fileName);
        wxString text;
        GetStrPovBGMain(text, time);
        const wxString path = pov->GetWorkingDirWithSep(true) + fileName;
        if (!UseGZ_cls::SaveTextToFile(path, text))
            pov->AddExportFailure(_("Can't write the background file:") + "\n" + path);
    }
    // The bare file name is written without its folder, so the scene depends on the working
    // directory being searched for includes.
    out += "#include " + PovQuote(fileName) + "\n";
}

// Writes the whole union: opening, objects by type, placement, closing. The same text serves in
// place and as the content of the include file, so it must not define the macros it uses.
void FilterBG_cls::GetStrPovBGMain(wxString& out, double time)
{
    FilterBGData_cls* data = GetPCData();
    // The stars, the fisheye halves that have an image or the sphere that has one: POV-Ray warns
    // on a union of fewer than two.
    const unsigned type = data->mCBGType.mValue, mapping = data->mCBGMappingType.mValue;
    // "NONE" marks an image that is not set. The same test in the writers below leaves the object
    // out, so the count and the written objects agree.
    const size_t a = data->mCBGTectureA.mStr != "NONE" ? 1 : 0, b = data->mCBGTectureB.mStr != "NONE" ? 1 : 0;
    // Must match the number of objects the branches below write. A fish-eye background with image
    // A alone counts 1, with both images 2, and a star field counts its stars; a negative star
    // number counts as 0.
    size_t objects = 0;
    if (type == 0)
        objects = static_cast<size_t>(std::max(data->mCBGStarNumber.mValue, 0));
    else if (type == 1 && mapping == 0)
        objects = a + b;
    else if (type == 1 && mapping == 1)
        objects = a;
    out += UnionOpen(objects) + wxString("\n");
    if (data->mCBGType.mValue == 0) {
        GetStrPovStars(out);
    } else if (data->mCBGType.mValue == 1 && data->mCBGMappingType.mValue == 0) {
        GetStrPovTextureFishEye(out, 0);
        GetStrPovTextureFishEye(out, 1);
    } else if (data->mCBGType.mValue == 1 && data->mCBGMappingType.mValue == 1) {
        GetStrPovTextureSpherical(out);
    }
    // The placement comes after the objects, so it moves the union as a whole and not just its
    // last member.
    data->GetStrPovModelView(out, time, {}, 0, 0);
    // Without this the shell around the scene would block light from sources that lie outside it.
    out += T(1) + "no_shadow\n";
    out += "}\n";
}

// Makes the surface shine by itself: brightness becomes the ambient term, and with diffuse and
// specular at 0 the scene's lights do not change the picture. Shared by stars, domes and the image
// sphere.
wxString FilterBG_cls::GetStrPovFinish()
{
    return "finish { ambient " + PovOutf(GetPCData()->mCBGBrightness.mValue, 2) + " diffuse 0 specular 0}";
}

// Defines SP(position, radius, colour), which GetStrPovStars calls once per star. The aoi pattern
// depends on the angle between ray and surface, so a star has its full colour where it faces the
// viewer and fades towards its rim.
void FilterBG_cls::GetStrPovMacroForStars(wxString& out)
{
    out += "#macro SP(POS, R, RGBT)\n";
    // The same colour with a fifth of the opacity: transmit 0 becomes 0.8, and 0.5 becomes 0.9.
    out += "#local RGBT2 = <RGBT.red, RGBT.green, RGBT.blue, 1 - (1 - RGBT.t) * 0.2>;\n";
    out += "sphere{ POS, R\n";
    out += T(1) + "pigment { aoi color_map{[0 rgbt <0,0,0,1>] [0.8 rgbt RGBT2][1 rgbt RGBT]} }" + GetStrPovFinish() + "}\n";
    out += "#end\n";
    out += "\n";
}

// Writes one SP call per star. StarRandom restarts from its fixed seed and gives three numbers per
// star, as in MakeRandomStars, so star i has the same place here and in the views, and repeated
// exports agree.
void FilterBG_cls::GetStrPovStars(wxString& out)
{
    FilterBGData_cls* data = GetPCData();
    const int number = data->mCBGStarNumber.mValue;
    if (number <= 0)
        return;
    const float bgScale = data->mCBGScale.mValue, starScale = data->mCStarScale.mValue;
    StarRandom random;
    // About 1 / 2^31: it brings the 31-bit random numbers to the range 0 to 1, and subtracting 0.5
    // centres them on zero.
    const float unit = 4.656613e-10f;
    for (int i = 0; i < number; ++i) {
        float v[3];
        for (float& c : v)
            c = static_cast<float>(random.Next()) * unit - 0.5f;
        const float d = static_cast<float>(i) / static_cast<float>(number);
        // Opacity rises over the first half of the stars and then stays at 1. With 10 stars, star
        // 0 has d = 0 and a = 1/6, while stars 5 to 9 have a = 1.
        const float a = d < 0.5f ? 1.0f / ((0.5f - d) * 10.0f + 1.0f) : 1.0f;
        // Grows from 1 at d = 0 to nearly 3.16 (the fourth root of 100) for the last star.
        const float root = static_cast<float>(std::pow(1.0 + 99.0 * d, 0.25));
        // Dividing by the root of the opacity makes faint stars larger: with a = 1/6 the factor is
        // about 2.45.
        const float s = root * starScale / std::sqrt(a);
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Pushes the random direction out to the background radius. The small addend prevents a
        // division by zero and leaves the star a trace inside the sphere.
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = v[k] * bgScale / (len + 1e-5f);
        float rgbt[4] = {1, 1, 1, 1.0f - a};
        // Of each four stars two stay white, the third is yellowish and the fourth bluish.
        if (i % 4 == 2) {
            rgbt[1] = 0.9f;
            rgbt[2] = 0.8f;
        } else if (i % 4 == 3) {
            rgbt[0] = 0.8f;
            rgbt[1] = 0.9f;
        }
        // Always four numbers: the macro reads the transmit of every colour.
        out += "SP(" + PovOut3f(p, 1) + "," + PovOutf(0.125f * s, 2) + "," + PovOut4f(wxString(), rgbt, 2) + ")\n";
    }
}

// Declares the functions that the dome pigments call. FE_CONVERT gives the factor that turns x and
// y of a direction into fish-eye coordinates, where the distance from the centre is the angle from
// the z axis divided by 90 degrees. At 45 degrees x = z = 0.707, the factor is 0.707 and x becomes
// 0.5, halfway to the rim.
void FilterBG_cls::GetStrPovMacroForFishEye(wxString& out)
{
    FilterBGData_cls* data = GetPCData();
    out += "#declare FE_CONVERT = function {\n";
    out += "\tatan2(sqrt(x*x+y*y),z)*2/pi/sqrt(x*x+y*y)\n";
    out += "}\n";
    out += "\n";
    const ConfItemSTR_cls* names[2] = {&data->mCBGTectureA, &data->mCBGTectureB};
    for (int which = 0; which < 2; ++which) {
        // No function is declared for an unset image; GetStrPovTextureFishEye makes the same test,
        // so it does not call a missing one.
        if (names[which]->mStr == "NONE")
            continue;
        out += which == 0 ? "#declare DOMEA = function {\n" : "#declare DOMEB = function {\n";
        out += T(1) + "pigment{\n";
        out += T(2) + GetStrPovImageMap(names[which]->mStr, 0) + "\n";
        // POV-Ray lays an image on the square from 0 to 1. Shift and scale bring it to -1 to 1, so
        // radius 1 is the image's inscribed circle, as FE_CONVERT expects.
        out += T(2) + "translate <-0.5, -0.5, 0>\n";
        out += T(2) + "scale 2\n";
        out += T(1) + "}\n";
        out += "}\n";
    }
}

// Writes the image_map block with bilinear interpolation. The mapping is flat unless spherical is
// 1; the fish-eye functions need the flat one because they compute the coordinates themselves.
wxString FilterBG_cls::GetStrPovImageMap(wxString path, int spherical)
{
    wxString s = "image_map { " + FileCheker_cls(path).GetStrImageType() + " " + PovQuote(PovFilePath(path)) + " interpolate 2";
    if (spherical == 1)
        s += " map_type 1";
    return s + "}\n";
}

// Writes one half dome as a sphere cut by a box, coloured from the function of its image. For an
// unset image it writes nothing, in step with the count in GetStrPovBGMain.
void FilterBG_cls::GetStrPovTextureFishEye(wxString& out, int which)
{
    FilterBGData_cls* data = GetPCData();
    if ((which == 0 ? data->mCBGTectureA.mStr : data->mCBGTectureB.mStr) == "NONE")
        return;
    const wxString d = which == 0 ? "DOMEA" : "DOMEB";
    const wxString at = "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z)";
    out += T(1) + "intersection {\n";
    out += T(2) + "sphere{ <0,0,0>,1\n";
    out += T(3) + "pigment{\n";
    out += T(4) + "average\n";
    out += T(4) + "pigment_map{\n";
    // A function yields one number, so each channel gets an entry of its own and the four are
    // averaged. The average divides by four, hence the 4 in the colour maps: red 0.6 becomes 2.4
    // and ends as 0.6 again.
    out += T(5) + "[1 function {" + d + at + ".red} color_map {[0 rgbt 0][1 rgbt <4,0,0,0>]}]\n";
    out += T(5) + "[1 function {" + d + at + ".green} color_map {[0 rgbt 0][1 rgbt <0,4,0,0>]}]\n";
    out += T(5) + "[1 function {" + d + at + ".blue} color_map {[0 rgbt 0][1 rgbt <0,0,4,0>]}]\n";
    out += T(5) + "[1 function {" + d + at + ".transmit} color_map {[0 rgbt 0][1 rgbt <0,0,0,4>]}]\n";
    out += T(4) + "}\n";
    out += T(3) + "}\n";
    out += T(3) + GetStrPovFinish() + "\n";
    out += T(2) + "}\n";
    // Keeps the half with z >= 0. The other faces lie at 1.1, outside the unit sphere, and the
    // clear pigment keeps the cut face from being seen.
    out += T(2) + "box{ <-1.1,-1.1,0>, <1.1,1.1,1.1> pigment { rgbt <0,0,0,1>}}\n";
    out += T(2) + "scale " + PovOutf(data->mCBGScale.mValue, 2) + "\n";
    out += T(2) + "scale <1,-1,1>\n";
    // Half a turn about x takes (x, y, z) to (x, -y, -z), so image B covers the half below, as in
    // GLDrawDome.
    if (which == 1)
        out += T(2) + "rotate <180, 0, 0>\n";
    out += T(1) + "}\n";
}

// One image on a whole sphere. The outer texture is fully transparent and the image sits on the
// interior texture, so it shows from inside and does not hide the scene from a camera outside.
void FilterBG_cls::GetStrPovTextureSpherical(wxString& out)
{
    FilterBGData_cls* data = GetPCData();
    if (data->mCBGTectureA.mStr == "NONE")
        return;
    out += T(1) + "sphere { <0,0,0>,1\n";
    out += T(2) + "texture { pigment { rgbt <0,0,0,1> } }\n";
    out += T(2) + "interior_texture {\n";
    out += T(3) + "pigment {" + GetStrPovImageMap(data->mCBGTectureA.mStr, 1) + "}\n";
    out += T(3) + GetStrPovFinish() + "\n";
    out += T(2) + "}\n";
    out += T(2) + "scale " + PovOutf(data->mCBGScale.mValue, 2) + "\n";
    // The spherical mapping has its poles on the y axis; this turns them onto the z axis.
    out += T(2) + "rotate <90, 0, 0>\n";
    out += T(1) + "}\n";
}

// Writes a sky_sphere, which has no radius or surface, so neither the background scale nor the
// brightness is used here.
void FilterBG_cls::GetStrPovSkySphere(wxString& out, double time)
{
    FilterBGData_cls* data = GetPCData();
    out += "sky_sphere{\n";
    out += T(1) + "pigment{\n";
    // Height above the horizon becomes the place on the colour curve. Mode 0 runs from pole to
    // pole: z = -1 gives 0, z = 0 gives 0.5 and z = 1 gives 1. The other modes mirror it, with 0
    // at the horizon and 1 at both poles.
    if (data->mCBGColorMap.mValue == 0)
        out += T(2) + "function{asin(z)/3.14159 + 0.5}\n";
    else
        out += T(2) + "function{abs(asin(z)*2/3.14159)}\n";
    // Without a curve the colour map is left out, and the block is still closed properly.
    if (ColorCurve_cls* curve = data->GetBGColorCurve())
        curve->GetStrPovColorMap(out, T(3), false, 1.0f, false);
    out += T(1) + "}\n";
    out += T(1) + "emission rgb <1, 1, 1>\n";
    data->GetStrPovModelView(out, time, {}, 0, 0);
    out += "}\n";
}
