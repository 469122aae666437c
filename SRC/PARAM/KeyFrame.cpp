// One key of a keyframed scalar (see KeyFrame.h).
#include "PARAM/KeyFrame.h"

#include <sstream>
#include <wx/translation.h>

#include "PARAM/NumText.h"

// Handles a key as plain values: setting them, testing a time against the key position, and
// writing or reading one text line. The type code decides how the tangents combine into a velocity
// and is the index into this name table.
wxString KeyFrame_cls::msAstrInterp[5] = {"LINEAR", "HERMITE (AUTO)", "HERMITE (SEMIAUTO)", "HERMITE",
                                          "STEP"};

void KeyFrame_cls::InitInterpNames() {
    // Kept apart from the table so that a repeated call translates the English text, not an
    // earlier translation.
    static const char* names[5] = {"LINEAR", "HERMITE (AUTO)", "HERMITE (SEMIAUTO)", "HERMITE", "STEP"};
    for (int i = 0; i < 5; ++i) msAstrInterp[i] = wxGetTranslation(names[i]);
}

void KeyFrame_cls::Set(double position, unsigned type, double value, double d1, double d2, bool selected) {
    mDoubleIndex = position;
    mType = type;
    mValue = value;
    mD1 = d1;
    mD2 = d2;
    mbSelect = selected;
}

void KeyFrame_cls::SetValue(double value, double d1, double d2, int type) {
    mValue = value;
    mD1 = d1;
    mD2 = d2;
    // Tested while still signed, because mType is unsigned.
    if (type != -1) mType = static_cast<unsigned>(type);
}

double KeyFrame_cls::GetVelocity() const {
    if (mType == KEY_STEP) return 0.0;
    // With d1 = 2 and d2 = 0.5 the velocity is 1; other types leave d2 out.
    if (mType == KEY_HERMITE_SEMIAUTO) return mD1 * mD2;
    return mD1;
}

bool KeyFrame_cls::Select(double t, double tolerance, bool testOnly) {
    // Both ends count: a key at 0.5 with tolerance 0.25 is hit at 0.75, where Toggle misses. A
    // miss does not clear an earlier selection.
    bool hit = mDoubleIndex - tolerance <= t && t <= mDoubleIndex + tolerance;
    if (hit && !testOnly) mbSelect = true;
    return hit;
}

bool KeyFrame_cls::Toggle(double t, double tolerance) {
    bool hit = mDoubleIndex - tolerance < t && t < mDoubleIndex + tolerance;
    if (hit) mbSelect = !mbSelect;
    return hit;
}

wxString KeyFrame_cls::Serialize(double offset) const {
    std::string s;
    s += NumText::Format(mDoubleIndex + offset) + " ";
    s += std::to_string(mType) + " ";
    s += NumText::Format(mValue) + " ";
    s += NumText::Format(mD1) + " ";
    s += NumText::Format(mD2) + " \n";
    return wxString::FromAscii(s.c_str());
}

bool KeyFrame_cls::ReadStrLine(const wxString& line) {
    std::istringstream in(line.ToStdString());
    std::string tok[5];
    int n = 0;
    while (n < 5 && (in >> tok[n])) ++n;
    double pos;
    if (n == 0 || !NumText::ParseDouble(tok[0], pos)) return false;
    mDoubleIndex = pos;
    if (n > 1) {
        long long type;
        // The position is already stored here; type, value and tangents stay as they were.
        if (!NumText::ParseLong(tok[1], type)) return true;
        mType = static_cast<unsigned>(type);
    }
    double* fields[3] = {&mValue, &mD1, &mD2};
    // Token 2 goes to fields[0]: "0.5 3 7" sets the value to 7 and keeps both tangents. The first
    // unreadable number ends the loop, so later fields keep their values too.
    for (int i = 2; i < n; ++i) {
        double v;
        if (!NumText::ParseDouble(tok[i], v)) break;
        *fields[i - 2] = v;
    }
    return true;
}
