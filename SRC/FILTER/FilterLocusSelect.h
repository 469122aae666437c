// The Locus filter's particle selection on the worker pool: the region-box test and the Lua
// expression, each over one slice of the block, with one Lua slot per worker. FilterLocus.cpp
// splits the block and waits for them while it rebuilds the traced list.
#pragma once
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <cstdint>
#include <wx/string.h>

class FilterLocus_cls;

// The selection function "script(flag, x, y, z, type, index, id, value1, radius)" in one state
// per worker slot.
class LuaLocusExpression_cls : public LuaOptimize_cls {
public:
    explicit LuaLocusExpression_cls(FilterLocus_cls* filter) : mpCFilter(filter) {}

    // The text the next build compiles, taken on the GUI thread before any worker starts (a
    // worker never reads the settings); a new build may report a failure again.
    void SetExpression(const wxString& text);
    // Compiles the selection function in the slot; false (reported) when it does not compile.
    bool OpenLua(int slot);
    // Sets flags[first .. end-1] from the function's answers; stops at the first failing call,
    // the rest of the range keeping its flags, and closes the slot.
    void CalcDepend(int slot, int first, int end, unsigned char* flags, const float (*pos)[3], const unsigned char* type,
                    const int32_t* id, const float* value1, const float* radius);
    // One protected call with the nine arguments on the stack; false after an error (reported).
    bool ProcPCall(lua_State* L, int index, unsigned char* flags);

private:
    // The message of the error on the stack, once per build whichever worker meets it first.
    void Report(lua_State* L);
    FilterLocus_cls* mpCFilter;
    wxString mStrExpression;
    std::atomic<bool> mbReported{false};
};

// The region test over one slice: the flag of a particle whose position, mapped by the inverse
// region matrix, lies strictly inside (-0.5, 0.5) on all three axes becomes 1.
class ThreadLocusRegionCheck_cls {
public:
    void SetParameters(std::atomic<bool>* finish, unsigned char* flags, const float (*pos)[3], const float* matrix,
                       int first, int end);
    // Runs the test and then sets the finish flag.
    void Run();
    // The diagonal and translation only (a matrix without turning terms), and the whole matrix.
    void CheckRotationOff();
    void CheckRotationOn();

private:
    std::atomic<bool>* mpbFinish = nullptr;
    unsigned char* mpFlags = nullptr;
    const float (*mpPos)[3] = nullptr;
    const float* mpMatrix = nullptr;
    int miFirst = 0, miEnd = 0;
};

// The expression over one slice, in the Lua slot of its worker number.
class ThreadLocusExpression_cls {
public:
    void SetParameters(std::atomic<bool>* finish, unsigned char* flags, LuaLocusExpression_cls* lua, int thread,
                       const float (*pos)[3], const unsigned char* type, const int32_t* id, const float* value1,
                       const float* radius, int first, int end);
    // Opens the slot, evaluates the slice, closes the slot and sets the finish flag.
    void Run();

private:
    std::atomic<bool>* mpbFinish = nullptr;
    unsigned char* mpFlags = nullptr;
    LuaLocusExpression_cls* mpCLua = nullptr;
    int miThread = 0;
    const float (*mpPos)[3] = nullptr;
    const unsigned char* mpType = nullptr;
    const int32_t* mpID = nullptr;
    const float* mpValue1 = nullptr;
    const float* mpRadius = nullptr;
    int miFirst = 0, miEnd = 0;
};
