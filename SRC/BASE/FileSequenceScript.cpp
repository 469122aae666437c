// The naming-script step of FileSequence_cls: a Lua function body that turns an index into a file
// number. Kept in its own file because it needs the Lua bridge.
#include "BASE/FileSequence.h"

long long FileSequence_cls::RunNamingScript(const wxString& script, int index, long long number) const
{
    // No Lua bridge is linked yet: the computed number stands.
    return number;
}
