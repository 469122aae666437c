// Controller of the colour-curve editor (see ColorCurveCtrl.h).
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/GraphPanel.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "BASE/MenuCommandId.h"

namespace {
// Both commands of an expression edit get these bits, so doing and undoing the change report the
// same kind of update.
constexpr int kExpressionUpdateBits = 0x1002;
}  // namespace

// Starts with no linked curve and no page, as the header's initialisers set them. Until both are
// there, the editing methods return early or do less.
ColorCurveCtrl_cls::ColorCurveCtrl_cls()
{
    SetToDefault();
}

void ColorCurveCtrl_cls::SetToDefault()
{
    // Clear leaves the list without items and the tag names the block for Serialize and
    // ReadStrLine. The linked curve and the page are not touched here.
    mCConfList.Clear();
    mCConfList.SetTag("ColorCurveCtrl");
}

wxString ColorCurveCtrl_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void ColorCurveCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}

// The link is stored before the page is touched, because ReconnectColor and HideAndShow ask the
// controller for the curve instead of taking it from their caller. Without a page only the pointer
// changes. A null curve unlinks: the mapping controls go back to the page's placeholders and the
// graph loses its group.
void ColorCurveCtrl_cls::LinkColorCurve(ColorCurve_cls* curve)
{
    mpCColorCurveLinked = curve;
    ColorCurvePanel_cls* page = mpCPage;
    if (!page)
        return;
    page->ReconnectColor(curve);
    page->mpCPreview->LinkColorCurve(curve);
    GraphPanel_cls* graph = page->GetPCGraphPanel();
    if (curve) {
        // The graph gets its group only after ReconnectColor, which skips the colour read-out
        // while the graph has none. The menu event sent below makes the page read the new curve's
        // colour once graph and link agree.
        graph->SetParamGroup(curve->GetPCParamGroup());
        graph->Refresh(false);
        page->mpCTics->Refresh(false);
        page->SetTabText(wxGetTranslation("Color Curve Editor") + " : " + curve->mStrName);
        graph->SetFocus();
        WidgetCommon_cls::SendMenuEvent(page, MenuCommandId::RefreshEditorPage);
    } else {
        graph->SetParamGroup(nullptr);
        page->SetTabText(wxGetTranslation("Color Curve Editor") + " : NULL");
    }
}

// Takes a curve out of the editor, and does nothing if another curve is shown, so any curve can be
// passed. The page must drop its pointers into the curve here, since its mapping controls are
// bound directly to the curve's members.
void ColorCurveCtrl_cls::DetachLink(ColorCurve_cls* curve)
{
    if (!curve || curve != mpCColorCurveLinked)
        return;
    // Cleared first so that the page methods called below find no curve and fall back to zeros and
    // placeholders.
    mpCColorCurveLinked = nullptr;
    ColorCurvePanel_cls* page = mpCPage;
    if (!page)
        return;
    page->ReconnectColor(nullptr);
    GraphPanel_cls* graph = page->GetPCGraphPanel();
    // The guide position can be read only while the graph still has its group, so this comes
    // before SetParamGroup(nullptr).
    if (graph->GetPCParamGroup()) {
        page->mfPosition = static_cast<float>(graph->GetDoubleX(graph->miGuideX));
        for (float& c : page->mafColor)
            c = 0;
    }
    page->mpCMapping->UpdateValues(-3);
    page->mpCColor->UpdateValues(-3);
    page->HideAndShow();
    page->mpCPreview->LinkColorCurve(nullptr);
    graph->SetParamGroup(nullptr);
    graph->Refresh(false);
    page->SetTabText(wxGetTranslation("Color Curve Editor") + " : NULL");
}

// Brings the page up to date after the curve's data changed elsewhere. The flag is ignored, so the
// whole page is refreshed either way. The preview is redrawn through the page's own paint handler.
void ColorCurveCtrl_cls::UpdateItems(bool)
{
    ColorCurvePanel_cls* page = mpCPage;
    if (!page)
        return;
    page->UpdateButtons();
    page->Refresh(false);
    page->GetPCGraphPanel()->Refresh(false);
    page->UpdateMNumValues();
    page->mpCColor->UpdateValues(-3);
    // A project read into the linked curve may have changed its scaling or dependence kind.
    page->mpCMapping->UpdateValues(-3);
    page->HideAndShow();
}

// Copies into the linked curve even when no page exists; only the redraw depends on the page.
void ColorCurveCtrl_cls::CopyColorFromP(ColorCurve_cls* source, bool keysOnly)
{
    if (!mpCColorCurveLinked)
        return;
    mpCColorCurveLinked->CopyColorFromP(source, keysOnly);
    if (mpCPage) {
        mpCPage->GetPCGraphPanel()->Refresh(false);
        mpCPage->mpCPreview->Refresh(false);
    }
}

namespace {
// The expression editor of a curve: OK stores the text (trailing blanks removed) as one undo step.
void EditExpression(ColorCurve_cls* curve, ConfItemSTR_cls& item, wxWindow* parent, bool perParticle,
                    const char* returnValue)
{
    wxString prompt = "-----" + wxGetTranslation("Predefined Variables") + "\n" + LuaTimeVariables_cls::msstrVariables;
    if (perParticle)
        prompt += LuaOptimize_cls::GetStrVariableList();
    prompt += "-----" + wxGetTranslation("Return Value") + "\n" + returnValue + "\n";
    TextEntryDialogEX_cls editor(parent, prompt, wxGetTranslation("Expression Editor"), item.mStr, 1, 14, 1);
    if (editor.ShowModal() != wxID_OK)
        return;
    // Cancelling has returned by now, leaving the string and the undo list as they were.
    wxString text = editor.GetValue();
    text.Trim(true);
    // The first command carries the new text, the second the present one. The string is not
    // assigned here: ExecCurrent makes the change, so it has to follow the push.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&item.mStr, text, kExpressionUpdateBits),
                              new CommandSetValue_cls(&item.mStr, item.mStr, kExpressionUpdateBits));
    GCUndoList.ExecCurrent();
    (void)curve;
}
}  // namespace

// Edits the expression that gives the curve's range, hence the two return values and no
// per-particle variables in the prompt.
void ColorCurveCtrl_cls::OpenExpressionDialog()
{
    if (mpCColorCurveLinked && mpCPage)
        EditExpression(mpCColorCurveLinked, mpCColorCurveLinked->mCScaleExpression, mpCPage->mpCMapping, false,
                       "min, max");
}

// Edits the expression the curve can depend on. It yields one value and may use the per-particle
// variables, so the prompt lists them too.
void ColorCurveCtrl_cls::OpenExpressionDialogB()
{
    if (mpCColorCurveLinked && mpCPage)
        EditExpression(mpCColorCurveLinked, mpCColorCurveLinked->mCDependExpression, mpCPage->mpCMapping, true,
                       "value");
}
