// The naming script of file sequences, run by the Lua bridge: the program's start registers it
// with FileSequence_cls, which knows no Lua of its own.
#pragma once

// Makes every file sequence run its naming script in a sandboxed Lua state of its own. The main
// object calls it when it starts; tools and tests that expand named sequences call it too.
void RegisterFileSequenceScript();

// The naming script has been set anew (its editor's OK, the same text too): a text that a limit or
// the abort button stopped runs again, and its failure is told again.
void ForgetStoppedSequenceScript();
