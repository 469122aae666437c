// Undoable commands on plain variables and settings values: the input panels and dialogs build
// a pair of them (new value, old value), push it on GCUndoList and execute it.
#pragma once
#include "BASE/CommandItem.h"
#include <wx/string.h>

class ConfItemFLOATARRAY_cls;

// Writes one value of a given type through a pointer to a variable.
// The variable's owner calls UndoManager_cls::DropCommandsOn from its destructor.
class CommandSetValue_cls : public CommandItem_cls {
public:
    enum ValueType : int { TYPE_FLOAT = 0, TYPE_DOUBLE = 1, TYPE_INT = 2, TYPE_UINT = 3, TYPE_BOOL = 4,
                           TYPE_STRING = 10 };

    CommandSetValue_cls(void* target, float value, int bits);
    CommandSetValue_cls(void* target, double value, int bits);
    CommandSetValue_cls(void* target, unsigned int value, int bits);
    CommandSetValue_cls(void* target, int value, int bits);
    CommandSetValue_cls(void* target, bool value, int bits);
    CommandSetValue_cls(void* target, wxString value, int bits);

    void Execute(bool undo) override;
    bool RefersTo(const void* begin, std::size_t size) const override;

    void* mpTarget;
    int miValueType;
    float mfValue = 0.0f;
    double mdValue = 0.0;
    int32_t miValue = 0;
    uint32_t muValue = 0;
    bool mbValue = false;
    wxString mStrValue;
};

// Writes an RGBA colour into elements 0 to 3 of a float-array setting.
class CommandSetColor_cls : public CommandItem_cls {
public:
    CommandSetColor_cls(ConfItemFLOATARRAY_cls* target, const float* rgba, int bits);
    void Execute(bool undo) override;
    bool RefersTo(const void* begin, std::size_t size) const override;

    ConfItemFLOATARRAY_cls* mpCTarget;
    float mafColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
