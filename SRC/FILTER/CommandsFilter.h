// Undoable commands on filters: values addressed by "filter name::settings key", keying of
// placement groups, creating/removing and moving filters. Built in pairs by the input panels,
// the filter controllers and the main window.
#pragma once
#include "BASE/CommandItem.h"
#include <vector>
#include <wx/string.h>

class FilterCtrl_cls;
class FilterData_cls;
class ParamGroup_cls;

// Common part: the controller the command acts on. The controller drops its commands when
// it is deleted; filters themselves are found by name or slot when the command runs.
class CommandFilterBase_cls : public CommandItem_cls {
public:
    CommandFilterBase_cls(FilterCtrl_cls* ctrl, int bits) : CommandItem_cls(bits), mpCFilterCtrl(ctrl) {}
    bool RefersTo(const void* begin, std::size_t size) const override
    {
        return AddressIn(mpCFilterCtrl, begin, size);
    }
    FilterCtrl_cls* mpCFilterCtrl;
};

class CommandFilterValue_cls : public CommandFilterBase_cls {
public:
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, float value, int bits);
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, double value, int bits);
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, unsigned int value, int bits);
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, int value, int bits);
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, bool value, int bits);
    CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, wxString value, int bits);
    void Execute(bool undo) override;

    wxString mStrKey;
    int miValueType;  // as CommandSetValue_cls: 0 float, 1 double, 2 int, 3 unsigned, 4 bool, 10 text
    float mfValue = 0.0f;
    double mdValue = 0.0;
    int32_t miValue = 0;
    uint32_t muValue = 0;
    bool mbValue = false;
    wxString mStrValue;
};

class CommandFilterParamInit_cls : public CommandFilterBase_cls {
public:
    CommandFilterParamInit_cls(FilterCtrl_cls* ctrl, wxString filterName, wxString tag, int count,
                               const double* values, int bits);
    void Execute(bool undo) override;

    wxString mStrFilterName;
    wxString mStrTag;
    int miCount;
    std::vector<double> mvdValues;  // owned copy of the count values
};

class CommandFilterMake_cls : public CommandFilterBase_cls {
public:
    // type -1 removes the filter at the slot; data (may be null) is copied at once.
    CommandFilterMake_cls(FilterCtrl_cls* ctrl, int type, int slot, FilterData_cls* data);
    ~CommandFilterMake_cls() override;
    void Execute(bool undo) override;

    int miType;
    int miSlot;
    FilterData_cls* mpCData = nullptr;  // owned copy, null when none was given
    ParamGroup_cls* mpCTranslate;       // owned
    ParamGroup_cls* mpCRotate;          // owned
    ParamGroup_cls* mpCScale;           // owned
};

class CommandFilterMove_cls : public CommandFilterBase_cls {
public:
    CommandFilterMove_cls(FilterCtrl_cls* ctrl, int slot, int offset);
    void Execute(bool undo) override;

    int miSlot;
    int miOffset;
};
