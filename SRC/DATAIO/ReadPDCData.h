// The Maya PDC reader: header and attribute table of a particle disk cache file (big-endian),
// the match of attribute names against the "ReadPDC" tags, and the body copy into a block's
// arrays. The shared reader serves the loader dialog and the block header; reader threads
// work on private copies.
#pragma once
#include "DATAIO/ReadAttributeBase.h"
#include <cstdint>
#include <vector>
#include <wx/string.h>

class DataFileSource_cls;
class GrammerPDC_cls;

class PDCAttrib_cls {
public:
    wxString mName;
    wxString mTypeText;         // empty for a type outside 0..5
    int32_t mDataType = -1;
    int64_t mDataPosition = 0;  // byte position of the first data byte
};

class ReadPDCData_cls : public ReadAttributeBase_cls {
public:
    ReadPDCData_cls();

    std::vector<PDCAttrib_cls> mAttributes;
    int32_t mFormatVersion = 0;
    int32_t mAttributeCount = 0;
    int32_t mParticleNumber = 0;

    // Reads the header and the attribute table. A bad file leaves the previous records and
    // counts as they were and appends the reason to the error text.
    bool ReadPDCData(const wxString& path);
    // The same on an open source (the header part of ReadPDCData).
    bool ReadHeader(const DataFileSource_cls& src);
    bool CheckGrammer(GrammerPDC_cls& layout);
    void SetTagByMeneId(int menuId, int attributeIndex);
    // Fills the given arrays (null ones are passed over) for m particles by the layout;
    // false when the file does not hold the data the layout points at (text in the error).
    bool ReadMayaPDCBody(const DataFileSource_cls& src, const GrammerPDC_cls& layout, int64_t m,
                         float (*positions)[3], float (*velocities)[3], float (*accelerations)[3],
                         float (*jerks)[3], int32_t* ids, uint8_t* types, float* radii, float* value1,
                         float* radiusRates, float* value1Rates);

    // Bytes of an attribute's data for n particles; -1 for an unknown type.
    static int64_t DataBytes(int32_t type, int64_t n);
    static wxString TypeText(int32_t type);
};
