// The toolbox with which every writer of POV-Ray scene text turns numbers, vectors and colours
// into POV-Ray syntax; scene objects, filters, materials, lights and the export controller use it.
#pragma once
#include <string>
#include <wx/string.h>

class PovSerialize_cls {
public:
    // Item-list state of SerializeItem / SerializeCloseItem; the counter is never reset here.
    int mnItemCount = 0;
    int mnItemsPerLine = 3;
    wxString mstrIndent;

    static const wxString mAstrAxis[3];    // "x", "y", "z"
    static const wxString mAstrAxisUC[3];  // "X", "Y", "Z"

    // Number cores. Every number is written in the C locale (a point as the decimal separator)
    // whatever the process locale. AppendFixed writes p decimals; a nonzero value that would show
    // fewer than max(p, 1) significant digits that way gets the extra decimals it needs (their
    // trailing zeros dropped), so small-scale data never collapses to 0.
    static void AppendFixed(std::string& out, double x, int p);
    // printf "%g": at most six significant digits, trailing zeros dropped, exponent when large or small.
    static void AppendG(std::string& out, double x);
    static void AppendInt(std::string& out, long long n);
    static wxString FromAscii(const std::string& s) { return wxString::FromAscii(s.data(), s.size()); }

    // Scalars and vectors with p decimals.
    static wxString PovOutf(float x, int p);
    static wxString PovOutf(const wxString& prefix, float x, int p);
    static wxString PovOutd(double x, int p);
    static wxString GetCutoffString(float x, int p) { return PovOutf(x, p); }
    static wxString PovOut2f(const wxString& prefix, const float v[2], int p);
    static wxString PovOut2f(const float v[2], int p) { return PovOut2f(wxString(), v, p); }
    static wxString PovOut3f(const wxString& prefix, const float v[3], int p);
    static wxString PovOut3f(const float v[3], int p) { return PovOut3f(wxString(), v, p); }
    static wxString PovOut3d(const wxString& prefix, const double v[3], int p);
    static wxString PovOut4f(const wxString& prefix, const float v[4], int p);
    static wxString PovOut3ui(const wxString& prefix, const unsigned v[3]);
    // "%g" forms.
    static wxString PovOutg(double x);
    static wxString PovOut3(const wxString& prefix, float a, float b, float c);
    static wxString PovOut4(const wxString& prefix, float a, float b, float c, float d);
    static void PushBackPovOut3f(wxString* out, const wxString& prefix, const float v[3], int p);
    // One "rotate<...>" line per nonzero value, in the order a[3], a[2], a[1], a[0].
    static wxString PovOutRotation(const wxString& prefix, const double a[4]);

    // Short forms: trailing zeros (and then a trailing point) dropped.
    static wxString GetShortString(const wxString& s);
    static wxString GetShortString(float x);
    static wxString PovOutfS(float x, int p);
    static wxString PovOut3fS(const wxString& prefix, const float v[3], int p);
    static wxString PovOut3fS(const float v[3], int p) { return PovOut3fS(wxString(), v, p); }
    static wxString PovOut3dS(const wxString& prefix, const double v[3], int p);

    // n tabs for 0 to 7, else the empty text.
    static wxString GetTab(int n);
    // A comma list of mnItemsPerLine items a line, each line led by mstrIndent and a tab.
    void SerializeItem(wxString& out, const wxString& item);
    void SerializeCloseItem(wxString& out);

    // Colours: POV-Ray transmit is 1 - alpha; an opaque colour drops the fourth component.
    static wxString PovOut4fRGBTfromRGBA(const float rgba[4], int p, bool withKeyword, bool filterAlpha);
    static wxString PovOut5rgbft(const float v[5], int p);
    // Opacity of each of two stacked layers that together have opacity a.
    static void GetAlphaForMultiLayer2(float& a);

    // A POV-Ray identifier made from a name (a filter's, a mesh's): ASCII letters, digits and '_'
    // stay, every other letter becomes '_', and a name that had to change (or that starts with a
    // digit or is empty) gets '_' and eight hex digits of its own bytes' hash, so that two names
    // that differ never give one identifier.
    static wxString PovIdentifier(const wxString& name);
    // ---- Class-wide hook: installed by the POV-Ray controller for its life.
    // A file name (image, font) as POV-Ray, running in its working folder, finds it: the hook the
    // export controller installs makes a name relative to the program's folder absolute or
    // relative to the working folder; without it the name stays.
    static wxString (*msfnPovFilePath)(const wxString& path);
    static wxString PovFilePath(const wxString& path) { return msfnPovFilePath ? msfnPovFilePath(path) : path; }
    // A POV-Ray string literal: the text in double quotes with '\' and '"' escaped.
    static wxString PovQuote(const wxString& s);

    // A group of objects declared or placed as one (particles, sticks, trails, grid lines, text
    // lines, meshes) is written as a union; POV-Ray warns on a union of fewer than two objects.
    // UnionOpen gives the opening for count objects: "union{" for two or more, "object{" for one,
    // and for none "sphere{0,0", an object without a surface, so that the name stays valid for the
    // scene's references. The rest (modifiers, the closing brace) is the same for all three.
    static const char* UnionOpen(size_t count);
    // The same for a union already written: the "union{" (or "union {") at position at of out
    // becomes the opening for count objects.
    static void FitUnion(wxString& out, size_t at, size_t count);
    static void FitUnion(std::string& out, size_t at, size_t count);
    // Appends an image-map pigment body; nothing for an empty file name.
    static void GetStrPovPigmentImageMap(wxString& out, const wxString& file, bool interpolate, bool uvMapping,
                                         int mapType, float alpha, float gamma);

    // Whole textures from material colours (ambient, diffuse, specular RGBA); PovMaterialColor.cpp.
    static void GetStrPovTextureColor(wxString& out, const wxString& tab, bool fast, const float colors[3][4],
                                      float roughness, const wxString& closingExtra, const wxString& finishExtra,
                                      const wxString& afterFinish, const wxString& pigmentOverride,
                                      bool filterAlpha, bool noDiffuse, bool clrMod);
    static void GetStrPovTextureDiffuse(wxString& out, const wxString& pigment, const float colors[3][4],
                                        const wxString& finishTail, const wxString& closingExtra);
    static void GetStrPovTextureAmbientSpecular(wxString& out, const wxString& pigment, const float colors[3][4],
                                                const wxString& finishTail, const wxString& closingExtra);
};
