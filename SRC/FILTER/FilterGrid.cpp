// Grid filter: its ranges (min/max/number or grid text), the grid drawn in the views with its
// corner tags and axis labels, and its POV-Ray tubes. Called by the Object controller.
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "APPEARANCE/ColorCurve.h"
#include "DRAW/Grid.h"
#include "DRAW/Sphere.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovObjectGrid.h"
#include "VIEW/TagObject.h"
#include <GL/gl.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// The objects of a grid's union written from position at (tubes and tori), counted up to two:
// the union of a grid of fewer lines is written without the union POV-Ray warns on.
size_t CountGridObjects(const wxString& out, size_t at)
{
    // The search starts at the union's own opening, so objects of unions written earlier into the
    // same string are not counted. The limit of two ends both loops early, since the caller passes
    // on just none, one or several.
    size_t n = 0;
    for (const char* word : {"TUBEFIN(", "torus{"})
        for (size_t k = out.find(word, at); k != wxString::npos && n < 2; k = out.find(word, k + 1))
            ++n;
    return n;
}
}  // namespace

// These stay null until something sets them, and each use allows for that: the tube radius then
// takes 0.001 per unit of line width, the unicolor flag counts as false, and grid type 5 draws
// nothing.
const float* FilterGrid_cls::mspLineWidthBase = nullptr;
const bool* FilterGrid_cls::mspLineUnicolor = nullptr;
Sphere_cls* FilterGrid_cls::mspCSphere = nullptr;

namespace {

// A number as strtod reads its leading part, in the C locale; 0 when there is none.
float ReadNumber(wxString s)
{
    // The sign is taken off by hand because from_chars accepts no leading "+". Text after the
    // number is ignored, so "2abc" reads as 2; a number out of range for a double gives 0, like
    // text with no number.
    s.Trim(true).Trim(false);
    const std::string a = s.ToStdString(wxConvUTF8);
    const char* p = a.c_str();
    const char* end = p + a.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    double v = 0;
    if (std::from_chars(p, end, v).ec != std::errc())
        return 0;
    return static_cast<float>(negative ? -v : v);
}

// The fallback fills all three values first, so a missing group or one with fewer than three
// values leaves the rest neutral: callers pass 0 for moves and rotations and 1 for scales.
void GroupValues(ParamGroup_cls* group, double t, double fallback, double* out)
{
    out[0] = out[1] = out[2] = fallback;
    if (!group)
        return;
    const std::vector<double> v = group->CalcInterpolatedValue(t, -1, false);
    for (size_t k = 0; k < 3 && k < v.size(); ++k)
        out[k] = v[k];
}

}  // namespace

FilterGrid_cls::FilterGrid_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    // The label is a text filter of its own, made without a pane. GLDrawRealGrid refills its text,
    // colour and font each time it has tags to draw.
    mpCLabel = std::make_unique<FilterText_cls>(parent, nullptr);
    mpCPovGrid = std::make_unique<PovObjectGrid_cls>();
    Construct(3, new FilterGridData_cls, new FilterGridGUI_cls(this), pane);
    mpCLabel->GetPCData()->mCTextAdjustType.mValue = 2;
}

FilterGrid_cls::~FilterGrid_cls() = default;

// Appends one item per comma-separated block; "a" gives a single value, "a-b" a range with step 1,
// and "a-s-b" a range with the step in the middle. For example "0-0.5-2" becomes ini 0, fin 2, inc
// 0.5, and "-1-1" runs from -1 to 1. Empty blocks are skipped and parts after the third are
// ignored. The '\0' given to wxSplit turns off its escape character.
void FilterGrid_cls::ParseGridText(const wxString& text, std::vector<LoopItem>& out)
{
    for (wxString block : wxSplit(text, ',', '\0')) {
        block.Trim(true).Trim(false);
        if (block.empty())
            continue;
        // Only the first number may be negative: a later "-" separates.
        wxString sign;
        if (block.StartsWith("-")) {
            sign = "-";
            block = block.Mid(1);
        }
        const wxArrayString parts = wxSplit(block, '-', '\0');
        float v[3] = {0, 0, 0};
        const size_t n = std::min<size_t>(parts.size(), 3);
        for (size_t k = 0; k < n; ++k)
            v[k] = ReadNumber(k == 0 ? sign + parts[k] : parts[k]);
        if (n <= 1)
            out.emplace_back(v[0], v[0], 1.0f);
        else if (n == 2)
            out.emplace_back(v[0], v[1], 1.0f);
        else
            out.emplace_back(v[0], v[2], v[1]);
    }
}

// Refreshes mvCLoop from the range fields or from the text; both the drawing and the POV-Ray
// output call it before walking the list. The range case is recomputed on every call: min -1, max
// 1 and number 4 give one item with inc 0.5, from which GetDivisions gets 4 back. A number below 1
// counts as 1, which keeps the division defined.
void FilterGrid_cls::RegisterLoop()
{
    FilterGridData_cls* d = GetPCData();
    if (!d->mCGridUseString.mValue) {
        const float lo = d->mCGridMin.mValue, hi = d->mCGridMax.mValue;
        const int n = d->mCGridLineNum.mValue >= 1 ? d->mCGridLineNum.mValue : 1;
        mvCLoop.assign(1, LoopItem(lo, hi, (hi - lo) / static_cast<float>(n)));
        mbLoopFromText = false;
        return;
    }
    // The text is parsed again only after it changed or after the range fields had replaced the
    // list; mbLoopFromText records the second case, where the text alone would look unchanged.
    if (mbLoopFromText && d->mCGridString.mStr == mstrLastGridText)
        return;
    mstrLastGridText = d->mCGridString.mStr;
    mvCLoop.clear();
    ParseGridText(mstrLastGridText, mvCLoop);
    mbLoopFromText = true;
}

// Turns a range and its step into a count from 1 to kMaxDivisions. The small addition before
// truncating keeps a quotient such as 9.999999 from dropping to 9. A range of 0 to 10 with step 3
// gives 3 divisions. A zero step makes the quotient infinite or NaN and gives 1, and so does a
// step pointing away from fin.
int FilterGrid_cls::GetDivisions(const LoopItem& item)
{
    const float q = (item.fin - item.ini) / item.inc;
    if (!std::isfinite(q))
        return 1;
    const double d = std::trunc(static_cast<double>(q) + 0.00001);
    if (d < 1)
        return 1;
    return d > kMaxDivisions ? kMaxDivisions : static_cast<int>(d);
}

void FilterGrid_cls::GLDrawRealGrid(double t, PositionAndDirection_cls camera, std::vector<TagObject_cls>*)
{
    FilterGridData_cls* d = GetPCData();
    if (!d->IsValid())
        return;
    // All attributes and the matrix are saved here and restored at the end, after the label is
    // drawn. The invalid case returns before this point, so the push and pop calls stay paired.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    if (!d->mCTexture.IsFogRecieve())
        glDisable(GL_FOG);
    // OpenGL rejects a line width of 0 or less, hence the lower bound of 1.
    glLineWidth(static_cast<float>(std::max(1, d->mCTexture.mCWidthLine.mValue)));
    double T[3], R[3], S[3];
    GroupValues(d->translateGroup, t, 0, T);
    GroupValues(d->rotationGroup, t, 0, R);
    GroupValues(d->scaleGroup, t, 1, S);
    // OpenGL applies the last call to a point first: a point is scaled, turned about y, then x,
    // then z, and finally moved. GetStrPovRealGrid writes the same steps in that order, so a
    // change here must be made there too.
    glTranslated(T[0], T[1], T[2]);
    glRotated(R[2], 0, 0, 1);
    glRotated(R[0], 1, 0, 0);
    glRotated(R[1], 0, 1, 0);
    glScaled(S[0], S[1], S[2]);
    glEnable(GL_NORMALIZE);
    float colour[4];
    d->mvpCColorCurve[0]->GetColor4fNormal(colour, 0);
    RegisterLoop();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // The lines write no depth, so they cannot hide what is drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);

    std::vector<GridTag_cls> tags;
    const double* v = camera.mCDirection.mView;
    const float view[3] = {float(v[0]), float(v[1]), float(v[2])};
    const float L = ExposureLevel();
    const unsigned type = d->mCGridType.mValue;
    // Exposure above 1 is built up in passes: the first blends normally and the later ones add
    // light. With L = 2.5 the alphas are 2.5, 1.5 and 0.5, the first two clamped to 1 by OpenGL. L
    // also takes the place of the curve's own alpha.
    for (int p = 0; p < L; ++p) {
        glBlendFunc(GL_SRC_ALPHA, p == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glColor4f(colour[0], colour[1], colour[2], L - p);
        // Tags are collected in the first pass alone; otherwise each further pass would add the
        // same labels again.
        std::vector<GridTag_cls>* own = p == 0 && d->mCGridCoord.mValue ? &tags : nullptr;
        for (const LoopItem& item : mvCLoop) {
            const int n = GetDivisions(item);
            glPushMatrix();
            switch (type) {
            case 0: Grid_cls::DrawBasicGridZ(item.ini, item.fin, n, 0, own); break;
            case 1: Grid_cls::DrawBasicGridX(item.ini, item.fin, n, 0, own); break;
            case 2: Grid_cls::DrawBasicGridY(item.ini, item.fin, n, 0, own); break;
            case 3: Grid_cls::DrawCubicGrid(item.ini, item.fin, n, view, own); break;
            case 4: Circle_cls::DrawCircles(item.ini, item.fin, n, own); break;
            case 5:
                // The shared sphere's lists are made in the views' context on first use.
                if (mspCSphere) {
                    mspCSphere->InitializeIfNot();
                    mspCSphere->Draw(3, 3);
                }
                break;
            default: break;
            }
            glPopMatrix();
        }
    }
    // Axis labels belong to the three plane grids, types 0 to 2, and this test also keeps the
    // index into axes within its three rows.
    if (d->mCGridAxis.mValue && type <= 2) {
        const wxString* keys[3][2] = {{&d->mCGridAxisXMin.mStr, &d->mCGridAxisXMax.mStr},
                                      {&d->mCGridAxisYMin.mStr, &d->mCGridAxisYMax.mStr},
                                      {&d->mCGridAxisZMin.mStr, &d->mCGridAxisZMax.mStr}};
        // The two axes of each plane, in the order the labels are placed.
        const int axes[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (const LoopItem& item : mvCLoop)
            for (int a : axes[type]) {
                // Each label sits on its axis with the other two coordinates 0: the max text at
                // fin, the min text at ini. A list of several items therefore repeats the labels
                // at each item's ends.
                float at[3] = {0, 0, 0};
                at[a] = item.fin;
                tags.emplace_back(*keys[a][1], at[0], at[1], at[2]);
                at[a] = item.ini;
                tags.emplace_back(*keys[a][0], at[0], at[1], at[2]);
            }
    }
    // All tags go into one text, a line for each, in the form "text | x,y,z | s,s,s", where s is
    // the shared tag scale. One call then draws the corner tags and axis labels together.
    if (!tags.empty()) {
        // Numbers in the C locale: the text source reads them so, whatever the user's locale.
        auto three = [](float a, float b, float c) {
            std::string out = " | ";
            AppendFixed(out, a, 6);
            out += ",";
            AppendFixed(out, b, 6);
            out += ",";
            AppendFixed(out, c, 6);
            return FromAscii(out);
        };
        const float s = TagObjectCtrl_cls::msCTagScale.mValue;
        const wxString suffix = three(s, s, s);
        wxString text;
        for (const GridTag_cls& tag : tags)
            text += tag.mStrText + three(tag.mX, tag.mY, tag.mZ) + suffix + "\n";
        FilterTextData_cls* label = mpCLabel->GetPCData();
        ColorCurve_cls* curve = label->mvpCColorCurve[0];
        // White is used when there is no tag colour curve. The label's own curve is switched to
        // its constant colour, and mDim bounds the copy to the components it has.
        float tagColour[4] = {1, 1, 1, 1};
        if (TagObjectCtrl_cls::mspCClrCurveTag)
            TagObjectCtrl_cls::mspCClrCurveTag->GetColor4fNormal(
                tagColour, static_cast<float>(ColorCurve_cls::msCurrentDoubleIndex));
        curve->mCUseColorCurve.mValue = false;
        for (int k = 0; k < 4 && k < curve->mCConstantColor.mDim; ++k)
            curve->mCConstantColor.mValues[k] = tagColour[k];
        label->mCTextText.mStr = text;
        if (!TagObjectCtrl_cls::msCTagFontDesc.mStr.empty())
            label->mCTextFontDesc.mStr = TagObjectCtrl_cls::msCTagFontDesc.mStr;
        mpCLabel->GLDrawRealText(false, camera);
    }
    glPopMatrix();
    glPopAttrib();
}

void FilterGrid_cls::GetStrPovRealGrid(wxString& out, double t, bool copyInstance, const wxString& indent,
                                       PositionAndDirection_cls camera)
{
    if (copyInstance)
        return;
    FilterGridData_cls* d = GetPCData();
    // Like the views, an invalid grid is left out.
    if (!d->IsValid())
        return;
    // The line width in pixels becomes a tube radius: width 2 with the 0.001 default gives 0.002.
    const float r = static_cast<float>(d->mCTexture.mCWidthLine.mValue) * (mspLineWidthBase ? *mspLineWidthBase : 0.001f);
    RegisterLoop();
    if (mvCLoop.empty())
        return;
    double T[3], R[3], S[3];
    GroupValues(d->translateGroup, t, 0, T);
    GroupValues(d->rotationGroup, t, 0, R);
    GroupValues(d->scaleGroup, t, 1, S);
    float colour[4];
    d->mvpCColorCurve[0]->GetColor4fNormal(colour, 0);
    colour[3] = d->mCTexture.mCAlphaLine.mValue;
    const wxString finish = d->mCTexture.GetStrPovFinishOptions(mspLineUnicolor ? *mspLineUnicolor : false);
    for (const LoopItem& item : mvCLoop) {
        out += indent;
        // The place of the union's opening is kept because FitUnion needs it afterwards, when the
        // number of objects inside is known.
        const size_t open = out.length();
        out += "union {\n";
        mpCPovGrid->mstrLinePrefix = indent + "\t";
        const int n = GetDivisions(item);
        switch (d->mCGridType.mValue) {
        case 0: mpCPovGrid->GetStrPovBasicGridZ(out, item.ini, item.fin, n, 0, r); break;
        case 1: mpCPovGrid->GetStrPovBasicGridX(out, item.ini, item.fin, n, 0, r); break;
        case 2: mpCPovGrid->GetStrPovBasicGridY(out, item.ini, item.fin, n, 0, r); break;
        case 3: mpCPovGrid->GetStrPovBasicGridCubic(out, item.ini, item.fin, n, r, camera); break;
        case 4: mpCPovGrid->GetStrPovGridCircular(out, item.ini, item.fin, n, r, camera); break;
        default: break;
        }
        FitUnion(out, open, CountGridObjects(out, open));
        out += "\ttexture{\n";
        PovMaterialColor_cls::GetStrPovMonoColor(out, colour, 1, finish);
        if (d->mCTexture.mCCastShadow.mValue == 0)
            out += "\tno_shadow\n";
        // The grid's placement, in the order the views apply it.
        const float scale[3] = {float(S[0]), float(S[1]), float(S[2])};
        const float move[3] = {float(T[0]), float(T[1]), float(T[2])};
        // POV-Ray applies transformations in the order written, while OpenGL applies its calls
        // from last to first, so this list reads in reverse of the calls in GLDrawRealGrid.
        out += "\tscale " + PovOut3fS(scale, 6) + "\n";
        out += "\trotate <0," + PovOutfS(float(R[1]), 6) + ",0>\n";
        out += "\trotate <" + PovOutfS(float(R[0]), 6) + ",0,0>\n";
        out += "\trotate <0,0," + PovOutfS(float(R[2]), 6) + ">\n";
        out += "\ttranslate " + PovOut3fS(move, 6) + "\n";
        out += "}\n";
    }
}
