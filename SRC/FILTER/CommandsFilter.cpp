// Filter commands: both directions apply the stored state through the controller.
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

namespace {
// These numbers must stay in step with the codes listed beside miValueType in the header, so text
// stays at 10 although 5 to 9 are free here.
enum : int { TYPE_FLOAT = 0, TYPE_DOUBLE = 1, TYPE_INT = 2, TYPE_UINT = 3, TYPE_BOOL = 4, TYPE_STRING = 10 };
}  // namespace

// The C++ type of the value argument picks the overload, and the overload fixes the tag that
// Execute later switches on. Only the matching value member is filled; the rest keep their header
// defaults. For example, 0.5f is stored in mfValue as TYPE_FLOAT, while 0.5 goes to mdValue as
// TYPE_DOUBLE.
CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, float value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_FLOAT), mfValue(value)
{
    mStrName = "FilterFloat";
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, double value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_DOUBLE), mdValue(value)
{
    mStrName = "FilterDouble";
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, unsigned int value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_UINT), muValue(value)
{
    mStrName = "FilterUINT";
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, int value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_INT), miValue(value)
{
    mStrName = "FilterINT";
}

CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, bool value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_BOOL), mbValue(value)
{
    mStrName = "FilterBOOL";
}

// Text has to arrive as a wxString: a bare character literal converts to bool more readily and
// would select the overload above.
CommandFilterValue_cls::CommandFilterValue_cls(FilterCtrl_cls* ctrl, wxString key, wxString value, int bits)
    : CommandFilterBase_cls(ctrl, bits), mStrKey(key), miValueType(TYPE_STRING), mStrValue(value)
{
    mStrName = "FilterSTR";
}

void CommandFilterValue_cls::Execute(bool)
{
    if (mpCFilterCtrl) {
        // SetValue takes a real number, an integer and a text side by side. Each case fills the
        // one its tag calls for and passes zero or an empty string for the others.
        switch (miValueType) {
        case TYPE_FLOAT: mpCFilterCtrl->SetValue(mStrKey, mfValue, 0, wxString()); break;
        case TYPE_DOUBLE: mpCFilterCtrl->SetValue(mStrKey, mdValue, 0, wxString()); break;
        case TYPE_INT: mpCFilterCtrl->SetValue(mStrKey, 0.0, miValue, wxString()); break;
        // The bits pass through an int, so values above 2147483647 arrive negative: 4294967295 is
        // handed over as -1.
        case TYPE_UINT: mpCFilterCtrl->SetValue(mStrKey, 0.0, static_cast<int>(muValue), wxString()); break;
        case TYPE_BOOL: mpCFilterCtrl->SetValue(mStrKey, 0.0, mbValue ? 1 : 0, wxString()); break;
        case TYPE_STRING: mpCFilterCtrl->SetValue(mStrKey, 0.0, 0, mStrValue); break;
        default: break;
        }
    }
    // Runs even without a controller, because it stands outside the null test.
    UpdateBit();
}

// UPDATE_FILTER is added whatever bits the caller passes. A negative count or a null array becomes
// a count of 0, so miCount always equals the size of the vector filled below.
CommandFilterParamInit_cls::CommandFilterParamInit_cls(FilterCtrl_cls* ctrl, wxString filterName, wxString tag,
                                                       int count, const double* values, int bits)
    : CommandFilterBase_cls(ctrl, bits | UPDATE_FILTER), mStrFilterName(filterName), mStrTag(tag),
      miCount(count < 0 || !values ? 0 : count)
{
    mStrName = "ParamInit";
    if (miCount > 0)
        mvdValues.assign(values, values + miCount);
}

void CommandFilterParamInit_cls::Execute(bool)
{
    if (mpCFilterCtrl) {
        // The guard lasts to the end of this block, so applying the values while a command is
        // running adds no further undo entries.
        NoParamUndo_cls quiet;
        mpCFilterCtrl->SetParamInit(mStrFilterName, mStrTag, miCount, mvdValues.data());
    }
    UpdateBit();
}

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};
}

// All three groups are allocated before data is tested, so the destructor can delete them in every
// case. Without data the constructor stops early, mpCData stays null and the groups keep their
// initial state.
CommandFilterMake_cls::CommandFilterMake_cls(FilterCtrl_cls* ctrl, int type, int slot, FilterData_cls* data)
    : CommandFilterBase_cls(ctrl, UPDATE_FILTER_RESIZE | UPDATE_GL), miType(type), miSlot(slot),
      mpCTranslate(new ParamGroup_cls("Translate", 3, kXYZ, 0, false)),
      mpCRotate(new ParamGroup_cls("Rotate", 3, kXYZ, 0, false)),
      mpCScale(new ParamGroup_cls("Scale", 3, kXYZ, 0, false))
{
    if (!data)
        return;
    // The command keeps its own copy: the filter it was taken from may be gone when it runs.
    // Analytics data (type 12) is copied like the others, so undoing its deletion restores it.
    // Building the command's copies must record nothing on the undo list.
    NoParamUndo_cls quiet;
    // If this yields null, the groups are still copied below, but Execute tests mpCData and then
    // adds the filter without them.
    mpCData = NewFilterDataOfType(type);
    if (mpCData)
        mpCData->CopyFilterDataFromP(data, nullptr, nullptr, nullptr);
    mpCTranslate->CopyFromP(data->mpCTranslate);
    mpCRotate->CopyFromP(data->mpCRotation);
    mpCScale->CopyFromP(data->mpCScale);
}

CommandFilterMake_cls::~CommandFilterMake_cls()
{
    delete mpCData;
    delete mpCTranslate;
    delete mpCRotate;
    delete mpCScale;
}

void CommandFilterMake_cls::Execute(bool)
{
    if (mpCFilterCtrl) {
        NoParamUndo_cls quiet;
        // Removal is tested first, so with type -1 any copied data is ignored.
        if (miType == -1)
            mpCFilterCtrl->RemoveFilter(miSlot);
        else if (mpCData)
            mpCFilterCtrl->AddFilter(miType, miSlot, mpCData, mpCTranslate, mpCRotate, mpCScale);
        else
            mpCFilterCtrl->AddFilter(miType, miSlot, nullptr, nullptr, nullptr, nullptr);
    }
    UpdateBit();
}

// Execute ignores its undo flag, so the reverse move has to be a second command with its own slot
// and offset.
CommandFilterMove_cls::CommandFilterMove_cls(FilterCtrl_cls* ctrl, int slot, int offset)
    : CommandFilterBase_cls(ctrl, UPDATE_FILTER_RESIZE | UPDATE_GL), miSlot(slot), miOffset(offset) {}

void CommandFilterMove_cls::Execute(bool)
{
    if (mpCFilterCtrl)
        mpCFilterCtrl->MoveFilterExe(miSlot, miOffset);
    UpdateBit();
}
