// Value commands: each direction writes its stored value, then raises its update bits.
#include "BASE/Commands.h"
#include "CONFITEM/ConfItem.h"

// The overload chosen by the value's type sets the type tag that Execute casts by, so target must
// really point to a float here; a double variable needs a double argument.
CommandSetValue_cls::CommandSetValue_cls(void* target, float value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_FLOAT), mfValue(value)
{
    mStrName = "float";
}

CommandSetValue_cls::CommandSetValue_cls(void* target, double value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_DOUBLE), mdValue(value)
{
    mStrName = "double";
}

CommandSetValue_cls::CommandSetValue_cls(void* target, unsigned int value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_UINT), muValue(value)
{
    mStrName = "uint";
}

CommandSetValue_cls::CommandSetValue_cls(void* target, int value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_INT), miValue(value)
{
    mStrName = "value";
}

CommandSetValue_cls::CommandSetValue_cls(void* target, bool value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_BOOL), mbValue(value)
{
    mStrName = "value";
}

CommandSetValue_cls::CommandSetValue_cls(void* target, wxString value, int bits)
    : CommandItem_cls(bits), mpTarget(target), miValueType(TYPE_STRING), mStrValue(value)
{
    mStrName = "str";
}

// The direction is ignored because the undo partner is a separate command holding the old value.
// The tag selects both the cast and the member read.
void CommandSetValue_cls::Execute(bool)
{
    if (mpTarget) {
        switch (miValueType) {
        case TYPE_FLOAT: *static_cast<float*>(mpTarget) = mfValue; break;
        case TYPE_DOUBLE: *static_cast<double*>(mpTarget) = mdValue; break;
        case TYPE_INT: *static_cast<int32_t*>(mpTarget) = miValue; break;
        case TYPE_UINT: *static_cast<uint32_t*>(mpTarget) = muValue; break;
        case TYPE_BOOL: *static_cast<bool*>(mpTarget) = mbValue; break;
        case TYPE_STRING: *static_cast<wxString*>(mpTarget) = mStrValue; break;
        default: break;  // unknown type: write nothing
        }
    }
    // Raised outside the null test, so a command with a null target writes nothing yet still
    // requests its updates.
    UpdateBit();
}

bool CommandSetValue_cls::RefersTo(const void* begin, std::size_t size) const
{
    return AddressIn(mpTarget, begin, size);
}

// Copies the four components at once, so the caller's array need not outlive the call. A null rgba
// leaves the colour at 0, 0, 0, 0.
CommandSetColor_cls::CommandSetColor_cls(ConfItemFLOATARRAY_cls* target, const float* rgba, int bits)
    : CommandItem_cls(bits), mpCTarget(target)
{
    if (rgba)
        for (int i = 0; i < 4; i++)
            mafColor[i] = rgba[i];
}

void CommandSetColor_cls::Execute(bool)
{
    // Indices 0 to 3 are written without a length check, so mValues must hold at least four
    // elements.
    if (mpCTarget)
        for (int i = 0; i < 4; i++)
            mpCTarget->mValues[i] = mafColor[i];
    UpdateBit();
}

// Tests the address of the setting object itself, not of its mValues elements, so the queried
// range has to cover that object.
bool CommandSetColor_cls::RefersTo(const void* begin, std::size_t size) const
{
    return AddressIn(mpCTarget, begin, size);
}
