// One key of a keyframed scalar: position on the normalised scene time, value, interpolation
// type and tangents. Held by value in Parameters_cls; also writes and reads the key text line.
#pragma once
#include <wx/string.h>

class wxDC;

// Interpolation type codes; the type of a key governs the segment that starts at it.
enum KeyInterpolationType : unsigned {
    KEY_LINEAR = 0,
    KEY_HERMITE_AUTO = 1,
    KEY_HERMITE_SEMIAUTO = 2,
    KEY_HERMITE = 3,
    KEY_STEP = 4,
};

class KeyFrame_cls {
public:
    bool mbSelect = false;      // selected in a track or the graph editor; never saved
    unsigned mType = 0;         // KeyInterpolationType
    double mDoubleIndex = 0.0;  // key time, normally in [0, 1]
    double mValue = 0.0;
    double mD1 = 0.0;  // tangent in value units per DoubleIndex unit
    double mD2 = 0.0;  // ease factor (type 2 only: tangent is d1 * d2)

    KeyFrame_cls() = default;

    void FullCopy(const KeyFrame_cls& other) { *this = other; }
    bool operator>(const KeyFrame_cls& other) const { return mDoubleIndex > other.mDoubleIndex; }

    void Set(double position, unsigned type, double value, double d1, double d2, bool selected);
    // Sets value, d1 and d2; the type only when type is not -1.
    void SetValue(double value, double d1, double d2, int type);
    double GetVelocity() const;

    // Hit when position - tolerance <= t <= position + tolerance; a hit selects unless testOnly.
    bool Select(double t, double tolerance, bool testOnly);
    // Hit when strictly inside the tolerance; a hit flips the selection.
    bool Toggle(double t, double tolerance);

    // "position type value d1 d2 \n", each field followed by a blank; numbers in the C locale
    // with enough digits to read back exactly.
    wxString Serialize(double offset) const;
    // Reads the five fields; fields missing from the line keep their values. False when the
    // line does not start with a number (nothing changed then).
    bool ReadStrLine(const wxString& line);

    // Draws the key glyph centred at (x, y) (KeyFrameDraw.cpp, window side). Mode 0: the key
    // itself, yellow when selected; mode 1: a ghost while dragging, filled when flag (drop allowed).
    void DrawKey(wxDC& dc, int x, int y, int mode, bool flag) const;

    // Display names of the five types, passed through the message catalogue once at start.
    static wxString msAstrInterp[5];
    static void InitInterpNames();
};
