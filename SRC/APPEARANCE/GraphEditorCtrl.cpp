// Controller of the Graph Editor's parameter page (see GraphEditorCtrl.h).
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphEditorPanel.h"
#include "APPEARANCE/GraphPanel.h"

// Passes the program's calls on to the Graph Editor's parameter page and keeps its three settings.
// The page pointer is null until the window is built and again once the page is destroyed, so
// calls that need the page do nothing without it. Callers link a group first; later time, range
// and value updates then repaint or rescale that page.
GraphEditorCtrl_cls::GraphEditorCtrl_cls()
{
    SetToDefault();
}

void GraphEditorCtrl_cls::SetToDefault()
{
    // Emptying the list first lets this run again without registering the three items twice.
    mCConfList.Clear();
    mCConfList.SetTag("GraphEditorPanel");
    mCConfList.Add(&mCUseSnap, "GraphEditorUseSnap=", "1");
    mCConfList.Add(&mCVelocity, "GraphEditorVelocity=", "0");
    mCConfList.Add(&mCZoomAuto, "GraphEditorZoomAuto=", "0");
}

ParamGroup_cls* GraphEditorCtrl_cls::GetPCParamGroupLinked() const
{
    return mpCPage ? mpCPage->GetPCGraphPanel()->GetPCParamGroup() : nullptr;
}

void GraphEditorCtrl_cls::LinkParamGroup(ParamGroup_cls* group)
{
    if (!mpCPage)
        return;
    mpCPage->LinkParamGroup(group);
    // Unlinking ends here, as there are no values to fit a range to.
    if (!group)
        return;
    if (mCZoomAuto.mValue)
        mpCPage->Rescale();
    else
        mpCPage->GetPCGraphPanel()->Refresh(false);
}

void GraphEditorCtrl_cls::SetXRange(float from, float to)
{
    if (mpCPage)
        mpCPage->SetXRange(from, to);
}

void GraphEditorCtrl_cls::UpdateCurrentNT(double t)
{
    if (mpCPage)
        mpCPage->GetPCGraphPanel()->UpdateCurrentNT(t);
}

void GraphEditorCtrl_cls::SetGuideDouble(double t)
{
    if (mpCPage)
        mpCPage->GetPCGraphPanel()->SetGuide(t);
}

void GraphEditorCtrl_cls::UpdateItems(bool)
{
    if (!mpCPage)
        return;
    // Rescale repaints the graph and the vertical strip itself, so only the other branch has to do
    // so.
    if (mCZoomAuto.mValue) {
        mpCPage->Rescale();
    } else {
        mpCPage->GetPCGraphPanel()->Refresh(false);
        mpCPage->mpCTicsY->Refresh(false);
    }
    mpCPage->mpCTicsX->Refresh(false);
    mpCPage->UpdateMNumValues();
    mpCPage->UpdateCheckBox();
    mpCPage->UpdateButtonStatus();
}

void GraphEditorCtrl_cls::Serialize(wxString& out) const
{
    mCConfList.SerializeAllWithTag(out);
}

void GraphEditorCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
