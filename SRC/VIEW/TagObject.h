// Text tags: labels attached to scene points, projected with the matrices of the scene pass and
// drawn flat over the view in a bitmap font. Each view owns a list per frame; the font, scale
// and colour are shared settings of all views.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <vector>
#include <wx/string.h>

class ColorCurve_cls;
class GLStrings2D_cls;

class TagObject_cls {
public:
    wxString mStrText;
    float mX, mY, mZ;
    double mWinX = 0, mWinY = 0, mWinZ = 0;
    TagObject_cls(const wxString& text, float x, float y, float z) : mStrText(text), mX(x), mY(y), mZ(z) {}
};

class TagObjectCtrl_cls {
public:
    double mModelView[16] = {};
    double mProjection[16] = {};
    int mViewport[4] = {0, 0, 0, 0};
    std::vector<TagObject_cls> mvCTags;

    static ConfItemUINT_cls msCTagFontIndex;
    static ConfItemSTR_cls msCTagFontDesc;
    static ConfItemFLOAT_cls msCTagScale;
    static ConfItemList_cls msCConfListStatic;
    static ColorCurve_cls* mspCClrCurveTag;

    void AddItem(const wxString& text, float x, float y, float z) { mvCTags.emplace_back(text, x, y, z); }
    void Clear() { mvCTags.clear(); }
    void UpdateViewInformation();
    void CalcTagCoordinate();
    void DrawTags(GLStrings2D_cls* drawer) const;
    // The GLUT bitmap font of TagFontIndex=.
    static void* GetFont();

    static void InitializeStaticMembers();
    static void DestructStaticMembers();
    static wxString SerializeStaticMember();
    static void ReadStrLineStaticMember(std::wistream& stream, const wxString& line);
};
