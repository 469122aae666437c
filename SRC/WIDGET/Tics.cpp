// Ruler step choice, label formatting and drawing (see Tics.h).
#include "WIDGET/Tics.h"
#include "WIDGET/FontProvider.h"
#include <cmath>
#include <cstdio>
#include <wx/dc.h>

// Draws a horizontal or vertical ruler whose tics and labels adapt to the value range and the
// pixel size. SetParameter has to run before DrawTics, because it stores the range and derives the
// steps and decimals that drawing relies on. DrawTics clears the background and hands a vertical
// ruler to DrawTicsVertical. Both then draw decimal labels for a span below 2 and whole-number
// tics otherwise, with ColumnOf and RowOf turning values into pixels.
Tics_cls::Tics_cls(bool vertical) : mbVertical(vertical) {}

void Tics_cls::SetColorParameter(wxColour background, wxColour strong, wxColour weak)
{
    mCBackground = background;
    mCStrong = strong;
    mCWeak = weak;
}

// Here d is the number of values per pixel. For d = 3 the last threshold exceeded is 2, so the
// step is 200 and labels stand about 67 pixels apart. At or below 0.02 the step stays 1. The top
// rung gives 5e10, which is why the result is a long long.
long long Tics_cls::LabelStepFor(double d)
{
    // Rungs 0.02, 0.05, 0.1, 0.2 compare in double precision; 0.5 ... 5e8 in single precision.
    // The label step is a hundred times the last threshold that d exceeds.
    long long step = 1;
    static const double firstRungs[4] = {0.02, 0.05, 0.1, 0.2};
    static const long long firstSteps[4] = {2, 5, 10, 20};
    for (int i = 0; i < 4; ++i)
        if (d > firstRungs[i])
            step = firstSteps[i];
    const float df = (float)d;
    long long decade = 1;  // rungs 0.5, then 1, 2, 5 per decade
    if (df > 0.5f)
        step = 50;
    for (int e = 0; e <= 8; ++e, decade *= 10) {
        static const int mant[3] = {1, 2, 5};
        for (int m : mant) {
            float threshold = (float)(m * decade);
            if (df > threshold)
                step = (long long)m * decade * 100;
        }
    }
    return step;
}

void Tics_cls::SetParameter(wxSize size, float vmin, float vmax, int border)
{
    mfVMin = vmin;
    mfVMax = vmax;
    miWidth = size.x;
    miHeight = size.y;
    miBorder = border;
    // The visible part of the range, so zooming in leads to finer steps.
    const float span = (mfXViewMax - mfXViewMin) * (vmax - vmin);
    const float a = std::fabs(span);
    mbSmallRange = a < 2.0f;
    double d = (double)a / (double)(mbVertical ? std::max(miHeight, 1) : std::max(miWidth, 1));
    // Doubling d spreads the labels out, which leaves room for numbers of four digits and more.
    if (vmax > 1000.0f)
        d *= 2.0;
    if (a >= 1.01f) {
        miDecimalDigits = 1;
    } else {
        miDecimalDigits = 2;
        float x = 0.1f;
        // Adds a decimal for each power of ten the span lies below 0.1: a span of 0.05 gives 3
        // digits. The limit of 40 ends the loop for a span of zero.
        while (1.01f * x > a && miDecimalDigits < 40) {
            x /= 10.0f;
            ++miDecimalDigits;
        }
    }
    if (a >= 0.5f) {
        mfDecimalStep = 0.1f;
    } else {
        float step = 0.01f;
        while (step * 5.0f > a && step > 1e-30f)
            step /= 10.0f;
        mfDecimalStep = step;
    }
    float r = span / mfDecimalStep;
    // Widens the step by 2, then by 5 more, when over ten steps would fit. A span of 1.5 starts at
    // 0.1 with r = 15 and ends at 0.2; a span of 0.3 starts at 0.01 and ends at 0.1.
    if (r > 10.0f) {
        mfDecimalStep *= 2.0f;
        r = span / mfDecimalStep;
        if (r > 10.0f)
            mfDecimalStep *= 5.0f;
    }
    mllLabelStep = LabelStepFor(d);
    // Halving 5 would give 2, which does not divide 5, and some labels would then miss the strong
    // colour.
    if (mllLabelStep == 5) {
        mllMediumStep = 5;
    } else {
        mllMediumStep = mllLabelStep / 2;
    }
    mllSmallStep = mllLabelStep / 10;
    // Label steps below 10 give a small step of 0, and a label step of 1 also a medium step of 0.
    // Drawing takes remainders by both, so they must be at least 1.
    if (mllMediumStep == 0)
        mllMediumStep = 1;
    if (mllSmallStep == 0)
        mllSmallStep = 1;
}

static void ShortenExponent(wxString& s)
{
    s.Replace("e+0", "e+");
    s.Replace("e-0", "e-");
}

wxString Tics_cls::FormatDecimalLabel(double v, int digits)
{
    char buf[64];
    // More than four decimals switch to exponent form, so 0.00012 with 5 digits reads 1.2e-4.
    if (digits <= 4)
        snprintf(buf, sizeof buf, "%0.*f", digits, v);
    else
        snprintf(buf, sizeof buf, "%.1e", v);
    wxString s(buf);
    if (s.EndsWith("0"))
        s.RemoveLast();
    ShortenExponent(s);
    return s;
}

wxString Tics_cls::FormatIntegerLabel(long long v, long long labelStep)
{
    char buf[64];
    // Above a label step of 1000 the text is kept short: 26000 becomes 2.6e+4.
    if (labelStep <= 1000)
        snprintf(buf, sizeof buf, "%lld", v);
    else
        snprintf(buf, sizeof buf, "%.1e", (double)(float)v);
    wxString s(buf);
    ShortenExponent(s);
    return s;
}

int Tics_cls::FontSlotForHeight(int h)
{
    if (h > 30)
        return 5;
    if (h > 25)
        return 4;
    if (h > 20)
        return 1;
    return 0;
}

int Tics_cls::GetTicDeviceX(float f) const
{
    return (int)(miBorder + GetMappedX(f) * (miWidth - 2 * miBorder));
}

int Tics_cls::GetTicDeviceY(float f) const
{
    // Device y grows downwards, so the subtraction puts larger mapped values higher up.
    return (miHeight - miBorder) - (int)(miBorder + GetMappedY(f) * (miHeight - 2 * miBorder));
}

void Tics_cls::CalcTicDeviceCoordinateX(int* p0, int* p1, float a, float b) const
{
    // An empty range would divide by zero, so a fixed one-pixel interval is returned.
    if (mfVMin == mfVMax) {
        *p0 = 0, *p1 = 1;
        return;
    }
    *p0 = GetTicDeviceX((a - mfVMin) / (mfVMax - mfVMin));
    *p1 = GetTicDeviceX((b - mfVMin) / (mfVMax - mfVMin));
}

void Tics_cls::CalcTicDeviceCoordinateY(int* p0, int* p1, float a, float b) const
{
    if (mfVMin == mfVMax) {
        *p0 = 0, *p1 = 1;
        return;
    }
    *p0 = GetTicDeviceY((a - mfVMin) / (mfVMax - mfVMin));
    *p1 = GetTicDeviceY((b - mfVMin) / (mfVMax - mfVMin));
}

void Tics_cls::Swap(long long& a, long long& b)
{
    long long t = a;
    a = b;
    b = t;
}

int Tics_cls::ColumnOf(double v) const
{
    if (mfVMin == mfVMax)
        return 0;
    return (int)(miBorder + GetMappedX((float)((v - mfVMin) / (mfVMax - mfVMin))) * (miWidth - 2 * miBorder));
}

int Tics_cls::RowOf(double v) const
{
    if (mfVMin == mfVMax)
        return 0;
    return (miHeight - miBorder) -
           (int)(miBorder + GetMappedY((float)((v - mfVMin) / (mfVMax - mfVMin))) * (miHeight - 2 * miBorder));
}

void Tics_cls::DrawTics(wxDC& dc)
{
    dc.SetBackground(wxBrush(mCBackground, wxBRUSHSTYLE_SOLID));
    dc.Clear();
    if (mbVertical) {
        DrawTicsVertical(dc);
        return;
    }
    const int H = miHeight;
    dc.SetFont(FontProvider_cls::GetFont(FontSlotForHeight(H)));
    wxCoord tw = 0, L = 0;
    dc.GetMultiLineTextExtent("0.0", &tw, &L);
    const int L4 = L / 4;
    dc.SetPen(wxPen(mCWeak, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(mCWeak));
    dc.SetTextForeground(mCWeak);
    int lastRight = -1;
    auto drawLabel = [&](int x, const wxString& text) {
        // Drops a label, tic included, that would start before the previous one ends. This relies
        // on labels arriving from left to right.
        if (x + 2 <= lastRight)
            return;
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        dc.DrawText(text, x + 2, H - L);
        dc.DrawRectangle(x, H - L4, 1, L4);
        lastRight = x + 2 + w;
    };
    if (mbSmallRange) {
        if (mfDecimalStep <= 0)
            return;
        long long i0 = (long long)(mfVMin / mfDecimalStep);
        long long i1 = (long long)(mfVMax / mfDecimalStep);
        if (i0 > i1)
            Swap(i0, i1);
        dc.SetPen(wxPen(mCStrong, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(mCStrong));
        for (long long i = i0; i <= i1; ++i) {
            // Multiplying the index avoids the rounding error that repeated adding of the step
            // would build up.
            double v = (double)i * mfDecimalStep;
            drawLabel(ColumnOf(v), FormatDecimalLabel(v, miDecimalDigits));
        }
        return;
    }
    long long lo = (long long)std::min(mfVMin, mfVMax);
    long long hi = (long long)std::max(mfVMin, mfVMax);
    long long inc = 1;
    for (long long v = lo; v <= hi; v += inc) {
        long long r = v % mllSmallStep;
        if (r != 0) {
            // Jumps half the distance to the next multiple of the small step, so it cannot
            // overshoot. With a small step of 50, v = 7 is 43 away and moves by 21, plus inc, to
            // 29. Within 10 it goes on by ones. The negative branch does the same, the distance
            // there being -r.
            if (r > 0 && mllSmallStep - r > 10)
                v += (mllSmallStep - r) / 2;
            else if (r < -10)
                v += (-r) / 2;
            continue;
        }
        int x = ColumnOf((double)v);
        if (x < 0 || x > miWidth)
            continue;
        const wxColour& c = (v % mllMediumStep == 0) ? mCStrong : mCWeak;
        dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(c));
        if (v % mllLabelStep != 0) {
            dc.DrawRectangle(x, H - 3, 1, 3);
            // v is now on a multiple of the small step, so stepping by that same amount lands on
            // every later tic. Setting inc any earlier could miss them all.
            if (mllLabelStep > 100)
                inc = mllLabelStep / 10;
        } else {
            drawLabel(x, FormatIntegerLabel(v, mllLabelStep));
        }
    }
}

void Tics_cls::DrawTextVerticalTic(wxDC& dc, const wxString& text, int y, int offset)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    // Text ends at seven eighths of the width and the tic fills the rest: at width 40 they meet at
    // 35. The text's lower edge lies offset pixels below y.
    dc.DrawText(text, (7 * miWidth) / 8 - w, y + offset - h);
    dc.DrawRectangle((7 * miWidth) / 8, y, miWidth / 8, 1);
}

// Expects DrawTics to have cleared the background. The value loop follows the same stepping as
// there, but labels are not checked for overlap.
void Tics_cls::DrawTicsVertical(wxDC& dc)
{
    dc.SetFont(FontProvider_cls::GetFont(0));
    dc.SetPen(wxPen(mCWeak, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(mCWeak));
    dc.SetTextForeground(mCWeak);
    if (mbSmallRange) {
        if (mfDecimalStep <= 0)
            return;
        long long i0 = (long long)(mfVMin / mfDecimalStep);
        long long i1 = (long long)(mfVMax / mfDecimalStep);
        if (i0 > i1)
            Swap(i0, i1);
        dc.SetPen(wxPen(mCStrong, 1, wxPENSTYLE_SOLID));
        for (long long i = i0; i <= i1; ++i) {
            double v = (double)i * mfDecimalStep;
            DrawTextVerticalTic(dc, FormatDecimalLabel(v, miDecimalDigits), RowOf(v), 2);
        }
        return;
    }
    long long lo = (int)std::min(mfVMin, mfVMax);
    long long hi = (int)std::max(mfVMin, mfVMax);
    long long inc = 1;
    for (long long v = lo; v <= hi; v += inc) {
        long long r = v % mllSmallStep;
        if (r != 0) {
            if (r > 0 && mllSmallStep - r > 10)
                v += (mllSmallStep - r) / 2;
            else if (r < -10)
                v += (-r) / 2;
            continue;
        }
        int y = RowOf((double)v);
        if (y < 0 || y > miHeight)
            continue;
        const wxColour& c = (v % mllMediumStep == 0) ? mCStrong : mCWeak;
        dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(c));
        if (v % mllLabelStep != 0) {
            dc.DrawRectangle(miWidth - 3, y, 3, 1);
            if (mllLabelStep > 100)
                inc = mllLabelStep / 10;
        } else {
            DrawTextVerticalTic(dc, FormatIntegerLabel(v, mllLabelStep), y, 2);
        }
    }
}
