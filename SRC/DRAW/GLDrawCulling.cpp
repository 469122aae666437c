// The particle drawer's BoxCulling skip: the depth order without the particles whose sub-box
// lies outside the view, built per drawn copy from the BoxCulling filter's marks and list.
#include "DRAW/GLDrawData.h"
#include "DRAW/DrawFilters.h"
#include "PDATA/SnapData.h"
#include <algorithm>

int GLDrawData_cls::CullOrderByBoxes(const SnapData_cls* snap, int n)
{
    DrawFilterSource_cls* filtering = mspCFilterCtrlFilteringLink;
    if (!filtering || !snap || n <= 0 || !mspIndexAndZ)
        return -1;
    // Marks for other box counts (or none) would index the wrong boxes: then nothing is culled.
    const std::vector<uint8_t>* validity = filtering->GetBoxCullingValidity(snap);
    if (!validity || !mspIndexAndZ->Entries())
        return -1;
    const std::vector<uint8_t>& valid = *validity;
    const uint16_t* marks = snap->boxIndex;
    const size_t boxes = valid.size();
    if (mCCulledOrder.capacity < n + 1) {
        delete[] mCCulledOrder.entries;
        mCCulledOrder.entries = new ArrayAndIndex_cls[static_cast<size_t>(n) + 1];
        mCCulledOrder.capacity = n + 1;
    }
    const ArrayAndIndex_cls* in = mspIndexAndZ->Entries();
    ArrayAndIndex_cls* out = mCCulledOrder.entries;
    const int particles = snap->particleNum;
    int k = 0;
    for (int j = 0; j < n; ++j) {
        const int i = in[j].index;
        if (i < 0 || i >= particles)
            continue;
        const uint16_t box = marks[i];
        if (box < boxes && valid[box] == 0)
            continue;
        out[k++] = in[j];
    }
    out[k].index = 0;  // the end marker the depth sort leaves too
    return k;
}
