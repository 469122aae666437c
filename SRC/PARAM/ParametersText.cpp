// Keyframed scalar: the text forms (project/clipboard block, selected-keys block, POV-Ray
// declaration of the curve).
#include <cmath>
#include <istream>
#include <string>

#include "BASE/InputStream.h"
#include "PARAM/NumText.h"
#include "PARAM/ParamUndo.h"
#include "PARAM/Parameters.h"

namespace {

// Turns a scalar's keys into text and back. A block opens with a Parameter_ line carrying mstrID,
// followed by an itemnum count and the keys; Serialize also puts the configuration text before the
// count. ReadStrLine replaces the whole curve from such a block, while PasteKeyFrameFromStream
// adds keys shifted by the current time. GetStrExpression writes the curve as a POV-Ray #if chain
// over t0.
bool ParseItemCount(const wxString& line, long long& count) {
    int p = line.Find("itemnum ");
    if (p == wxNOT_FOUND) return false;
    // The 8 skips "itemnum " itself. An unreadable or negative number becomes 0, yet the line
    // still counts as found, so the caller consumes it.
    if (!NumText::ParseLong(line.Mid(p + 8), count)) count = 0;
    if (count < 0) count = 0;
    return true;
}

// A POV-Ray identifier made from a parameter name: letters, digits and underscores only,
// starting with a letter or underscore.
wxString PovIdentifier(const wxString& name) {
    wxString out;
    for (wxUniChar c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += ok ? c : wxUniChar('_');
    }
    // "2 x" has become "2_x" by now and ends as "_2_x"; an empty name ends as "_".
    if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out = "_" + out;
    return out;
}

wxString PovNum(double v) {
    // An infinity or NaN has no POV-Ray number form, so 0 is written instead.
    if (!std::isfinite(v)) v = 0.0;
    return NumText::FormatWx(v);
}

}  // namespace

wxString Parameters_cls::Serialize() const {
    wxString s = wxS("Parameter_") + mstrID + wxS("\n");
    s += mCConfList.SerializeAll();
    s += wxS("itemnum ") + ConfNum::FormatInt(GetKeyNumber()) + wxS("\n");
    for (const auto& k : mvKey) s += k.Serialize(0.0);
    return s;
}

bool Parameters_cls::ReadStrLine(std::wistream& in, const wxString& line) {
    // Refusing here reads nothing from the stream and leaves the present keys alone.
    if (!line.Contains("Parameter_" + mstrID)) return false;
    mvKey.clear();
    wxString l;
    std::wistream::pos_type start;
    bool haveLine = false;
    while (ReadStreamLine(in, l, &start)) {
        // The configuration list takes lines until it refuses one. That line stays in l, with its
        // beginning in start, so it can be parsed as the count or put back.
        if (!mCConfList.ReadStrLineAll(l)) {
            haveLine = true;
            break;
        }
    }
    long long count = 0;
    if (haveLine) {
        if (ParseItemCount(l, count)) {
            for (long long i = 0; i < count; ++i) {
                if (!ReadStreamLine(in, l, &start)) break;
                KeyFrame_cls k;
                if (!k.ReadStrLine(l)) {
                    // Fewer key lines than announced: leave the line to the next reader.
                    UnreadStreamLine(in, start);
                    break;
                }
                mvKey.push_back(k);
            }
        } else {
            UnreadStreamLine(in, start);
        }
    }
    if (mCPeriodic.mValue < 0) mCPeriodic.mValue = 0;
    // The rest of the program relies on at least one key in ascending order.
    SortKey();
    if (mvKey.empty()) mvKey.emplace_back();
    AdjustAutoControl();
    return true;
}

wxString Parameters_cls::GetStrKeyFrames(double offset) const {
    int n = GetSelectedKeyNum();
    if (n == 0) return wxString();
    wxString s = wxS("Parameter_") + mstrID + wxS("\n");
    s += wxString::Format("itemnum %d\n", n);
    for (const auto& k : mvKey)
        if (k.mbSelect) s += k.Serialize(offset);
    return s;
}

void Parameters_cls::PasteKeyFrameFromStream(InputStream_cls& in) {
    wxString line = in.GetLine();
    if (line.EndsWith("\r")) line.RemoveLast();
    if (!line.Contains("Parameter_" + mstrID)) return;
    long long count = 0;
    ParseItemCount(in.GetLine(), count);
    // The loop below leaves only by break or its condition, so CloseBlock is always reached; a
    // return added in between would leave the block open.
    ParamUndo::OpenBlock("");
    for (long long i = 0; i < count && !in.Eof(); ++i) {
        KeyFrame_cls k;
        if (!k.ReadStrLine(in.GetLine())) break;
        k.mbSelect = false;
        // With the current time at 0.25, a key read as 0.5 lands at 0.75, while one read as 0.8
        // would land at 1.05 and is dropped.
        k.mDoubleIndex += msCurrentDoubleIndex;
        if (k.mDoubleIndex > 1.0) continue;
        SetKey(k, -1);
    }
    ParamUndo::CloseBlock("");
    AdjustAutoControl();
}

wxString Parameters_cls::GetStrExpression(const wxString& nameIn) const {
    wxString name = PovIdentifier(nameIn);
    int n = GetKeyNumber();
    if (n == 0) return "#declare " + name + " = 0;\n";
    if (!IsTimeDependent() || n == 1) return "#declare " + name + " = " + PovNum(mvKey[0].mValue) + ";\n";
    wxString s;
    // Each pass writes one branch for the segment between two neighbouring keys. Keys at 0.2 and
    // 0.6 give a constant up to 0.2, then a branch up to 0.6 where t0 = 0.4 makes rate 0.5. The
    // chain takes the first branch that fits, so it depends on ascending keys.
    for (int i = 0; i <= n - 2; ++i) {
        double p0 = mvKey[i].mDoubleIndex, p1 = mvKey[i + 1].mDoubleIndex;
        double h = p1 - p0;
        double y0 = mvKey[i].mValue;
        double y1 = GetValue1Periodic(y0, mvKey[i + 1].mValue, GetPeriod());
        if (i == 0 && p0 != 0)
            s += "#if (t0 <= " + PovNum(p0) + ")\n\t#declare " + name + " = " + PovNum(y0) + ";\n#elseif ";
        else if (i == 0)
            s += "#if ";
        else
            s += "#elseif ";
        // A zero-length segment cannot be entered; keep the division defined for POV-Ray.
        double hDiv = (h == 0) ? 1.0 : h;
        s += "(t0 <= " + PovNum(p1) + ")\n\t#declare rate = (t0 - " + PovNum(p0) + ")/" + PovNum(hDiv) + ";\n\t#declare " +
             name + " = ";
        unsigned type = mvKey[i].mType;
        // The left key's type shapes the segment; whatever is neither in this range nor a step is
        // written as a straight line.
        if (type >= KEY_HERMITE_AUTO && type <= KEY_HERMITE) {
            double m0 = mvKey[i].GetVelocity(), m1 = mvKey[i + 1].GetVelocity();
            // Cubic Hermite coefficients in rate, which runs from 0 to 1; velocities are per unit
            // of time, hence the factor h. With y0 = 0, y1 = 1 and both velocities 0, c2 is 3 and
            // c3 is -2, giving 0.5 at rate 0.5.
            double c2 = -3 * y0 - 2 * h * m0 + 3 * y1 - h * m1;
            double c3 = 2 * y0 + h * m0 - 2 * y1 + h * m1;
            s += PovNum(y0) + " + " + PovNum(h * m0) + "*rate + " + PovNum(c2) + "*rate*rate + " + PovNum(c3) +
                 "*rate*rate*rate;\n";
        } else if (type == KEY_STEP) {
            s += PovNum(y0) + ";\n";
        } else {
            s += PovNum(y0) + " + " + PovNum(y1 - y0) + "* rate;\n";
        }
        // A last key before 1.0 holds its value for later times.
        if (i == n - 2 && p1 != 1.0) s += "#else\n\t#declare " + name + " = " + PovNum(y1) + ";\n";
    }
    s += "#end\n";
    return s;
}
