// Keyframed scalar parameters. For now only the switch that tells parameter edits whether
// to record undo commands; components clear it around work that must not record any.
#pragma once

class Parameters_cls {
public:
    static bool msbUndoCommandMake;  // true: parameter edits push undo commands
};
