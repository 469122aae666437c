// The undoable load of particle data (see CommandLoadData.h).
#include "APP/CommandLoadData.h"
#include "APP/Main.h"

// Applies one stored path through the main object, whichever direction is asked for: an empty path
// closes the data, another is opened. Without a main object, Execute does nothing.
CommandLoadData_cls::CommandLoadData_cls(Main_cls* main, wxString path)
    : CommandItem_cls(0), mpCMain(main), mStrPath(std::move(path))
{
}

void CommandLoadData_cls::Execute(bool)
{
    if (!mpCMain)
        return;
    if (mStrPath.empty())
        mpCMain->CloseData();
    else
        mpCMain->OpenDataFile(mStrPath);
}

bool CommandLoadData_cls::RefersTo(const void* begin, std::size_t size) const
{
    return AddressIn(mpCMain, begin, size);
}
