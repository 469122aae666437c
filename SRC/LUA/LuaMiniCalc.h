// The expression calculator of the number fields: "2*3" typed into a number field gives 6.
// One instance belongs to the main object; each evaluation uses a sandboxed state of its own.
#pragma once
#include <wx/string.h>

class LuaMiniCalc_cls {
public:
    // True when the text contains any of + - * / (so -5 and 1e-5 count too).
    static bool IsStringExpression(const wxString& text);
    // The text evaluated as a Lua expression, rounded to single precision; 0 on any failure,
    // which is reported with the tag "MiniCalc::DoString::" (compile or run of the chunk) or
    // "MiniCalc::" (the call).
    float GetValue(const wxString& expression) const;
    // The same at full precision.
    double GetValueDouble(const wxString& expression) const;
    // The evaluation for a number field: false (with the reason, which is also logged) when the
    // calculation was stopped at its time limit, so the field keeps its value; otherwise true
    // with the value (0 on the other failures, reported as GetValue does).
    bool Evaluate(const wxString& expression, double& value, wxString& why) const;
    // The calculator's time limit in seconds: short, since a field waits for it on the GUI
    // thread, and never longer than the limit of every script.
    static constexpr double kTimeLimitSeconds = 2.0;
    static double GetTimeLimit();
    // The chunk that defines the function "script" returning the expression.
    static wxString BuildChunk(const wxString& expression);
};
