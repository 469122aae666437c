// The colour-curve button (see ColorCurveBtn.h).
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/FileDialogEX.h"
#include <wx/clipbrd.h>
#include <wx/dcclient.h>

// Shows a colour curve as a small strip and turns clicks into edits of it. A click either toggles
// the curve's use, asks for a new constant colour, or links the curve to the shared editor control
// and asks the main window to open it. Toggles and colour changes go through the undo list. Since
// the curve can also change elsewhere, the button remembers the state it last painted and compares
// it during idle time. Copy and paste exchange curves as text whose prefix tells a constant colour
// from a block of keys.
ColorCurveCtrl_cls* ColorCurveBtn_cls::mspCColorCurveCtrlLinked = nullptr;

namespace {
// rgb is both the dialog's starting colour and the result. Cancelling leaves it unchanged, and a
// fourth element, if the caller has one, is not written.
bool ChooseWithDialog(wxWindow* parent, float* rgb)
{
    wxColourDialogEX dialog(parent, *wxBLACK, true);
    dialog.SetColourFloat(rgb);
    if (dialog.ShowModal() != 5100)
        return false;
    rgb[0] = dialog.GetR() / 255.0f;
    rgb[1] = dialog.GetG() / 255.0f;
    rgb[2] = dialog.GetB() / 255.0f;
    return true;
}

bool SetClipboard(const wxString& text)
{
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return true;
}

// Once the clipboard is open there is no early return, because it has to be closed again on every
// path for other programs to use it.
bool GetClipboard(wxString& text)
{
    if (!wxTheClipboard->Open())
        return false;
    bool ok = false;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        ok = wxTheClipboard->GetData(data);
        text = data.GetText();
    }
    wxTheClipboard->Close();
    return ok;
}
}  // namespace

// Dialog and clipboard are reached through these pointers, so they can be replaced by other
// functions. The callers test them for null first.
bool (*ColorCurveBtn_cls::msfnChooseColour)(wxWindow*, float*) = ChooseWithDialog;
bool (*ColorCurveBtn_cls::msfnSetClipboardText)(const wxString&) = SetClipboard;
bool (*ColorCurveBtn_cls::msfnGetClipboardText)(wxString&) = GetClipboard;

BEGIN_EVENT_TABLE(ColorCurveBtn_cls, wxPanel)
EVT_LEFT_DOWN(ColorCurveBtn_cls::OnMouse)
// A quick second click comes as a double click (GTK drops its plain press): it is a click too.
EVT_LEFT_DCLICK(ColorCurveBtn_cls::OnMouse)
EVT_RIGHT_DOWN(ColorCurveBtn_cls::OnBtnRight)
EVT_PAINT(ColorCurveBtn_cls::OnPaint)
EVT_MENU(ColorCurveBtn_cls::ID_COPY_COLOR, ColorCurveBtn_cls::OnCopyColor)
EVT_MENU(ColorCurveBtn_cls::ID_PASTE_COLOR, ColorCurveBtn_cls::OnPasteColor)
END_EVENT_TABLE()

ColorCurveBtn_cls::ColorCurveBtn_cls(wxWindow* parent, ColorCurve_cls* curve, bool editable, bool toggleArea,
                                     bool actsAsButton)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 20), wxTAB_TRAVERSAL | wxBORDER_NONE),
      mpCColorCurve(curve), mbEditable(editable), mbToggleArea(toggleArea), mbActsAsButton(actsAsButton)
{
    // With this style wxWidgets does not erase the background itself, so OnPaint has to cover the
    // whole area, also when no curve is linked.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
    SetBackgroundColour(parent->GetBackgroundColour());
    // A menu shown with PopupMenu gets no owner from that call, so the destructor deletes it.
    mpCMenu = new wxMenu;
    mpCMenu->Append(ID_COPY_COLOR, _("Copy Color"));
    mpCMenu->Append(ID_PASTE_COLOR, _("Paste Color"));
    // An undo or another window may change the curve behind the button's back: it paints again
    // when what it shows is no longer what the curve holds. Idle events reach only the windows
    // that ask for them, and the check is a few numbers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        const ShownState_t shown = ShownState();
        // mAsked holds the state a repaint was already requested for. Without it each idle event
        // before the paint arrives would request another one.
        if (shown != mPainted && shown != mAsked) {
            mAsked = shown;
            Refresh();
        }
    });
}

wxSize ColorCurveBtn_cls::DoGetBestClientSize() const
{
    return wxSize(mbEditable && mbToggleArea ? 56 : 36, 20);
}

// Reduces what is compared to five numbers: a first one of -1 for no curve, 0 for the constant
// colour or 1 for a curve in use, then the constant colour's four components.
ColorCurveBtn_cls::ShownState_t ColorCurveBtn_cls::ShownState() const
{
    const ColorCurve_cls* c = mpCColorCurve;
    if (!c)
        return {{-1, 0, 0, 0, 0}};
    ShownState_t state{{c->IsUse() ? 1.0f : 0.0f}};
    for (int i = 0; i < 4; ++i)
        state[static_cast<size_t>(i) + 1] = c->mCConstantColor.mValues[i];
    return state;
}

ColorCurveBtn_cls::~ColorCurveBtn_cls()
{
    delete mpCMenu;
}

// The button refers to the curve without owning it. Relinking the same curve causes no repaint.
void ColorCurveBtn_cls::LinkColorCurve(ColorCurve_cls* curve)
{
    if (curve == mpCColorCurve)
        return;
    mpCColorCurve = curve;
    Refresh();
}

void ColorCurveBtn_cls::OnMouse(wxMouseEvent& event)
{
    // In this mode the click is reported to the parent as a button event and the curve stays
    // untouched.
    if (mbActsAsButton) {
        SendButtonEvent(GetParent(), GetId());
        return;
    }
    ClickAt(event.GetX());
    SendMouseEvent(GetParent(), event);
}

void ColorCurveBtn_cls::ClickAt(int x)
{
    ColorCurve_cls* c = mpCColorCurve;
    if (!c || !mbEditable)
        return;
    // The leftmost 20 pixels, 0 to 19, toggle the use flag when the toggle area exists. Switching
    // off ends here, while switching on continues to the editor below.
    if (x <= 19 && mbToggleArea) {
        const bool now = c->mCUseColorCurve.mValue;
        GCUndoList.PushNewCommand(new CommandSetValue_cls(&c->mCUseColorCurve.mValue, !now, kUpdateBits),
                                  new CommandSetValue_cls(&c->mCUseColorCurve.mValue, now, kUpdateBits));
        GCUndoList.ExecCurrent();
        Refresh();
        if (!c->IsUse())
            return;
    } else if (!c->IsUse()) {
        // Four components although the chooser sets three: the fourth carries the present alpha
        // through to the command.
        float rgba[4];
        for (int i = 0; i < 4; ++i)
            rgba[i] = c->mCConstantColor.mValues[i];
        if (msfnChooseColour && msfnChooseColour(this, rgba)) {
            GCUndoList.PushNewCommand(new CommandSetColor_cls(&c->mCConstantColor, rgba, kUpdateBits),
                                      new CommandSetColor_cls(&c->mCConstantColor, c->mCConstantColor.mValues,
                                                              kUpdateBits));
            GCUndoList.ExecCurrent();
            Refresh();
        }
        return;
    }
    // Linked before the event is sent, so the editor already refers to this curve when it opens.
    if (mspCColorCurveCtrlLinked)
        mspCColorCurveCtrlLinked->LinkColorCurve(c);
    // The main window opens the editor, also for a strip inside a tool window.
    SendMenuEvent(GetMainWindowOf(this), ID_COLOR_CURVE_EDITOR);
}

void ColorCurveBtn_cls::OnBtnRight(wxMouseEvent&)
{
    PopupMenu(mpCMenu);
}

void ColorCurveBtn_cls::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    // Recorded before drawing and also without a curve; otherwise the idle check would keep
    // finding a difference and ask for more paints.
    mPainted = mAsked = ShownState();
    if (!mpCColorCurve) {
        dc.Clear();
        return;
    }
    // The curve's view range is lent for this one drawing and then set back to the full 0..1,
    // because the members belong to the curve and other drawers of it would inherit the narrowed
    // range.
    mpCColorCurve->mViewXMin = mViewXMin;
    mpCColorCurve->mViewXMax = mViewXMax;
    mpCColorCurve->DrawColorOnPaintDC(dc, this, mbEditable && mbToggleArea);
    mpCColorCurve->mViewXMin = 0.0;
    mpCColorCurve->mViewXMax = 1.0;
}

wxString ColorCurveBtn_cls::GetCopyText() const
{
    const ColorCurve_cls* c = mpCColorCurve;
    if (!c)
        return wxString();
    if (c->IsUse())
        return c->GetPCParamGroup()->Serialize();
    wxString item = c->mCConstantColor.Serialize();
    // The item's own key contains the curve's name. Replacing it by the neutral "COLOR=" lets the
    // text be pasted into a curve of another name.
    item.Replace(c->mCConstantColor.mKey, "");
    return "COLOR=" + item;
}

void ColorCurveBtn_cls::CopyColor()
{
    if (mpCColorCurve && msfnSetClipboardText)
        msfnSetClipboardText(GetCopyText());
}

void ColorCurveBtn_cls::PasteColor()
{
    wxString text;
    if (!mpCColorCurve || !msfnGetClipboardText || !msfnGetClipboardText(text))
        return;
    PasteText(text);
}

// Recognises the two forms GetCopyText produces by their prefix and ignores other text. Neither
// branch changes the use flag, so a colour pasted onto a curve in use shows once the curve is
// switched to its constant colour.
void ColorCurveBtn_cls::PasteText(const wxString& text)
{
    ColorCurve_cls* c = mpCColorCurve;
    if (!c)
        return;
    if (text.Matches("COLOR=*")) {
        ConfItemFLOATARRAY_cls colour("COLOR=", "0.5 0.5 0.5 1");
        // Text from the clipboard may carry further lines or a trailing carriage return; the item
        // reader gets the first line without them.
        wxString line = text.BeforeFirst('\n');
        line.Trim(true);
        colour.ReadStrLine(line);
        const int bits = 0x803;
        GCUndoList.PushNewCommand(new CommandSetColor_cls(&c->mCConstantColor, colour.mValues, bits),
                                  new CommandSetColor_cls(&c->mCConstantColor, c->mCConstantColor.mValues, bits));
        GCUndoList.ExecCurrent();
    } else if (text.Matches("-ParamGroup=*")) {
        // Any group's block is accepted; a broken one changes nothing.
        c->GetPCParamGroup()->PasteTLFromText(text);
        // Pasting may bring the source group's link along; cleared so that an edit of one channel
        // keys that channel alone.
        c->GetPCParamGroup()->mCLink.mValue = false;
    }
    Refresh();
}
