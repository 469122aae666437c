// The Object filter: construction, its data's copy, texture matrix and affine map, the
// mesh-index script in its two Lua states, and the import of meshes into the 16 slots.
#include "FILTER/FilterObject.h"
#include "BASE/FileSequence.h"
#include "BASE/MenuCommandSink.h"
#include "FILTER/FilterTypesGUI.h"
#include "PARAM/ParamGroup.h"
#include <GL/gl.h>
#include <algorithm>
#include <wx/filefn.h>
#include "BASE/MenuCommandId.h"

// Turns the Object filter's settings into what drawing needs: file names, loaded meshes, slot
// numbers and Lua states. FormatImportPath gives the file name for an index; ReadMesh loads it, or
// points miMeshSource at a lower slot that already holds the same file. Slots are therefore best
// read in ascending order. UpdateMaxSubIndex counts the numbered files once and keeps the number
// until miMaxSubIndex is set back to -1, while miMeshStatus carries a bad path on to the drawing
// code and the panel.
VBOShapeBuilder_cls* FilterObject_cls::mspCShapeBuilder[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
int FilterObject_cls::msIDPointSize = -1;
long long FilterObject_cls::mslListCompiles = 0;

void FilterObjectData_cls::CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                               ParamGroup_cls* rotation, ParamGroup_cls* scale, ParamGroup_cls* extra)
{
    FilterData_cls::CopyFilterDataFromP(source, translate, rotation, scale, extra);
    // Null for a null source or another kind of filter data: then only the base part is copied.
    auto* s = dynamic_cast<FilterObjectData_cls*>(source);
    if (!s || s == this)
        return;
    for (int i = 0; i < 3; ++i) {
        if (mCTexture.GetMediaCurve(i) && s->mCTexture.GetMediaCurve(i))
            mCTexture.GetMediaCurve(i)->CopyColorFromP(s->mCTexture.GetMediaCurve(i), false);
        if (mCTexture.GetCustomCurve(i) && s->mCTexture.GetCustomCurve(i))
            mCTexture.GetCustomCurve(i)->CopyColorFromP(s->mCTexture.GetCustomCurve(i), false);
    }
}

// Calls come in pairs around the drawing, true then false, with the switch unchanged between them,
// or the matrix mode stays at GL_TEXTURE.
void FilterObjectData_cls::SetTextureMatrix(bool begin)
{
    if (mCTexture.mCTextureMatrix.mValue == 0)
        return;
    if (begin) {
        // This query runs at once even while a display list is being compiled, but the matrix
        // calls are recorded. A replayed list thus returns to the mode that was current when it
        // was compiled.
        glGetIntegerv(GL_MATRIX_MODE, &miSavedMatrixMode);
        glMatrixMode(GL_TEXTURE);
        const float* s = mCTexture.mCTextureScale.mValues;
        const float* t = mCTexture.mCTextureTranslate.mValues;
        // Column-major, with the translation in elements 12 to 14: scale 2 and translation 0.5
        // take the coordinate 0.25 to 1.0.
        const float m[16] = {s[0], 0, 0, 0, 0, s[1], 0, 0, 0, 0, s[2], 0, t[0], t[1], t[2], 1};
        glLoadMatrixf(m);
    } else {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(static_cast<GLenum>(miSavedMatrixMode));
    }
}

wxString FilterObjectData_cls::GetStrPovMatrix() const
{
    const ConfItemFLOATARRAY_cls* v[3] = {&mCArrayVector0, &mCArrayVector1, &mCArrayVector2};
    wxString s = "\tmatrix<";
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            s += PovSerialize_cls::PovOutd(v[c]->mValues[k], 6) + ",";
    // POV-Ray's matrix takes twelve numbers; the last three are the translation, zero here because
    // the affine map has none.
    s += "0,0,0>";
    return s;
}

FilterObject_cls::FilterObject_cls(FilterCtrl_cls* parent, wxWindow* pane)
    : FilterBase_cls(parent), ObjectGlyph_cls(this)
{
    // GetSlotMesh indexes through this array, so it must hold valid slots before anything is read.
    for (int k = 0; k < kSlots; ++k)
        miMeshSource[k] = k;
    Construct(2, new FilterObjectData_cls, new FilterObjectGUI_cls(this), pane);
}

FilterObject_cls::~FilterObject_cls()
{
    // Lists and buffers belong to the views' shared context, which is current while filters are
    // deleted from the program; without any context (a filter never drawn) they are all unset.
    for (int k = 0; k < kSlots; ++k)
        ReleaseList(k);
    CloseLuaBase();
    CloseLuaBaseSubThread();
}

FilterObjectData_cls* FilterObject_cls::GetPCData()
{
    return static_cast<FilterObjectData_cls*>(mpCData);
}

const FilterObjectData_cls* FilterObject_cls::GetData() const
{
    return static_cast<const FilterObjectData_cls*>(mpCData);
}

int FilterObject_cls::GetTexGridSize() const
{
    const FilterObjectData_cls* d = GetData();
    if (!d->mCMultipleMesh.mValue)
        return 1;
    switch (d->mCMeshGrid.mValue) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

bool FilterObject_cls::DoesUseSubTexture() const
{
    return GetData()->mCTexture.mCShaderType.mValue == 4;
}

int FilterObject_cls::GetSlotsInUse() const
{
    if (!GetData()->mCMultipleMesh.mValue)
        return 1;
    // Grid size 2 gives 4 slots and 4 gives 16.
    const int g = GetTexGridSize();
    return g * g;
}

bool FilterObject_cls::IsUseSubIndexLua() const
{
    return GetData()->mCMultipleMesh.mValue;
}

int FilterObject_cls::GetCurrentSlot() const
{
    return IsUseSubIndexLua() ? CallLuaSubIndex(0, 0, 0) : 0;
}

void FilterObject_cls::PostLog(const wxString& text) const
{
    if (HasMenuCommandSink())
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, text);
}

void FilterObject_cls::OpenLua()
{
    CloseLuaBase();
    // The line break before "end" matters: without it, a script whose last line is a "--" comment
    // would swallow the "end" and not compile.
    OpenLuaBase("function script(t, nt, i)\n" + GetData()->mCSubIndexExpression.mStr + "\nend\n");
}

void FilterObject_cls::OpenLuaSubThread()
{
    OpenLuaSubThread(GetData()->mCSubIndexExpression.mStr);
}

void FilterObject_cls::OpenLuaSubThread(const wxString& expression)
{
    CloseLuaBaseSubThread();
    OpenLuaBaseSubThread("function script(t, nt, i)\n" + expression + "\nend\n");
}

wxString FilterObject_cls::GetSubIndexExpression() const
{
    // Built from the characters, so the worker's copy has a buffer of its own.
    return wxString(GetData()->mCSubIndexExpression.mStr.wc_str());
}

void FilterObject_cls::SetMeshStatus(int status)
{
    if (miMeshStatus == status)
        return;
    miMeshStatus = status;
    UpdateTextCtrlColor();
}

// Copies the pattern character by character and puts the index in place of the field. "m%03d.obj"
// with index 7 gives "m007.obj", and "%%" gives one percent sign. After a refusal out may hold the
// part formatted so far.
bool FilterObject_cls::FormatImportPath(const wxString& pattern, int index, wxString& out)
{
    out.clear();
    int fields = 0;
    for (size_t i = 0; i < pattern.length(); ++i) {
        const wxUniChar c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.length() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%d", "%i", "%Nd" or "%0Nd" (N at most 9): the one integer field.
        size_t j = i + 1;
        bool zero = false;
        if (j < pattern.length() && pattern[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        if (j < pattern.length() && pattern[j] >= '1' && pattern[j] <= '9') {
            width = static_cast<int>(pattern[j].GetValue() - '0');
            ++j;
        }
        // Also refuses a percent sign at the end and a two-digit width: in "%12d" the 1 is taken
        // as the width and the 2 is not a conversion letter.
        if (j >= pattern.length() || (pattern[j] != 'd' && pattern[j] != 'i') || ++fields > 1)
            return false;
        wxString number = wxString::Format("%d", index);
        while (static_cast<int>(number.length()) < width)
            number = (zero ? "0" : " ") + number;
        out += number;
        // Leaves i on the conversion letter; the loop's own step moves past it.
        i = j;
    }
    return true;
}

void FilterObject_cls::ReadMesh(int slot, int index)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const wxString pattern = GetData()->mCImportPath.mStr;
    wxString name, first;
    const bool ok = FormatImportPath(pattern, index, name) && FormatImportPath(pattern, 0, first);
    // A gap in the series shows the file of index 0. If slot 5 has no file and slot 0 holds that
    // first file, the search below makes slot 5 share slot 0's mesh.
    if (ok && !wxFileExists(name))
        name = first;
    if (!ok || !wxFileExists(name)) {
        if (!ok)
            PostLog("ImportPath refused (one integer field %d or %0Nd only): " + pattern);
        mCMesh[slot].ClearMesh();
        miMeshSource[slot] = slot;
        PostLog(wxString::Format("ClearMesh meshIndex=%d", slot));
        return;
    }
    if (miMeshSource[slot] == slot && mCMesh[slot].filePath == name)
        return;
    // Only slots that hold their own mesh are candidates, so miMeshSource leads to the mesh in one
    // step.
    for (int k = 0; k < slot; ++k)
        if (miMeshSource[k] == k && mCMesh[k].filePath == name) {
            // The same file as an earlier slot: shown from that slot's mesh, not copied (a large
            // mesh would otherwise be held once per slot).
            if (miMeshSource[slot] != k)
                PostLog(wxString::Format("Copy meshIndex=%d from %d", slot, k));
            mCMesh[slot].ClearMesh();
            miMeshSource[slot] = k;
            return;
        }
    miMeshSource[slot] = slot;
    mCMesh[slot].ReadMeshFromFile(name);
    // Stored even if the read gave no vertices, so the same name is not read again at the next
    // call.
    mCMesh[slot].filePath = name;
    PostLog(wxString::Format("ReadMesh meshIndex=%d", slot));
}

void FilterObject_cls::UpdateMaxSubIndex()
{
    if (miMaxSubIndex != -1)
        return;
    const wxString pattern = GetData()->mCImportPath.mStr;
    if (GetData()->mCObjectType.mValue != 6) {
        miMaxSubIndex = 1;
        return;
    }
    wxString first;
    if (!FormatImportPath(pattern, 0, first)) {
        SetMeshStatus(1);
        miMaxSubIndex = 0;
        return;
    }
    if (first == pattern) {
        miMaxSubIndex = 1;  // no number: one file
        return;
    }
    FileSequence_cls series(pattern);
    if (!series.CalcMaxOffset(false)) {
        SetMeshStatus(1);
        miMaxSubIndex = 0;
        return;
    }
    int n = 0;
    wxString name;
    // Counts without gaps from index 0: with files 0, 1 and 3 the result is 2.
    while (n < kSlots && FormatImportPath(pattern, n, name) && wxFileExists(name))
        ++n;
    miMaxSubIndex = n;
}

wxString FilterObject_cls::GetEnglishName()
{
    FilterData_cls* d = GetPCData();
    // The data itself is switched for the moment of the read, and left at 1 whatever it was
    // before.
    d->ChangeCustomName(0);
    const wxString name = d->GetName();
    d->ChangeCustomName(1);
    return name;
}
