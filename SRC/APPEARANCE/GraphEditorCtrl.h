// Controller of the Graph Editor's parameter page: which group it shows, the visible time range,
// and the three settings of the project block "GraphEditorPanel". Owned by the main object.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <wx/string.h>

class GraphEditorPanel_cls;
class ParamGroup_cls;

class GraphEditorCtrl_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemBOOL_cls mCUseSnap;     // "GraphEditorUseSnap="
    ConfItemBOOL_cls mCVelocity;    // "GraphEditorVelocity=" (kept in the block; the page starts without it)
    ConfItemBOOL_cls mCZoomAuto;    // "GraphEditorZoomAuto="
    GraphEditorPanel_cls* mpCPage = nullptr;

    GraphEditorCtrl_cls();
    void SetToDefault();
    ParamGroup_cls* GetPCParamGroupLinked() const;
    void LinkParamGroup(ParamGroup_cls* group);
    void SetXRange(float from, float to);
    void UpdateCurrentNT(double t);
    void SetGuideDouble(double t);
    void UpdateItems(bool all);
    void Serialize(wxString& out) const;
    void ReadStrLine(std::wistream& stream, const wxString& line);
};
