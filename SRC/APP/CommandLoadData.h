// The undoable load of particle data: one command opens a file series through the main object,
// or closes the data when its path is empty. Main_cls::OpenDataFileCommand and
// CloseDataCommand push them in pairs.
#pragma once
#include "BASE/CommandItem.h"
#include <wx/string.h>

class Main_cls;

class CommandLoadData_cls : public CommandItem_cls {
public:
    CommandLoadData_cls(Main_cls* main, wxString path);
    // Both directions apply the stored path; the main object posts its own refreshes.
    void Execute(bool undo) override;
    bool RefersTo(const void* begin, std::size_t size) const override;

    Main_cls* mpCMain;
    wxString mStrPath;
};
