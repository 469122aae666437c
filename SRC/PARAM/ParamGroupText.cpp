// Parameter group: the text block of project files and copied timelines, the selected-keys
// and POV-Ray clipboard texts, and copying between groups.
#include <cwchar>
#include <istream>
#include <sstream>

#include "BASE/InputStream.h"
#include "BASE/MsgBox.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamUndo.h"

wxString ParamGroup_cls::Serialize() const {
    wxString s = wxS("-ParamGroup=") + mStrName + wxS("\n");
    // The block always states the real component count.
    s += mCConfList.SerializeAll();
    s += wxS("Start\n");
    for (const auto& p : mvCParam) s += p.Serialize();
    if (mbFolder) s += SerializeChilds();
    return s;
}

wxString ParamGroup_cls::SerializeChilds() const {
    wxString s;
    for (const auto* c : mvpCChild) s += c->Serialize();
    return s;
}

bool ParamGroup_cls::ReadStrLine(std::wistream& in, const wxString& lineIn) {
    // Most lines of a project are offered to every group: those that open no group at all are
    // passed over at once.
    // (A wide comparison in place: no text is made for a line that is not one.)
  static const wchar_t kHead[] = L"-ParamGroup=";
  constexpr size_t kHeadLength = sizeof kHead / sizeof kHead[0] - 1;
  if (lineIn.length() < kHeadLength || lineIn[0] != '-' || std::wmemcmp(lineIn.wx_str(), kHead, kHeadLength) != 0) return false;
    wxString line = lineIn;
    if (line.EndsWith(L"\r")) line.RemoveLast();
    if (line != "-ParamGroup=" + mStrName && line != "-ParamGroup=ANY") return false;

    // Settings as they were, to put back when the block turns out to be broken.
    ConfItemINT_cls dim = mCDimension;
    ConfItemBOOL_cls link = mCLink, expr = mCExpression, shy = mCShy;
    ConfItemSTR_cls str = mCStrExpression;
    auto restore = [&]() {
        mCDimension = dim;
        mCLink = link;
        mCExpression = expr;
        mCShy = shy;
        mCStrExpression = str;
    };

    wxString l;
    std::wistream::pos_type start;
    bool started = false;
    while (ReadStreamLine(in, l, &start)) {
        l.Trim(true);
        if (l == "Start") {
            started = true;
            break;
        }
        if (mCConfList.ReadStrLineAll(l) || l.empty()) continue;
        // Not a settings line: the block has lost its "Start" line; leave the line to the
        // caller's scanner so that nothing after the broken block is swallowed.
        UnreadStreamLine(in, start);
        break;
    }
    if (!started) {
        restore();
        MsgBox(nullptr, wxString("The parameter block \"") + mStrName + "\" has no \"Start\" line and was not read.",
               wxString("Error!"));
        return false;
    }
    mReadDimension = mCDimension.mValue;
    int count = std::max(0, std::min(mCDimension.mValue, GetDimension()));
    mCDimension.mValue = GetDimension();
    for (int i = 0; i < count; ++i) {
        if (!ReadStreamLine(in, l, &start)) break;
        if (!mvCParam[i].ReadStrLine(in, l)) {
            UnreadStreamLine(in, start);
            break;
        }
    }
    RefreshPanels();
    return true;
}

void ParamGroup_cls::CopyTLToCB() {
    if (msfnSetClipboardText) msfnSetClipboardText(Serialize());
}

void ParamGroup_cls::PasteTLFromCB() {
    wxString text;
    if (msfnGetClipboardText && msfnGetClipboardText(text)) PasteTLFromText(text);
}

bool ParamGroup_cls::PasteTLFromText(const wxString& text) {
    if (!text.Matches("-ParamGroup=*")) return false;
    ParamGroup_cls temp(mStrName, GetDimension(), mvstrID.data(), 0x1823, true);
    {
        NoParamUndo_cls quiet;
        temp.CopyFromP(this);
    }
    std::wistringstream in(text.ToStdWstring());
    std::wstring first;
    std::getline(in, first);
    if (!temp.ReadStrLine(in, "-ParamGroup=ANY")) return false;
    if (temp.mReadDimension != GetDimension()) return false;
    CopyFromP(&temp);
    return true;
}

wxString ParamGroup_cls::GetKeyFrameText() const {
    double origin = 99;
    for (const auto& p : mvCParam) {
        double f = p.GetFirstSelectedKeyDoubleIndex();
        if (f != -1 && f < origin) origin = f;
    }
    if (origin == 99) return wxString();
    wxString s;
    for (const auto& p : mvCParam) s += p.GetStrKeyFrames(-origin);
    return s;
}

bool ParamGroup_cls::CopyKeyFrameToCB() {
    wxString s = GetKeyFrameText();
    return !s.empty() && msfnSetClipboardText && msfnSetClipboardText(s);
}

void ParamGroup_cls::PasteKeyFrameFromCB() {
    wxString text;
    if (!msfnGetClipboardText || !msfnGetClipboardText(text)) text.clear();
    PasteKeyFrameFromText(text);
}

void ParamGroup_cls::PasteKeyFrameFromText(const wxString& text) {
    // Each component takes the section headed by its own id, so that a component without
    // copied keys (no section at all) does not shift the others.
    std::vector<wxString> sections(mvCParam.size());
    InputStream_cls all(text);
    int current = -1;
    while (!all.Eof()) {
        wxString line = all.GetLine();
        wxString bare = line;
        if (bare.EndsWith("\r")) bare.RemoveLast();
        bare.Trim(true);
        if (bare.StartsWith("Parameter_")) {
            current = -1;
            for (size_t i = 0; i < mvCParam.size(); ++i)
                if (bare == "Parameter_" + mvCParam[i].mstrID && sections[i].empty()) {
                    current = static_cast<int>(i);
                    break;
                }
        }
        if (current >= 0) sections[current] += bare + "\n";
    }
    ParamUndo::OpenBlock("");
    for (size_t i = 0; i < mvCParam.size(); ++i) {
        InputStream_cls reader(sections[i]);
        mvCParam[i].PasteKeyFrameFromStream(reader);
    }
    ParamUndo::CloseBlock("");
}

void ParamGroup_cls::Export() {
    if (msfnSetClipboardText) msfnSetClipboardText(GetStrExpression());
}

void ParamGroup_cls::CopyFromP(const ParamGroup_cls* source) {
    if (!source || source == this || source->GetDimension() != GetDimension()) return;
    mvdValues = source->mvdValues;
    mCConfList.CopyListComponentFromP(&source->mCConfList);
    OpenUndoBlock("CopyFromP");
    for (int i = 0; i < GetDimension(); ++i) mvCParam[i].CopyParameterFromP(&source->mvCParam[i]);
    CloseUndoBlock("CopyFromP");
}

void ParamGroup_cls::CopyParamGroupFromP(ParamGroup_cls* source) {
    if (!source || source == this || source->GetDimension() < GetDimension()) return;
    mStrName = source->mStrName;
    mstrLabel = source->mstrLabel;
    mActiveComponent = source->mActiveComponent;
    mbFolder = source->mbFolder;
    mbShownOnTL = source->mbShownOnTL;
    for (int i = 0; i < GetDimension(); ++i) mvCParam[i].CopyFromP(&source->mvCParam[i]);
}
