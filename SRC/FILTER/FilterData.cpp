// Filter data: the common settings, copying, renaming after the filter, values set by address,
// the record body reader and the translation of type words in names.
#include "FILTER/FilterData.h"
#include "APPEARANCE/ColorCurve.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include <algorithm>
#include <istream>
#include <wx/intl.h>

// Holds the settings, parameter groups and colour curves that filter types share, and moves them
// between objects, text and edit commands. The constructor registers settings in confList under
// keys ending in "="; reading, copying and address lookup all go through that list. ReadStrLine
// first fills the settings, then lets groups and curves read their own blocks, while
// SerializeBlocks writes those blocks. The three placement groups are handled apart from the root
// group when the filter has no placement. Type words in a name are translated after reading.
FilterData_cls::FilterData_cls(bool placement, bool secondFlag)
    : SceneObj_cls("Filter", placement, true), mbPlacement(placement)
{
    (void)secondFlag;
    confList.Add(&mCFilterValid, "FilterValid=", "1");
    confList.Add(&mCFilterName, "FilterName=", "");
    confList.Add(&mCFilterGUIOpen, "FilterGUIOpen=", "1");
}

// Frees the colour curves and the extra groups, both owned by this object.
FilterData_cls::~FilterData_cls()
{
    for (ColorCurve_cls* c : mvpCColorCurve)
        delete c;
    // Extra groups hang under the root group, which the scene object deletes after this.
    if (rootGroup)
        for (ParamGroup_cls* g : mvpCExtraGroup) {
            auto& children = rootGroup->mvpCChild;
            // Each extra group is unhooked from the root first; otherwise the later deletion of
            // the root would reach groups already deleted here.
            children.erase(std::remove(children.begin(), children.end(), g), children.end());
        }
    for (ParamGroup_cls* g : mvpCExtraGroup)
        delete g;
}

// Takes ownership of the group, which the destructor deletes. The order of the calls matters,
// because CopyFilterDataFromP pairs extra groups by position.
void FilterData_cls::AddExtraGroup(ParamGroup_cls* group)
{
    group->mpCSceneObj = this;
    mvpCExtraGroup.push_back(group);
    if (rootGroup)
        rootGroup->mvpCChild.push_back(group);
}

// Copies settings, curves and groups from the source. A non-null group argument replaces the
// source's own group of that kind, so a caller can supply other placement values. A null source or
// the object itself changes nothing.
void FilterData_cls::CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                         ParamGroup_cls* rotation, ParamGroup_cls* scale, ParamGroup_cls* extra)
{
    if (!source || source == this)
        return;
    // Both lists belong to the same class, so positions and types match.
    if (source->confList.GetCount() == confList.GetCount())
        confList.CopyListComponentFromP(&source->confList);
    // Curves and extra groups are paired up to the shorter list; surplus ones on this side keep
    // their values.
    for (size_t i = 0; i < mvpCColorCurve.size() && i < source->mvpCColorCurve.size(); ++i)
        mvpCColorCurve[i]->CopyColorFromP(source->mvpCColorCurve[i], false);
    if (rootGroup && source->rootGroup)
        rootGroup->CopyFromP(source->rootGroup);
    // These copies follow the root's, so a group passed in has the last word.
    translateGroup->CopyFromP(translate ? translate : source->translateGroup);
    rotationGroup->CopyFromP(rotation ? rotation : source->rotationGroup);
    scaleGroup->CopyFromP(scale ? scale : source->scaleGroup);
    // The extra argument stands in for the first extra group only; later ones come from the
    // source.
    for (size_t i = 0; i < mvpCExtraGroup.size() && i < source->mvpCExtraGroup.size(); ++i)
        mvpCExtraGroup[i]->CopyFromP(i == 0 && extra ? extra : source->mvpCExtraGroup[i]);
}

void FilterData_cls::ReplaceParameterName(const wxString& name)
{
    if (!rootGroup)
        return;
    // "Filter" is the name the constructor gave to SceneObj_cls, and it is the part being
    // replaced.
    rootGroup->ReplaceID("Filter", name);
    // Groups not under the root (a filter without placement keeps them aside) follow too.
    if (!mbPlacement)
        for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
            g->ReplaceID("Filter", name);
}

// All curves receive the same title: the name "Grid00" gives "Grid00 : Color".
void FilterData_cls::ReplaceColorName(const wxString& name)
{
    for (ColorCurve_cls* c : mvpCColorCurve)
        c->mStrTitle = name + " : Color";
}

wxString FilterData_cls::GetHeaderStrFromPointer(const void* address) const
{
    return confList.GetHeaderStrFromPointer(address);
}

// Splits an address into key and element, then looks up the key. "Key=::DIM=2" gives the key
// "Key=" and element 2; a plain "Key=" gives element 0. The word before the second "=" is not
// checked. Null means a malformed element or an unknown key.
ConfItem_cls* FilterData_cls::GetPCItemFromAddress(const wxString& address, long& element) const
{
    // A settings key, or an array key followed by "::DIM=" and the element's index.
    wxString key = address;
    element = 0;
    const int sep = address.Find("::");
    if (sep != wxNOT_FOUND) {
        key = address.Left(sep);
        wxString rest = address.Mid(sep + 2);
        int eq = rest.Find('=');
        if (eq == wxNOT_FOUND || !rest.Mid(eq + 1).ToLong(&element))
            return nullptr;
    }
    return confList.GetPCItem(key);
}

// Checks the key and the form of the element only; an index beyond the array still counts as
// present and is dropped later by SetValue.
bool FilterData_cls::HasAddress(const wxString& address) const
{
    long element = 0;
    return GetPCItemFromAddress(address, element) != nullptr;
}

// The caller passes a double, an int and a string together, and the item's own type picks the one
// that is used. An unknown address is ignored.
void FilterData_cls::SetValue(wxString address, double d, int i, wxString s)
{
    long element = 0;
    ConfItem_cls* item = GetPCItemFromAddress(address, element);
    if (!item)
        return;
    // A negative index parses correctly, so it must be stopped here. The upper limit is the
    // storage size; each array case also checks the item's own mDim.
    const bool inArray = element >= 0 && element < CONFITEM_MAX_DIM;
    switch (item->GetType()) {
    case CONFITEM_STR: item->mStr = s; break;
    case CONFITEM_INT: static_cast<ConfItemINT_cls*>(item)->mValue = i; break;
    // A negative i wraps around: -1 is stored as 4294967295.
    case CONFITEM_UINT: static_cast<ConfItemUINT_cls*>(item)->mValue = static_cast<uint32_t>(i); break;
    case CONFITEM_FLOAT: static_cast<ConfItemFLOAT_cls*>(item)->mValue = static_cast<float>(d); break;
    case CONFITEM_DOUBLE: static_cast<ConfItemDOUBLE_cls*>(item)->mValue = d; break;
    case CONFITEM_BOOL: static_cast<ConfItemBOOL_cls*>(item)->mValue = i != 0; break;
    // Array elements: only those inside the item's dimension (a stored address may be stale).
    case CONFITEM_INTARRAY: {
        auto* a = static_cast<ConfItemINTARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = i;
        break;
    }
    case CONFITEM_FLOATARRAY: {
        auto* a = static_cast<ConfItemFLOATARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = static_cast<float>(d);
        break;
    }
    case CONFITEM_DOUBLEARRAY: {
        auto* a = static_cast<ConfItemDOUBLEARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = d;
        break;
    }
    default: break;
    }
}

namespace {
const char* const kTypeWords[14] = {"Boolean", "DataBox",   "Object", "Grid",       "Text",      "Fog",   "Filtering",
                                    "CopyBox", "Stick",     "BG",     "Periodic",   "BoxCulling", "Analytics", "Locus"};

bool IsLetter(wxUniChar c)
{
    // The underscore counts as a letter, so "My_Grid" holds no separate word "Grid".
    return wxIsalpha(c) || c == '_';
}

// Replaces every occurrence of from that stands as a word of its own (no letter right before or
// after it; digits may follow, as in "Boolean00").
wxString ReplaceWholeWord(const wxString& text, const wxString& from, const wxString& to)
{
    // An empty search word would match at every position without moving pos, and the loop below
    // would never end. An empty translation can lead here.
    if (from.empty() || from == to)
        return text;
    wxString out;
    size_t pos = 0;
    while (pos < text.length()) {
        size_t hit = text.find(from, pos);
        if (hit == wxString::npos)
            break;
        const size_t end = hit + from.length();
        const bool before = hit > 0 && IsLetter(text[hit - 1]);
        const bool after = end < text.length() && IsLetter(text[end]);
        if (before || after) {
            // A rejected hit is copied up to its first letter and the search resumes one further.
            // For "SubGrid Grid00" with "Grid" to "Gitter", the hit at 3 is refused after the "b",
            // the hit at 8 is replaced, and the result is "SubGrid Gitter00".
            out += text.substr(pos, hit + 1 - pos);
            pos = hit + 1;
            continue;
        }
        out += text.substr(pos, hit - pos);
        out += to;
        pos = end;
    }
    out += text.substr(pos);
    return out;
}
}  // namespace

// Direction 0 turns translated words into English, 1 turns English into translated; any other
// value returns the name unchanged. Without a translate function the wxWidgets catalogue is used.
wxString FilterData_cls::ChangeCustomNameText(const wxString& name, int direction,
                                              wxString (*translate)(const wxString& word))
{
    if (direction != 0 && direction != 1)
        return name;
    wxString out = name;
    // The words are applied one after another, each to the result of the previous replacement.
    for (const char* word : kTypeWords) {
        const wxString english(word);
        const wxString translated = translate ? translate(english) : wxString(wxGetTranslation(english));
        out = direction == 0 ? ReplaceWholeWord(out, translated, english) : ReplaceWholeWord(out, english, translated);
    }
    return out;
}

void FilterData_cls::ChangeCustomName(int direction)
{
    mCFilterName.mStr = ChangeCustomNameText(mCFilterName.mStr, direction);
}

wxString FilterData_cls::SerializeBlocks() const
{
    wxString out;
    if (rootGroup)
        out += rootGroup->Serialize();
    // A filter without placement keeps its groups aside from the root; their keys are saved too.
    if (!mbPlacement)
        for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
            out += g->Serialize();
    for (const ColorCurve_cls* c : mvpCColorCurve)
        out += c->Serialize();
    return out;
}

// Reads a record body after its type line. True means "-FilterEnd" was reached; on false the
// values read so far stay in the object, and the caller decides whether to keep them.
bool FilterData_cls::ReadStrLine(std::wistream& stream, int type)
{
    (void)type;
    wxString line;
    bool haveLine = false;
    // Settings phase.
    std::wistream::pos_type start;
    // A record that lost its end line stops where the next record or the section's end begins.
    auto foreign = [&](const wxString& l) { return l == "-FilterBegin" || l.StartsWith("---FilterCtrl"); };
    while (ReadStreamLine(stream, line, &start)) {
        line.Trim(true);
        if (foreign(line)) {
            // The boundary line goes back to the stream so that the caller can open the next
            // record with it.
            UnreadStreamLine(stream, start);
            ChangeCustomName(1);
            return false;
        }
        // This line ends the settings but is not used up: the block phase starts with it, and
        // start still holds its position.
        if (line.Contains("ParamGroup=") || line == "-FilterEnd" || line == "-ConstParamEnd") {
            haveLine = true;
            break;
        }
        confList.ReadStrLineAll(line);
    }
    // The name is complete only once the settings phase is over, so its translation waits until
    // here.
    ChangeCustomName(1);
    if (!haveLine)
        return false;
    // Block phase: each group or curve reads its own block when the line opens it.
    std::vector<ParamGroup_cls*> groups;
    if (rootGroup)
        groups.push_back(rootGroup);
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
        groups.push_back(g);
    for (ParamGroup_cls* g : mvpCExtraGroup)
        groups.push_back(g);
    // The test comes last because the first block line has already been read.
    do {
        line.Trim(true);
        if (line == "-FilterEnd")
            return true;
        if (foreign(line)) {
            UnreadStreamLine(stream, start);
            return false;
        }
        bool taken = false;
        // The first taker wins: its ReadStrLine has already consumed the block from the stream, so
        // the same line must not be offered to another group or curve.
        for (ParamGroup_cls* g : groups)
            if (!taken && g->ReadStrLine(stream, line)) {
                taken = true;
                if (g != rootGroup)
                    g->CalcInterpolatedValue(0.0, 0.0, false);
            }
        for (ColorCurve_cls* c : mvpCColorCurve)
            if (!taken && c->ReadStrLine(stream, line))
                taken = true;
    } while (ReadStreamLine(stream, line, &start));
    // The stream ended without the record's end line.
    return false;
}
