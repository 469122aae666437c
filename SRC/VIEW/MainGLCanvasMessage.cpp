// A view's status line: scene time, particle counts per type and after thinning, paint time and
// frame rate; drawn at the top of the view with the message line. Used by the view's paint.
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawData.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "VIEW/MainGLCanvas.h"
#include "FILTER/FilterCopy.h"
#include "WIDGET/FontProvider.h"
#include <numeric>

wxString MainGLCanvas_cls::MakeStatusLine(double time, double normalisedTime, const long* typeCounts, long long count,
                                          int downsizing, int copies, long long kept, int milliseconds, double fps,
                                          int ddix)
{
    wxString s = wxString::Format("T=%g:nt=%g", time, normalisedTime);
    if (typeCounts) {
        s += ":N=[";
        for (int t = 0; t < 4; ++t)
            s += wxString::Format("%ld:", typeCounts[t]);
        s += "]";
    }
    s += ":";
    if (downsizing != 1 && copies != 1)
        s += wxString::Format("%lld/%d*%d", count, downsizing, copies);
    else if (downsizing != 1)
        s += wxString::Format("%lld/%d", count, downsizing);
    else if (copies != 1)
        s += wxString::Format("%lld*%d", count, copies);
    else
        s += wxString::Format("%lld", count);
    if (downsizing != 1 || copies != 1)
        s += wxString::Format("=%lld", static_cast<long long>(copies) * kept);
    s += wxString::Format(":%dms:%.2ffps:DDIX %d", milliseconds, fps, ddix);
    return s;
}

wxString MainGLCanvas_cls::NextStatusLine()
{
    // Paint interval into the ring of the last ten; the rate is over those ten.
    const int ms = int(mCPaintWatch.Time());
    mCPaintWatch.Start();
    miPaintRing[miPaintRingIndex] = ms;
    miPaintRingIndex = (miPaintRingIndex + 1) % 10;
    const long sum = std::accumulate(std::begin(miPaintRing), std::end(miPaintRing), 0L);
    const double fps = sum > 0 ? 10.0 / double(sum) * 1000.0 : 0.0;
    long long count = 0, kept = 0;
    PDataSequence_cls* seq = GetActiveSequence();
    if (seq) {
        count = seq->GetParticleNumber(miRemappedIndex);
        if (GLDrawData_cls* drawer = seq->GetPCGLDrawData())
            kept = drawer->miDrawnEntryCount;
    }
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    int downsizing = options ? options->GetDownSizing() : 1;
    if (downsizing < 1)
        downsizing = 1;
    // The copies the CopyBox filter shows at this time multiply the count.
    int copies = 1;
    if (FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2))
        if (FilterCopy_cls* copy = world->GetPCCopy())
            copies = copy->GetNumberValid(mdSceneTime);
    // Per-type counts of the drawn snapshot, when one is drawn.
    long types[4] = {0, 0, 0, 0};
    const SnapData_cls* drawn = mbParticlesReady ? GLDrawData_cls::mspCSnapShot : nullptr;
    if (drawn)
        for (int t = 0; t < 4; ++t)
            types[t] = drawn->typeNum[t];
    return MakeStatusLine(mdSceneTime, mdNormalisedTime, drawn ? types : nullptr, count, downsizing, copies, kept, ms, fps,
                          FontProvider_cls::msDDIX);
}
