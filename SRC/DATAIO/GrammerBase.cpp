// The layout description of simple particle files (see GrammerBase.h).
#include "DATAIO/GrammerBase.h"
#include "BASE/MsgBox.h"
#include <algorithm>

// Keeps the layout of simple particle files as six settings values and screens settings lines
// before they reach them. The constructor registers the values with the list under prefixed keys
// with default texts and installs CheckLine as the list's line check, so a refused line brings up
// its reason in a box and is not read. That check captures this, so the object must stay at its
// address while the list can call it. The item list setters apply the same length limit as
// CheckLine but report a refusal only through their result.
GrammerBase_cls::GrammerBase_cls(const wxString& prefix) : mPrefix(prefix)
{
    mList.Add(&mCDataType, prefix + "DataType=", "0");
    mList.Add(&mCHead, prefix + "GrammerHead=", "0 1");
    mList.Add(&mCBody, prefix + "GrammerBody=", "0 1 5 6 7 8");
    mList.Add(&mCHeaderBase, prefix + "GrammerBaseHead=", "0");
    mList.Add(&mCBodyBase, prefix + "GrammerBaseBody=", "0");
    mList.Add(&mCDirection, prefix + "GrammerDirection=", "0");
    // Values the readers cannot take are refused as the layout is read, from any source.
    mList.mLineCheck = [this](const wxString& line) {
        wxString error;
        if (CheckLine(line, error))
            return true;
        MsgBox(nullptr, error, wxString("Layout"));
        return false;
    };
}

bool GrammerBase_cls::IsItemExistHead(int code) const
{
    const std::vector<int> head = GetHeadItems();
    return std::find(head.begin(), head.end(), code) != head.end();
}

bool GrammerBase_cls::IsItemExistBody(int code) const
{
    const std::vector<int> body = GetBodyItems();
    return std::find(body.begin(), body.end(), code) != body.end();
}

bool GrammerBase_cls::SetHeaderGrammer(const std::vector<int>& codes)
{
    if (codes.size() > static_cast<size_t>(GrammerMaxItems))
        return false;
    GrammerSetCodes(mCHead, codes);
    return true;
}

bool GrammerBase_cls::SetBodyGrammer(const std::vector<int>& codes)
{
    if (codes.size() > static_cast<size_t>(GrammerMaxItems))
        return false;
    GrammerSetCodes(mCBody, codes);
    return true;
}

bool GrammerBase_cls::CheckLine(const wxString& line, wxString& error) const
{
    // Only the lines of the four layout keys are checked; every other line passes at once.
    if (!line.StartsWith(mPrefix) || line.compare(mPrefix.length(), 7, L"Grammer") != 0)
        return true;
    wxString value;
    wxString text = line;
    if (!text.empty() && text.Last() == '\r')
        text.RemoveLast();
    for (const wchar_t* name : {L"GrammerBaseHead=", L"GrammerBaseBody="}) {
        if (!text.StartsWith(mPrefix + name, &value))
            continue;
        value.Trim(true).Trim(false);
        unsigned long base = 0;
        // Empty or non-numeric text fails the conversion and is refused just like a number above
        // 2, so a key without a value cannot change the base.
        if (!value.ToULong(&base) || base > GNB_HALF) {
            error = wxString::Format("The layout's word base \"%s\" (%s) is unknown: only 0 (float), 1 (double) "
                                     "and 2 (half) are read. The layout keeps its base.",
                                     value, mPrefix + name);
            return false;
        }
        return true;
    }
    for (const wchar_t* name : {L"GrammerHead=", L"GrammerBody="}) {
        if (!text.StartsWith(mPrefix + name, &value))
            continue;
        value.Trim(true).Trim(false);
        int count = 0;
        bool inWord = false;
        // Counts runs of non-blank characters, so doubled blanks or tabs add nothing: "0 1  5"
        // gives 3. The codes themselves are not looked at here.
        for (wxUniChar c : value) {
            bool blank = c == ' ' || c == '\t';
            if (!blank && !inWord)
                ++count;
            inWord = !blank;
        }
        if (count > GrammerMaxItems) {
            error = wxString::Format("The layout list %s holds %d codes, more than %d: it is not read, "
                                     "and the layout keeps its list.",
                                     mPrefix + name, count, GrammerMaxItems);
            return false;
        }
        return true;
    }
    // The direction key ends up here: it passes the prefix test at the top, but neither loop has a
    // limit for it.
    return true;
}
