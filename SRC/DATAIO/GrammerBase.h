// The layout description of simple particle files: data type, header and body items,
// word bases and direction. Held by the data loader (prefix "DataLoad") and the exporter
// (prefix "DataExport"); its keys are part of the host's settings text.
#pragma once
#include "DATAIO/GrammerCodes.h"
#include "DATAIO/SettingsText.h"
#include <vector>
#include <wx/string.h>

class GrammerBase_cls {
public:
    explicit GrammerBase_cls(const wxString& prefix);
    GrammerBase_cls(const GrammerBase_cls&) = delete;
    GrammerBase_cls& operator=(const GrammerBase_cls&) = delete;

    const wxString& GetPrefix() const { return mPrefix; }
    int GetDataType() const { return mDataType; }
    void SetDataType(int t) { mDataType = t; }
    const std::vector<int>& GetHeadItems() const { return mHead; }
    const std::vector<int>& GetBodyItems() const { return mBody; }
    unsigned GetHeaderBase() const { return mHeaderBase; }
    unsigned GetBodyBase() const { return mBodyBase; }
    unsigned GetDirection() const { return mDirection; }
    void SetHeaderBase(unsigned b) { mHeaderBase = b; }
    void SetBodyBase(unsigned b) { mBodyBase = b; }
    void SetDirection(unsigned d) { mDirection = d; }

    bool IsItemExistHead(int code) const;
    bool IsItemExistBody(int code) const;
    // Replace an item list; more than 16 codes are cut to the first 16.
    void SetHeaderGrammer(const std::vector<int>& codes);
    void SetBodyGrammer(const std::vector<int>& codes);
    int GetHeaderByte() const { return GrammerHeaderByte(mHead, mHeaderBase); }
    int GetHeaderLine() const { return GrammerHeaderLine(mHead); }
    int GetBodyItemByte(int code) const { return GrammerBodyItemByte(code, mBodyBase); }
    int GetBodyParticleByte() const { return GrammerBodyParticleByte(mBody, mBodyBase); }

    // The settings list: the six layout keys (prefix + name) first; the host sets the
    // block tag and appends its own items behind them.
    SettingsText_cls& GetList() { return mList; }
    const SettingsText_cls& GetList() const { return mList; }

private:
    wxString mPrefix;
    SettingsText_cls mList;
    int mDataType = GDT_SIMPLE_BINARY;
    std::vector<int> mBody = {0, 1, 5, 6, 7, 8};
    std::vector<int> mHead = {0, 1};
    unsigned mHeaderBase = GNB_FLOAT;
    unsigned mBodyBase = GNB_FLOAT;
    unsigned mDirection = 0;
};
