// The particle information panel (see InformationGUI.h).
#include "VIEW/InformationGUI.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/SnapData.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <wx/bookctrl.h>

InformationGUI_cls* InformationGUI_cls::mspCInstance = nullptr;

InformationGUI_cls::InformationGUI_cls(Information_cls* information, wxWindow* parent)
    : mpCInformation(information), mpCParent(parent)
{
    mspCInstance = this;
}

InformationGUI_cls::~InformationGUI_cls()
{
    if (mspCInstance == this)
        mspCInstance = nullptr;
}

void InformationGUI_cls::UpdateFromDraw(SnapData_cls* snap, PDataBlock_cls* block)
{
    InformationGUI_cls* gui = mspCInstance;
    if (!gui || !gui->mpCInformation)
        return;
    const int source = gui->mpCInformation->IsRawData() ? 1 : 0;
    if (source != gui->miLastSource && gui->IsShown()) {
        gui->mLastStamp = 0;
        gui->mLastSnapIndex = -1;
        gui->mpLastBlock = nullptr;
        gui->mLastBlockIndex = -1;
    }
    if (source == 1)
        gui->UpdateInfo(block);
    else
        gui->UpdateInfo(snap);
}

void InformationGUI_cls::ShowDrawn()
{
    SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
    PDataBlock_cls* block = snap ? snap->block : nullptr;
    // Only while the drawn block holds its file's data (the drawn values may be its arrays): a
    // block being read again is shown by the paint that follows its read.
    if (block && block->Owner &&
        (!block->Owner->LoadingFinished.load(std::memory_order_acquire) ||
         block->Owner->LoadingFailed.load(std::memory_order_acquire)))
        return;
    if (mspCInstance == this)
        UpdateFromDraw(snap, block);
}

void InformationGUI_cls::SetPanel(wxBoxSizer* sizer)
{
    Information_cls* info = mpCInformation;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    static wxString sources[2] = {_("Interp."), _("Raw Data")};
    ParticleInfo_cls& s = mCShown;
    p->CombinePointerSizer(2, _("Index"));
    p->CombinePointer(ITEM_INT_SPIN, &info->mCIndex.mValue, "");
    p->SetRange(-1, 0, 500000000, 1);
    p->CombinePointerList(&info->mCType.mValue, 2, sources, "");
    // The read-back fields show any value: each as wide as the widest text of its format.
    p->miControlWidth = p->GetTextExtent(AtofTextCtrl_cls::FormatG(-0.000123456789)).x + 28;
    p->CombinePointerSizer(3, "x");
    int first = p->CombinePointer(ITEM_FLOAT, &s.mPos[0], "");
    p->CombinePointer(ITEM_FLOAT, &s.mPos[1], "");
    p->CombinePointer(ITEM_FLOAT, &s.mPos[2], "");
    p->CombinePointerSizer(3, "v");
    int firstV = p->CombinePointer(ITEM_FLOAT, &s.mVel[0], "");
    p->CombinePointer(ITEM_FLOAT, &s.mVel[1], "");
    p->CombinePointer(ITEM_FLOAT, &s.mVel[2], "");
    p->CombinePointerSizer(2, "type/ID");
    p->CombinePointer(ITEM_INT, &s.mType, "");
    p->CombinePointer(ITEM_INT64_SHOW, &s.mID, "");
    p->CombinePointerSizer(2, "rad./value");
    p->CombinePointer(ITEM_FLOAT, &s.mRadius, "");
    p->CombinePointer(ITEM_FLOAT, &s.mValue, "");
    p->FinishSetting(sizer);
    p->SetColorForXYZ(unsigned(first));
    p->SetColorForXYZ(unsigned(firstV));
    for (int event : {2, 5})
        p->SetHook(this, &HookItem_cls::HookFunc01, event, -1);
    // The page of a notebook comes on screen without a paint of the views: it takes the drawn
    // values then. The handler reaches the panel through the instance link, which the panel
    // clears when it goes, so a notebook that outlives it calls nothing gone.
    for (wxWindow* w = mpCParent; w; w = w->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) {
            book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [](wxBookCtrlEvent& event) {
                event.Skip();
                if (InformationGUI_cls* gui = mspCInstance)
                    gui->ShowDrawn();
            });
            break;
        }
}

bool InformationGUI_cls::IsShown() const
{
    if (mbForceShown)
        return true;
    return mpCPanel && static_cast<wxWindow*>(mpCPanel)->IsShownOnScreen();
}

void InformationGUI_cls::UpdateInfo(SnapData_cls* snap)
{
    if (!snap || !IsShown())
        return;
    int64_t i = mpCInformation->GetIndex();
    if (snap->timeStamp == mLastStamp && i == mLastSnapIndex)
        return;
    Information_cls::TakeFromSnap(snap, i, mCShown);
    ShowFields();
    mLastStamp = snap->timeStamp;
    mLastSnapIndex = i;
    miLastSource = 0;
}

void InformationGUI_cls::UpdateInfo(PDataBlock_cls* block)
{
    if (!block || !IsShown())
        return;
    int64_t i = mpCInformation->GetIndex();
    if (block == mpLastBlock && block->GetDataGeneration() == mLastBlockGeneration && i == mLastBlockIndex)
        return;
    Information_cls::TakeFromBlock(block, i, mCShown);
    ShowFields();
    mpLastBlock = block;
    mLastBlockGeneration = block->GetDataGeneration();
    mLastBlockIndex = i;
    miLastSource = 1;
}

void InformationGUI_cls::HookFunc01(int, void*)
{
    ShowDrawn();
    ShowFields();
}

void InformationGUI_cls::ShowFields()
{
    if (mpCPanel)
        mpCPanel->UpdateValues(-3);
}
