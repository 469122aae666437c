// The base of every undoable command and the two block markers. Commands are pushed in pairs
// (do, undo) on the global undo list GCUndoList (UndoManager.h) by every editing component.
#pragma once
#include "BASE/UpdateBits.h"
#include <cstddef>
#include <wx/string.h>

class CommandItem_cls {
public:
    enum Kind : int { KIND_COMMAND = 0, KIND_BLOCK_OPEN = 1, KIND_BLOCK_CLOSE = 2 };

    CommandItem_cls() = default;
    // Bits given as int are widened with sign, as every caller passes them.
    explicit CommandItem_cls(int bits) : mllUpdateBits(static_cast<long long>(bits)) {}
    virtual ~CommandItem_cls() = default;
    CommandItem_cls(const CommandItem_cls&) = delete;
    CommandItem_cls& operator=(const CommandItem_cls&) = delete;

    // Applies the stored state; undo tells the direction (most commands ignore it).
    virtual void Execute(bool undo) = 0;

    // True when the command writes into the object occupying [begin, begin + size). The undo
    // list asks this when an object goes away, so that no command keeps a pointer into it.
    virtual bool RefersTo(const void* begin, std::size_t size) const { return false; }

    // Raises the command's own bits / the given bits (see the .cpp for the immediate requests).
    void UpdateBit();
    static void UpdateBit(long long bits);

    int miKind = KIND_COMMAND;
    wxString mStrName;
    wxString mStrText;
    long long mllUpdateBits = 0;

protected:
    // Helper for RefersTo: is p inside [begin, begin + size)?
    static bool AddressIn(const void* p, const void* begin, std::size_t size);
};

// Opens a block: raises the list's depth in both directions (its undo partner is a closer).
class ComBlockOpen : public CommandItem_cls {
public:
    explicit ComBlockOpen(wxString name);
    void Execute(bool undo) override;
};

// Closes a block: lowers the list's depth in both directions.
class ComBlockClose : public CommandItem_cls {
public:
    explicit ComBlockClose(wxString name);
    void Execute(bool undo) override;
};
