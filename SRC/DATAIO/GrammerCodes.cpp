// Item codes of a layout description and their sizes (see GrammerCodes.h).
#include "DATAIO/GrammerCodes.h"
#include <algorithm>

// Turns layout item codes into sizes. The per-item functions map one code to bytes, words or ASCII
// lines, and the header and body sums add these up in list order, so a repeated code counts again
// and an empty list gives 0. In floats the default body takes 12 + 12 + 4 + 4 + 4 + 4 = 40 bytes,
// in doubles 72.
int GrammerWordBytes(unsigned base)
{
    switch (base) {
    case GNB_DOUBLE: return 8;
    case GNB_HALF: return 2;
    default: return 4;
    }
}

int GrammerHeadItemByte(int code, unsigned headerBase)
{
    // Needed because GrammerWordBytes would take an unknown base as 4-byte words.
    if (headerBase > GNB_HALF)
        return 0;
    const int w = GrammerWordBytes(headerBase);
    switch (code) {
    case GHI_TIME: return w;
    // The number keeps 4 bytes in every known base: time and number in doubles take 8 + 4 = 12.
    case GHI_NUMBER: return 4;
    case GHI_DUMMY: return w;
    case GHI_DUMMY3: return 3 * w;
    case GHI_DUMMY10: return 10 * w;
    default: return 0;
    }
}

int GrammerHeadItemLine(int code)
{
    switch (code) {
    case GHI_TIME:
    case GHI_NUMBER:
    case GHI_DUMMY: return 1;
    case GHI_DUMMY3: return 3;
    case GHI_DUMMY10: return 10;
    default: return 0;
    }
}

int GrammerBodyItemWords(int code)
{
    switch (code) {
    case GBI_XYZ:
    case GBI_VXVYVZ:
    case GBI_DUMMY3: return 3;
    case GBI_DUMMY10: return 10;
    case GBI_DUMMY:
    case GBI_RADIUS:
    case GBI_VALUE1:
    case GBI_X:
    case GBI_Y:
    case GBI_Z:
    case GBI_VX:
    case GBI_VY:
    case GBI_VZ: return 1;
    default: return 0;
    }
}

// Codes 11 to 15 (index, accelerations, jerks and rates) belong to the self-describing
// HDF5 and PDC files; a simple file holds nothing for them, so readers, the exporter and
// the record size all count 0 bytes.
int GrammerBodyItemByte(int code, unsigned bodyBase)
{
    if (code < 0 || code >= GBI_CODE_COUNT)
        return 0;
    switch (code) {
    case GBI_ID:
    case GBI_TYPE:
    case GBI_COLOR_RGBA: return 4;
    case GBI_COLOR_RGB: return 3;
    case GBI_LONG_ID: return 8;
    // Only these items scale with the base: GBI_XYZ in halves is 3 * 2 = 6 bytes. Codes 11 to 15
    // have 0 words and so end as 0 here.
    default: return GrammerBodyItemWords(code) * GrammerWordBytes(bodyBase);
    }
}

int GrammerHeaderByte(const std::vector<int>& head, unsigned headerBase)
{
    int sum = 0;
    for (int c : head)
        sum += GrammerHeadItemByte(c, headerBase);
    return sum;
}

int GrammerHeaderLine(const std::vector<int>& head)
{
    int sum = 0;
    for (int c : head)
        sum += GrammerHeadItemLine(c);
    return sum;
}

int GrammerBodyParticleByte(const std::vector<int>& body, unsigned bodyBase)
{
    int sum = 0;
    for (int c : body)
        sum += GrammerBodyItemByte(c, bodyBase);
    return sum;
}

std::vector<int> GrammerClampList(const std::vector<int>& codes)
{
    if (codes.size() <= static_cast<size_t>(GrammerMaxItems))
        return codes;
    // The first codes stay in order; of 20 codes the last 4 are dropped.
    return std::vector<int>(codes.begin(), codes.begin() + GrammerMaxItems);
}

bool GrammerIsDefaultBody(const std::vector<int>& body)
{
    static const std::vector<int> def = {GBI_XYZ, GBI_VXVYVZ, GBI_RADIUS, GBI_ID, GBI_TYPE, GBI_VALUE1};
    // Order and length count too: the same items rearranged are not the default.
    return body == def;
}
