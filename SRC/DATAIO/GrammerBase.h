// The layout description of simple particle files: data type, header and body items,
// word bases and direction. Held by the data loader (prefix "DataLoad") and the exporter
// (prefix "DataExport"); its keys are part of the host's settings text.
#pragma once
#include "DATAIO/GrammerCodes.h"
#include "CONFITEM/ConfItemList.h"
#include <vector>
#include <wx/string.h>

class GrammerBase_cls {
public:
    explicit GrammerBase_cls(const wxString& prefix);
    GrammerBase_cls(const GrammerBase_cls&) = delete;
    GrammerBase_cls& operator=(const GrammerBase_cls&) = delete;

    const wxString& GetPrefix() const { return mPrefix; }
    int GetDataType() const { return mCDataType.mValue; }
    void SetDataType(int t) { mCDataType.mValue = t; }
    std::vector<int> GetHeadItems() const { return GrammerCodesOf(mCHead); }
    std::vector<int> GetBodyItems() const { return GrammerCodesOf(mCBody); }
    unsigned GetHeaderBase() const { return mCHeaderBase.mValue; }
    unsigned GetBodyBase() const { return mCBodyBase.mValue; }
    unsigned GetDirection() const { return mCDirection.mValue; }
    void SetHeaderBase(unsigned b) { mCHeaderBase.mValue = b; }
    void SetBodyBase(unsigned b) { mCBodyBase.mValue = b; }
    void SetDirection(unsigned d) { mCDirection.mValue = d; }

    bool IsItemExistHead(int code) const;
    bool IsItemExistBody(int code) const;
    // Replace an item list; more than 16 codes are refused (false, the list stays as it was):
    // a cut list could lose the Time and Number codes and misread every file.
    bool SetHeaderGrammer(const std::vector<int>& codes);
    bool SetBodyGrammer(const std::vector<int>& codes);

    // Checks a settings line meant for this layout before it is read: a word base other than
    // float, double or half, or an item list of more than 16 codes, is refused with the reason
    // in error (the line must then not be read). Unknown item codes pass: they have no bytes
    // and no lines. True for every other line.
    bool CheckLine(const wxString& line, wxString& error) const;
    int GetHeaderByte() const { return GrammerHeaderByte(GetHeadItems(), GetHeaderBase()); }
    int GetHeaderLine() const { return GrammerHeaderLine(GetHeadItems()); }
    int GetBodyItemByte(int code) const { return GrammerBodyItemByte(code, GetBodyBase()); }
    int GetBodyParticleByte() const { return GrammerBodyParticleByte(GetBodyItems(), GetBodyBase()); }

    // The settings values themselves, for the input panels that edit them.
    int* GetPDataType() { return &mCDataType.mValue; }
    unsigned* GetPHeaderBase() { return &mCHeaderBase.mValue; }
    unsigned* GetPBodyBase() { return &mCBodyBase.mValue; }
    unsigned* GetPDirection() { return &mCDirection.mValue; }

    // The settings list: the six layout keys (prefix + name) first; the host sets the
    // block tag and appends its own items behind them.
    ConfItemList_cls& GetList() { return mList; }
    const ConfItemList_cls& GetList() const { return mList; }

private:
    wxString mPrefix;
    ConfItemList_cls mList;
    ConfItemINT_cls mCDataType;
    ConfItemINTARRAY_cls mCBody;
    ConfItemINTARRAY_cls mCHead;
    ConfItemUINT_cls mCHeaderBase;
    ConfItemUINT_cls mCBodyBase;
    ConfItemUINT_cls mCDirection;
};
