// Data side of a filter: a placed scene object that carries the filter's settings ("FilterValid=",
// "FilterName=", "FilterGUIOpen=" after the scene object's own), its parameter groups and colour
// curves. Each type's data class (FilterTypes.h) adds its settings; the controller copies them.
#pragma once
#include "CONFITEM/ConfItemList.h"
#include "SCENE/SceneObj.h"
#include <iosfwd>
#include <vector>
#include <wx/string.h>

class ColorCurve_cls;
class ParamGroup_cls;

class FilterData_cls : public SceneObj_cls {
public:
    // placement: the Translate, Rotation and Scale groups hang under the root group, which is then
    // listed on the time line. Without it the groups exist but are not shown.
    FilterData_cls(bool placement, bool secondFlag);
    ~FilterData_cls() override;
    FilterData_cls(const FilterData_cls&) = delete;
    FilterData_cls& operator=(const FilterData_cls&) = delete;

    // Copies settings (by position), colour curves and groups from a data object of the same type;
    // a null group means the source's own group. extra is for types that hold one more group.
    virtual void CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                     ParamGroup_cls* rotation, ParamGroup_cls* scale,
                                     ParamGroup_cls* extra = nullptr);

    // The placeholder "Filter" in the parameter names and labels becomes the filter's name, so that
    // undo commands and key look-ups find this filter's scalars.
    void ReplaceParameterName(const wxString& name);
    void ReplaceColorName(const wxString& name);

    // Key of the own settings item whose value lies at the address, or empty.
    wxString GetHeaderStrFromPointer(const void* address) const;
    // Sets the item named by an address ("KEY=" or "KEY=::DIM=j") from the fitting argument.
    void SetValue(wxString address, double d, int i, wxString s);
    // Whether an address names one of the own settings items.
    bool HasAddress(const wxString& address) const;

    // The record body after the type line: settings lines up to "-ConstParamEnd" (or the first
    // group block), then the group and colour-curve blocks up to "-FilterEnd". False when the
    // input ended before "-FilterEnd".
    bool ReadStrLine(std::wistream& stream, int type);
    // 0: translated type words in the name become English, 1: English words become translations.
    // Whole words only: "Objective" stays as it is.
    void ChangeCustomName(int direction);
    // The same on a text, with the catalogue lookup given (the message catalogue by default).
    static wxString ChangeCustomNameText(const wxString& name, int direction,
                                         wxString (*translate)(const wxString& word) = nullptr);

    // Blocks of the root group (with its children) and of each colour curve.
    wxString SerializeBlocks() const;

    wxString GetName() const { return mCFilterName.mStr; }
    bool IsValid() const { return mCFilterValid.mValue; }
    bool HasPlacement() const { return mbPlacement; }
    // Groups hung under the root group besides the placement (the data box's anchor, the fog's
    // parameters); owned here.
    void AddExtraGroup(ParamGroup_cls* group);

    ConfItemBOOL_cls mCFilterValid;
    ConfItemSTR_cls mCFilterName;
    ConfItemBOOL_cls mCFilterGUIOpen;
    std::vector<ColorCurve_cls*> mvpCColorCurve;  // owned
    std::vector<ParamGroup_cls*> mvpCExtraGroup;  // owned
    // The filter type is the scene object's filterType (-1 until the controller stores it).

    // Older names of the scene object's members, used across the filters.
    ConfItemList_cls& mCConfList = confList;
    ParamGroup_cls*& mpCTranslate = translateGroup;
    ParamGroup_cls*& mpCRotation = rotationGroup;
    ParamGroup_cls*& mpCScale = scaleGroup;

private:
    ConfItem_cls* GetPCItemFromAddress(const wxString& address, long& element) const;
    bool mbPlacement;
};
