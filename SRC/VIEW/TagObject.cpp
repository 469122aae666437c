// Text tags: projection with the scene pass's matrices, drawing, and the shared tag settings.
#include "VIEW/TagObject.h"
#include "APPEARANCE/ColorCurve.h"
#include "VIEW/GLPerspective.h"
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/intl.h>

// Projects labelled scene points to window positions and writes their text there.
// CalcTagCoordinate must run while the scene's matrices and viewport are current in GL, since it
// reads them from there; DrawTags uses only the stored results, so it can run later under another
// projection. A tag added after the projection still has window position 0, 0. Font and colour are
// static and shared by all lists, and InitializeStaticMembers has to register them before settings
// are read or saved.
ConfItemUINT_cls TagObjectCtrl_cls::msCTagFontIndex;
ConfItemSTR_cls TagObjectCtrl_cls::msCTagFontDesc;
ConfItemFLOAT_cls TagObjectCtrl_cls::msCTagScale;
ConfItemList_cls TagObjectCtrl_cls::msCConfListStatic;
ColorCurve_cls* TagObjectCtrl_cls::mspCClrCurveTag = nullptr;

void TagObjectCtrl_cls::UpdateViewInformation()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, mModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, mProjection);
    glGetIntegerv(GL_VIEWPORT, mViewport);
}

void TagObjectCtrl_cls::CalcTagCoordinate()
{
    if (mvCTags.empty())
        return;
    UpdateViewInformation();
    for (TagObject_cls& tag : mvCTags)
        gluProject(tag.mX, tag.mY, tag.mZ, mModelView, mProjection, mViewport, &tag.mWinX, &tag.mWinY, &tag.mWinZ);
}

// Index 0 and unlisted numbers give Helvetica 10. The registered default, 4, gives Times Roman 24.
void* TagObjectCtrl_cls::GetFont()
{
    switch (msCTagFontIndex.mValue) {
    case 1:
        return GLUT_BITMAP_HELVETICA_12;
    case 2:
        return GLUT_BITMAP_HELVETICA_18;
    case 3:
        return GLUT_BITMAP_TIMES_ROMAN_10;
    case 4:
        return GLUT_BITMAP_TIMES_ROMAN_24;
    default:
        return GLUT_BITMAP_HELVETICA_10;
    }
}

void TagObjectCtrl_cls::DrawTags(GLStrings2D_cls* drawer) const
{
    if (mvCTags.empty() || !drawer)
        return;
    void* font = GetFont();
    float rgba[4] = {1, 1, 1, 1};
    if (mspCClrCurveTag) {
        if (mspCClrCurveTag->mCUseColorCurve.mValue)
            mspCClrCurveTag->GetColor4fNormal(rgba, float(ColorCurve_cls::msCurrentDoubleIndex));
        else
            for (int i = 0; i < 3 && i < mspCClrCurveTag->mCConstantColor.mDim; ++i)
                rgba[i] = mspCClrCurveTag->mCConstantColor.mValues[i];
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor4f(rgba[0], rgba[1], rgba[2], 1.0f);
    for (const TagObject_cls& tag : mvCTags)
        drawer->Draw(font, std::string(tag.mStrText.ToAscii()), int(tag.mWinX), int(tag.mWinY), 0);
    glPopAttrib();
}

// Can be called again: the old colour object is deleted and the list emptied first, so no setting
// is registered twice.
void TagObjectCtrl_cls::InitializeStaticMembers()
{
    delete mspCClrCurveTag;
    mspCClrCurveTag = new ColorCurve_cls("TagColor", "", "1 1 1 1", 0, nullptr);
    msCConfListStatic.Clear();
    msCConfListStatic.Add(&msCTagFontIndex, "TagFontIndex=", "4");
    msCConfListStatic.Add(&msCTagFontDesc, "TagFontDesc=",
                          wxString::Format("%s 24 windows-932", wxGetTranslation("Meiryo")));
    msCConfListStatic.Add(&msCTagScale, "TagScale=", "0.02");
}

void TagObjectCtrl_cls::DestructStaticMembers()
{
    delete mspCClrCurveTag;
    mspCClrCurveTag = nullptr;
    msCConfListStatic.Clear();
}

wxString TagObjectCtrl_cls::SerializeStaticMember()
{
    wxString text = msCConfListStatic.SerializeAll();
    if (mspCClrCurveTag)
        text += mspCClrCurveTag->Serialize();
    return text;
}

void TagObjectCtrl_cls::ReadStrLineStaticMember(std::wistream& stream, const wxString& line)
{
    // The list gets the line first; only a line it does not take goes on to the colour object,
    // together with the stream.
    if (msCConfListStatic.ReadStrLineAll(line))
        return;
    if (mspCClrCurveTag)
        mspCClrCurveTag->ReadStrLine(stream, line);
}
